// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The figures of a day, month or year, worked out from the whole entry list.
#include "cash_api/Records.h"
#include "ledger/CashTotals.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Feeds small hand-made entry lists to CashTotals::calculate and compares the sums, counts and
// chosen entries with figures worked out by hand. Entries before the period make up the opening
// amount, those inside it the income and expense, and later ones add nothing; closing is opening
// plus income minus expense. Pending and rejected expenses still count in full and are also
// reported apart. This helper builds one record and leaves out kind or status when given null, so
// that absent keys can be tested, while positions() turns the resulting pointers back into list
// indexes. Bad input and sums beyond 64 bits must throw RecordError.
Record entry(const char *day, const char *kind, Json amount, const char *status = nullptr)
{
    Record record = Json::object();
    record["day"] = day;
    if (kind) {
        record["kind"] = kind;
    }
    if (status) {
        record["status"] = status;
    }
    record["amount"] = std::move(amount);
    return record;
}

// The position of each period entry in `entries`.
QList<qsizetype> positions(const CashTotals &totals)
{
    QList<qsizetype> found;
    for (const Entry *record : totals.periodEntries) {
        // The period entries are pointers into the list held by totals.source, so subtracting the
        // start of that list gives the index. This works only while they point into that same
        // storage.
        found.append(record - totals.source.constData());
    }
    return found;
}

} // namespace

// The cases share no state. Each builds its own list, and a slot ending in _data supplies the rows
// for the case of the same name.
class CashTotalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A list out of date order with entries before, inside and after March 2024.
    void monthExample()
    {
        const EntryList entries = {
            entry("2024-02-20", "income", 500000),
            entry("2024-02-25", "expense", 120000, "rejected"),
            entry("2024-03-01", "expense", 30000, "pending"),
            entry("2024-04-01", "income", 999900),
            entry("2024-03-10", "income", 200000),
            entry("2024-03-31", "expense", 45050, "rejected"),
            entry("2024-03-15", "expense", 10000, "approved"),
        };
        const CashTotals totals = CashTotals::calculate(entries, QDate(2024, 3, 15), Ledger::Period::Month);
        // 500000 - 120000: the rejected expense of February lowers the opening like any other.
        QCOMPARE(totals.opening, 380000);
        QCOMPARE(totals.income, 200000);
        // 30000 + 45050 + 10000, so pending and rejected expenses are part of the sum and not only
        // of their own figures.
        QCOMPARE(totals.expense, 85050);
        QCOMPARE(totals.pendingAmount, 30000);
        QCOMPARE(totals.rejectedAmount, 45050);
        // 380000 + 200000 - 85050. The 999900 of 1 April takes no part.
        QCOMPARE(totals.closing, 494950);
        QCOMPARE(totals.pendingCount, 1);
        QCOMPARE(totals.rejectedCount, 1);
        // Indexes 0 and 1 lie before March and 3 lies after it; the rest keep their order in the
        // list.
        QCOMPARE(positions(totals), (QList<qsizetype> { 2, 4, 5, 6 }));
        // The same records, not copies: they share the caller's list.
        QCOMPARE(totals.periodEntries.at(0), &entries.at(2));
    }

    // The period is one day whose end falls into the next year. 10000 from the day before is the
    // opening, 5000 is spent on the day, and the 7000 of 1 January is left out.
    void dayExampleAtTheEndOfTheYear()
    {
        const EntryList entries = {
            entry("2024-12-30", "income", 10000),
            entry("2024-12-31", "expense", 5000, "pending"),
            entry("2025-01-01", "income", 7000),
        };
        const CashTotals totals = CashTotals::calculate(entries, QDate(2024, 12, 31), Ledger::Period::Day);
        QCOMPARE(totals.opening, 10000);
        QCOMPARE(totals.income, 0);
        QCOMPARE(totals.expense, 5000);
        QCOMPARE(totals.pendingAmount, 5000);
        QCOMPARE(totals.rejectedAmount, 0);
        QCOMPARE(totals.closing, 5000);
        QCOMPARE(totals.pendingCount, 1);
        QCOMPARE(totals.rejectedCount, 0);
        QCOMPARE(positions(totals), (QList<qsizetype> { 1 }));
    }

    // No entries is a valid input with zero in every figure, not an error.
    void emptyListGivesZeroes()
    {
        const CashTotals totals = CashTotals::calculate({}, QDate(2024, 3, 15), Ledger::Period::Year);
        QCOMPARE(totals.opening, 0);
        QCOMPARE(totals.income, 0);
        QCOMPARE(totals.expense, 0);
        QCOMPARE(totals.pendingAmount, 0);
        QCOMPARE(totals.rejectedAmount, 0);
        QCOMPARE(totals.closing, 0);
        QCOMPARE(totals.pendingCount, 0);
        QCOMPARE(totals.rejectedCount, 0);
        QVERIFY(totals.periodEntries.isEmpty());
    }

    // Three income entries of 1, 10 and 100 paisa: on the day before the
    // expected start, on the start, and on the expected end.
    void periodBounds_data()
    {
        QTest::addColumn<QDate>("anchor");
        QTest::addColumn<Ledger::Period>("period");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // The end column is the first day after the period, so December ends on 1 January of the
        // next year.
        QTest::newRow("month of December")
            << QDate(2024, 12, 9) << Ledger::Period::Month << QDate(2024, 12, 1) << QDate(2025, 1, 1);
        QTest::newRow("month from its first day")
            << QDate(2024, 3, 1) << Ledger::Period::Month << QDate(2024, 3, 1) << QDate(2024, 4, 1);
        QTest::newRow("month from its last day")
            << QDate(2024, 3, 31) << Ledger::Period::Month << QDate(2024, 3, 1) << QDate(2024, 4, 1);
        // The last day inside is 29 February, a date that exists only because 2024 is a leap year.
        QTest::newRow("leap february") << QDate(2024, 2, 10) << Ledger::Period::Month << QDate(2024, 2, 1) << QDate(2024, 3, 1);
        QTest::newRow("year") << QDate(2024, 7, 19) << Ledger::Period::Year << QDate(2024, 1, 1) << QDate(2025, 1, 1);
        QTest::newRow("year from 31 December")
            << QDate(2024, 12, 31) << Ledger::Period::Year << QDate(2024, 1, 1) << QDate(2025, 1, 1);
        QTest::newRow("day 31 January") << QDate(2024, 1, 31) << Ledger::Period::Day << QDate(2024, 1, 31) << QDate(2024, 2, 1);
        // The day after 28 February is the 29th in 2024 and 1 March in 2023. The pair of rows
        // covers both.
        QTest::newRow("day 28 February, leap year")
            << QDate(2024, 2, 28) << Ledger::Period::Day << QDate(2024, 2, 28) << QDate(2024, 2, 29);
        QTest::newRow("day 28 February, common year")
            << QDate(2023, 2, 28) << Ledger::Period::Day << QDate(2023, 2, 28) << QDate(2023, 3, 1);
    }
    // Places four entries around the expected bounds: the day before the start, the start, the
    // last day and the end. For the leap February these are 2024-01-31, 2024-02-01, 2024-02-29 and
    // 2024-03-01.
    void periodBounds()
    {
        QFETCH(QDate, anchor);
        QFETCH(Ledger::Period, period);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // The four texts are kept in variables because entry() takes bare pointers, which must
        // stay valid until it has built the record.
        const QByteArray before = start.addDays(-1).toString(Qt::ISODate).toLatin1();
        const QByteArray first = start.toString(Qt::ISODate).toLatin1();
        const QByteArray last = end.addDays(-1).toString(Qt::ISODate).toLatin1();
        const QByteArray after = end.toString(Qt::ISODate).toLatin1();
        // Each amount uses a decimal digit of its own, so a wrong sum shows which entry was
        // misplaced. Income is 10 + 1000; 1110 would mean that the end day was counted, and 1011
        // that the day before was.
        const EntryList entries = { entry(before.constData(), "income", 1), entry(first.constData(), "income", 10),
            entry(last.constData(), "income", 1000), entry(after.constData(), "income", 100) };
        const CashTotals totals = CashTotals::calculate(entries, anchor, period);
        QCOMPARE(totals.opening, 1);
        QCOMPARE(totals.income, 1010); // on a one-day period the first and last day coincide
        QCOMPARE(totals.closing, totals.opening + totals.income);
    }

    void statusCountsOnlyForExpenses()
    {
        const EntryList entries = {
            entry("2024-02-01", "expense", 700, "pending"), // before: lowers the opening in full
            entry("2024-02-02", nullptr, 50), // no kind: an expense
            entry("2024-03-02", "income", 300, "pending"), // income: never pending
            entry("2024-03-03", "transfer", 40, "rejected"), // other kinds are expenses
            entry("2024-03-04", "expense", 20, "Pending"), // case-sensitive: approved
            entry("2024-03-05", "expense", 9), // no status: approved
        };
        const CashTotals totals = CashTotals::calculate(entries, QDate(2024, 3, 20), Ledger::Period::Month);
        // 0 - 700 - 50. The entry without a kind is subtracted like the expense.
        QCOMPARE(totals.opening, -750);
        QCOMPARE(totals.income, 300);
        // 40 + 20 + 9: the transfer, the entry with the capital letter in its status and the one
        // without a status.
        QCOMPARE(totals.expense, 69);
        // Zero although three entries carry a form of the word: one lies before the period, one is
        // income, and one differs in case.
        QCOMPARE(totals.pendingAmount, 0);
        QCOMPARE(totals.pendingCount, 0);
        QCOMPARE(totals.rejectedAmount, 40);
        QCOMPARE(totals.rejectedCount, 1);
        QCOMPARE(totals.closing, -750 + 300 - 69);
    }

    // -20.5 becomes -20 and not -21, so the cut goes toward zero and not downward. The negative
    // expense then raises the closing amount: 1050 + 20 = 1070.
    void fractionsAreCutTowardZero()
    {
        const EntryList entries = { entry("2024-03-02", "income", 1050.9), entry("2024-03-03", "expense", -20.5) };
        const CashTotals totals = CashTotals::calculate(entries, QDate(2024, 3, 20), Ledger::Period::Month);
        QCOMPARE(totals.income, 1050);
        QCOMPARE(totals.expense, -20);
        QCOMPARE(totals.closing, 1070);
    }

    // The days run 20, 2, 11, so a result sorted by date would give other positions. Index 1
    // belongs to the year before and drops out.
    void periodEntriesKeepTheInputOrder()
    {
        const EntryList entries = { entry("2024-03-20", "income", 1), entry("2023-03-20", "income", 1),
            entry("2024-03-02", "expense", 1), entry("2024-03-11", "income", 1) };
        const CashTotals totals = CashTotals::calculate(entries, QDate(2024, 3, 1), Ledger::Period::Month);
        QCOMPARE(positions(totals), (QList<qsizetype> { 0, 2, 3 }));
    }

    // Records of one list usually share a key order, which the reader relies on
    // for speed; records that differ must be read all the same.
    void keyOrderDoesNotMatter()
    {
        EntryList entries;
        qint64 income = 0;
        qint64 expense = 0;
        qint64 pending = 0;
        // Sixty entries of amount i, every third one an income. The layout changes with each
        // entry, so neighbours never share one.
        for (int i = 0; i < 60; ++i) {
            Record record = Json::object();
            const bool isIncome = i % 3 == 0;
            // The days run from 1 to 28, all within March, so every entry counts. Days below 10
            // get a leading zero, as the date format requires: i = 8 gives 2024-03-09 and i = 9
            // gives 2024-03-10.
            const std::string day = "2024-03-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1);
            switch (i % 4) {
            case 0:
                record = Json { { "day", day }, { "kind", isIncome ? "income" : "expense" }, { "amount", i },
                    { "status", "pending" } };
                break;
            case 1:
                record = Json { { "status", "pending" }, { "amount", i }, { "kind", isIncome ? "income" : "expense" },
                    { "day", day } };
                break;
            case 2:
                // This layout has no status, and the next one has a key that the totals do not
                // use.
                record = Json { { "id", i }, { "amount", i }, { "day", day },
                    { "kind", isIncome ? "income" : "expense" } };
                break;
            default:
                record = Json { { "id", i }, { "x", 1 }, { "day", day }, { "kind", isIncome ? "income" : "expense" },
                    { "status", "pending" }, { "amount", i } };
            }
            (isIncome ? income : expense) += i;
            // Pending counts only for expenses that carry the status. Of the first four entries
            // that is just i = 1: 0 and 3 are income, and 2 has no status.
            if (!isIncome && i % 4 != 2) {
                pending += i;
            }
            entries.append(record);
        }
        const CashTotals totals = CashTotals::calculate(entries, QDate(2024, 3, 1), Ledger::Period::Month);
        // In numbers, the income is 570, the expense 1200 and the pending part 900.
        QCOMPARE(totals.income, income);
        QCOMPARE(totals.expense, expense);
        QCOMPARE(totals.pendingAmount, pending);
        QCOMPARE(totals.periodEntries.size(), 60);
    }

    // The totals hold the list in their source member. Giving the caller's variable a new list
    // must leave the old records alive, or the pointers in periodEntries would dangle.
    void totalsOutliveTheCallersList()
    {
        EntryList entries = { entry("2024-03-20", "income", 5) };
        const CashTotals totals = CashTotals::calculate(entries, QDate(2024, 3, 1), Ledger::Period::Month);
        entries = { entry("2024-03-21", "income", 6) };
        QCOMPARE(totals.periodEntries.size(), 1);
        // Still the 5 of the first list, not the 6 of the second.
        QCOMPARE(Records::amount(*totals.periodEntries.at(0)), 5);
    }

    // A malformed entry anywhere, also after the period, yields no totals.
    void malformedEntryFailsTheWholeComputation_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("day missing") << QByteArray(R"({"kind":"income","amount":1})");
        QTest::newRow("day not a text") << QByteArray(R"({"day":20240305,"amount":1})");
        // Well formed as text, but February has no 30th day.
        QTest::newRow("day not a date") << QByteArray(R"({"day":"2024-02-30","amount":1})");
        QTest::newRow("day not padded") << QByteArray(R"({"day":"2024-3-5","amount":1})");
        QTest::newRow("amount missing") << QByteArray(R"({"day":"2024-03-05"})");
        QTest::newRow("amount a text") << QByteArray(R"({"day":"2024-03-05","amount":"100"})");
        // The largest 64-bit value is about 9.22e18, so this number is out of range.
        QTest::newRow("amount beyond 64 bits") << QByteArray(R"({"day":"2024-03-05","amount":1e19})");
        QTest::newRow("amount beyond 64 bits, unsigned")
            << QByteArray(R"({"day":"2024-03-05","amount":9223372036854775808})");
        QTest::newRow("not an object") << QByteArray(R"(["2024-03-05", 1])");
        // The entry would not affect the month's figures, yet it is still checked.
        QTest::newRow("after the period") << QByteArray(R"({"day":"2030-01-01","amount":"x"})");
    }
    // The first entry is valid, so this also shows that no partial result is returned once a later
    // entry fails.
    void malformedEntryFailsTheWholeComputation()
    {
        QFETCH(QByteArray, bad);
        const EntryList entries = { entry("2024-03-01", "income", 1), Json::parse(bad.toStdString()) };
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)CashTotals::calculate(entries, QDate(2024, 3, 15), Ledger::Period::Month));
    }

    void sumsLeavingSixtyFourBitsFail_data()
    {
        QTest::addColumn<QByteArray>("entries");
        const QByteArray max = QByteArray::number(std::numeric_limits<qint64>::max());
        // The largest value plus 1, both inside the period, so the income sum itself overflows.
        QTest::newRow("income") << QByteArray(R"([{"day":"2024-03-01","kind":"income","amount":)" + max
            + R"(},{"day":"2024-03-02","kind":"income","amount":1}])");
        // The smallest 64-bit value is one further from zero than the largest, so subtracting the
        // maximum and 1 would still fit. The second expense has to be 2 to go below it.
        QTest::newRow("opening below") << QByteArray(R"([{"day":"2023-03-01","kind":"expense","amount":)" + max
            + R"(},{"day":"2023-03-02","kind":"expense","amount":2}])");
        // Without a kind the entries count as expenses, so the expense sum passes the limit along
        // with the pending one.
        QTest::newRow("pending") << QByteArray(R"([{"day":"2024-03-01","status":"pending","amount":)" + max
            + R"(},{"day":"2024-03-02","status":"pending","amount":1}])");
        // Opening and income each fit on their own; only adding them for the closing amount goes
        // too far.
        QTest::newRow("closing") << QByteArray(R"([{"day":"2023-03-01","kind":"income","amount":)" + max
            + R"(},{"day":"2024-03-02","kind":"income","amount":1}])");
        // The same from below: the opening is the negative maximum, and taking off 2 more leaves
        // the range by one.
        QTest::newRow("closing below") << QByteArray(R"([{"day":"2023-03-01","kind":"expense","amount":)" + max
            + R"(},{"day":"2024-03-02","kind":"expense","amount":2}])");
    }
    void sumsLeavingSixtyFourBitsFail()
    {
        QFETCH(QByteArray, entries);
        EntryList list;
        // Turns the parsed array into the list type that calculate takes, one record at a time.
        for (const Json &item : Json::parse(entries.toStdString())) {
            list.append(item);
        }
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)CashTotals::calculate(list, QDate(2024, 3, 15), Ledger::Period::Month));
    }

    // The counterpart to the failing rows: sums exactly at the limit are allowed. Opening and
    // expense both reach the maximum, and closing comes out as max + 0 - max = 0.
    void extremeSumsThatFitAreExact()
    {
        const qint64 max = std::numeric_limits<qint64>::max();
        const EntryList entries = { entry("2023-01-01", "income", max), entry("2024-03-01", "expense", max) };
        const CashTotals totals = CashTotals::calculate(entries, QDate(2024, 3, 15), Ledger::Period::Month);
        QCOMPARE(totals.opening, max);
        QCOMPARE(totals.expense, max);
        QCOMPARE(totals.closing, 0);
    }
};

QTEST_GUILESS_MAIN(CashTotalsTest)
#include "tst_cashtotals.moc"
