// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The heads of account and their budgets as the service lists them.
#include "cash_api/Heads.h"
#include "cash_api/Records.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The items are listed neither by order nor by id. Heads 5 and 9 share order 3, `active` comes
// both as a boolean and as a number, and head 5 is of both kinds; the tests below rely on each of
// these.
const char *const bookHeads = R"({"items":[
    {"id":4,"name":"বেতন","kind":"expense","order":2,"active":true},
    {"id":2,"name":"অনুদান","kind":"income","order":1,"active":true},
    {"id":9,"name":"Travel","kind":"expense","order":3,"active":false},
    {"id":5,"name":"বিবিধ","kind":"both","order":3,"active":1},
    {"id":7,"name":"ফি","kind":"income","order":5,"active":0}]})";

// Keeps the order of the list, so comparing the result checks the sequence as well as which heads
// are there.
QList<qint64> ids(const QList<Head> &heads)
{
    QList<qint64> found;
    for (const Head &head : heads) {
        found.append(head.id);
    }
    return found;
}

} // namespace

class HeadsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headsStandInTheirOrder()
    {
        const HeadList heads = HeadList::fromReply(Json::parse(bookHeads));
        // By order, then by id where two share one.
        QCOMPARE(ids(heads.heads()), (QList<qint64> { 2, 4, 5, 9, 7 }));
        // Position 1 is head 4, by the sequence just compared. QCOMPARE leaves the test when it
        // fails, so a shorter list does not get as far as this access.
        const Head &salaries = heads.heads().at(1);
        QCOMPARE(salaries.name, u"বেতন"_s);
        QCOMPARE(salaries.kind, Head::Kind::Expense);
        QCOMPARE(salaries.order, 2);
        QVERIFY(salaries.active);
        QVERIFY(heads.byId(5)->active); // the number 1, as accounts send it
        QVERIFY(!heads.byId(7)->active);
        // An inactive head is still found by its id; only offered() leaves it out.
        QVERIFY(!heads.byId(9)->active);
    }

    void offeredHeadsAreTheActiveOnesOfTheKind()
    {
        const HeadList heads = HeadList::fromReply(Json::parse(bookHeads));
        // Head 9 is an expense head too but inactive, and head 7 is missing from the income list
        // for the same reason. Head 5 stands in both lists because its kind is "both".
        QCOMPARE(ids(heads.offered(Protocol::Kind::Expense)), (QList<qint64> { 4, 5 }));
        QCOMPARE(ids(heads.offered(Protocol::Kind::Income)), (QList<qint64> { 2, 5 }));
    }

    void lookupsByIdAndName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("id");
        QTest::newRow("exact") << u"বেতন"_s << qint64(4);
        QTest::newRow("surrounding space") << u"  বেতন\t"_s << qint64(4);
        // Also shows that a lookup by name finds an inactive head.
        QTest::newRow("another case") << u"TRAVEL"_s << qint64(9);
        // Space is ignored around a name but not inside it.
        QTest::newRow("inner space differs") << u"Tra vel"_s << qint64(0);
        QTest::newRow("unknown") << u"ভাড়া"_s << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
    }
    void lookupsByIdAndName()
    {
        QFETCH(QString, name);
        QFETCH(qint64, id);
        const HeadList heads = HeadList::fromReply(Json::parse(bookHeads));
        const Head *head = heads.byName(name);
        // 0 can stand for "not found" because fromReply() refuses an id of 0, so no head has it.
        QCOMPARE(head ? head->id : 0, id);
    }

    void namesOfEntriesHeads()
    {
        const HeadList heads = HeadList::fromReply(Json::parse(bookHeads));
        QCOMPARE(heads.nameOf(4), u"বেতন"_s);
        QCOMPARE(heads.nameOf(0), u"খাত নেই"_s);
        // An id that is not in the list still gets a text, with the number in Bengali digits,
        // while byId() gives null for it below. Id 0 has a text of its own, even in an empty list.
        QCOMPARE(heads.nameOf(12), u"অজানা খাত ১২"_s);
        QCOMPARE(HeadList().nameOf(0), u"খাত নেই"_s);
        QVERIFY(!heads.byId(12));
    }

    // The replies are all valid JSON, so parsing succeeds and the RecordError has to come from
    // fromReply().
    void repliesOfAnotherShapeFail_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("not an object") << QByteArray(R"([])");
        QTest::newRow("no items") << QByteArray(R"({})");
        QTest::newRow("items not a list") << QByteArray(R"({"items":{}})");
        QTest::newRow("item not an object") << QByteArray(R"({"items":[1]})");
        QTest::newRow("id missing") << QByteArray(R"({"items":[{"name":"a","kind":"both"}]})");
        QTest::newRow("id zero") << QByteArray(R"({"items":[{"id":0,"name":"a","kind":"both"}]})");
        QTest::newRow("id a text") << QByteArray(R"({"items":[{"id":"1","name":"a","kind":"both"}]})");
        QTest::newRow("name a number") << QByteArray(R"({"items":[{"id":1,"name":1,"kind":"both"}]})");
        // Kinds are matched by exact case, unlike names in byName().
        QTest::newRow("unknown kind") << QByteArray(R"({"items":[{"id":1,"name":"a","kind":"Both"}]})");
        QTest::newRow("order a fraction") << QByteArray(R"({"items":[{"id":1,"name":"a","kind":"both","order":1.5}]})");
        // 4294967296 is 2 to the power 32. Narrowed to a 32-bit int without a range check it would
        // become 0 and pass for an ordinary order.
        QTest::newRow("order beyond int")
            << QByteArray(R"({"items":[{"id":1,"name":"a","kind":"both","order":4294967296}]})");
    }
    void repliesOfAnotherShapeFail()
    {
        QFETCH(QByteArray, reply);
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)HeadList::fromReply(Json::parse(reply)));
    }

    void budgetsByHeadAndYear()
    {
        // Head 4 has two years and 2024 has two heads, so neither the head nor the year alone
        // picks the right amount.
        const BudgetList budgets = BudgetList::fromReply(Json::parse(
            R"({"items":[{"head":4,"fiscal_year":2024,"amount":5000000},{"head":4,"fiscal_year":2025,"amount":6000000},)"
            R"({"head":2,"fiscal_year":2024,"amount":100}]})"));
        QCOMPARE(budgets.items().size(), 3);
        QCOMPARE(budgets.amountFor(4, 2024), std::optional<qint64>(5000000));
        QCOMPARE(budgets.amountFor(4, 2025), std::optional<qint64>(6000000));
        // 2025 has a budget, but for head 4 only. The missing amount is nullopt, not 0, so it can
        // be told from a budget of nothing.
        QCOMPARE(budgets.amountFor(2, 2025), std::nullopt);
        QCOMPARE(budgets.amountFor(9, 2024), std::nullopt);
    }

    void budgetRepliesOfAnotherShapeFail_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no items") << QByteArray(R"({"budgets":[]})");
        QTest::newRow("amount a text") << QByteArray(R"({"items":[{"head":1,"fiscal_year":2024,"amount":"5"}]})");
        // A budget below zero is refused when the reply is read, so amountFor() does not have to
        // deal with one.
        QTest::newRow("amount negative") << QByteArray(R"({"items":[{"head":1,"fiscal_year":2024,"amount":-5}]})");
        QTest::newRow("no year") << QByteArray(R"({"items":[{"head":1,"amount":5}]})");
        QTest::newRow("head zero") << QByteArray(R"({"items":[{"head":0,"fiscal_year":2024,"amount":5}]})");
    }
    void budgetRepliesOfAnotherShapeFail()
    {
        QFETCH(QByteArray, reply);
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)BudgetList::fromReply(Json::parse(reply)));
    }

    // The rows stand at both ends of one fiscal year and at the turn of the calendar year inside
    // it: 1 July 2024 to 30 June 2025 is all 2024, so January to June belong to the year before.
    void fiscalYearIsNamedByItsJuly_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("year");
        QTest::newRow("1 July") << QDate(2024, 7, 1) << 2024;
        QTest::newRow("31 December") << QDate(2024, 12, 31) << 2024;
        QTest::newRow("1 January") << QDate(2025, 1, 1) << 2024;
        QTest::newRow("30 June") << QDate(2025, 6, 30) << 2024;
    }
    void fiscalYearIsNamedByItsJuly()
    {
        QFETCH(QDate, day);
        QFETCH(int, year);
        QCOMPARE(fiscalYearOf(day), year);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(HeadsTest)
#include "tst_headlist.moc"
