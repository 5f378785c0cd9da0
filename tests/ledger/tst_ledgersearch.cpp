// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The ledger's free-text search.
#include "ledger/LedgerSearch.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The rule spelled out with Qt's own strings: the fast search must agree with it.
bool plainMatch(const Record &entry, const QString &query)
{
    // A missing key and a null both give empty text, a string gives itself, and other values give
    // their JSON dump, so a number 12 is searched as "12".
    auto form = [&](const char *key) -> QString {
        const auto it = entry.find(key);
        if (it == entry.end() || it->is_null()) {
            return {};
        }
        return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
    };
    // Both separators are added even when a part is empty, so the title "title" without notes and
    // the author "Karim" lower to "title  karim" with two blanks.
    const QString text = (form("title") + u' ' + form("notes") + u' ' + form("author")).toLower();
    // Only the outer blanks go; a blank query becomes empty, which QString::contains() finds in
    // any text.
    return text.contains(query.trimmed().toLower());
}

Record entry(const char *title, Json notes, Json author)
{
    Record record = Json::object();
    record["id"] = 1;
    record["title"] = title;
    // A discarded value leaves the key out, while nullptr stores a JSON null, so tests can build
    // the two cases apart.
    if (!notes.is_discarded()) {
        record["notes"] = std::move(notes);
    }
    record["author"] = std::move(author);
    return record;
}

const Json absent = Json(Json::value_t::discarded);

} // namespace

class LedgerSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("shown");
        const Record record = entry("Office RENT মার্চ", "বিদ্যুৎ বিল", "Karim");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("only blanks") << u"   \t"_s << true;
        QTest::newRow("capitals match lower case") << u"RENT"_s << true;
        QTest::newRow("lower case matches capitals") << u"office rent"_s << true;
        QTest::newRow("blanks around the query") << u"  rent  "_s << true;
        QTest::newRow("bengali in the title") << u"মার্চ"_s << true;
        QTest::newRow("bengali in the notes") << u"বিল"_s << true;
        QTest::newRow("author") << u"karim"_s << true;
        QTest::newRow("across title and notes") << u"মার্চ বিদ্যুৎ"_s << true;
        QTest::newRow("across notes and author") << u"বিল karim"_s << true;
        // The title has one blank here and the query two, so this fails although both words occur.
        QTest::newRow("inner blanks count") << u"office  rent"_s << false;
        QTest::newRow("absent text") << u"rahim"_s << false;
        QTest::newRow("not a pattern") << u"o.fice"_s << false;
    }
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(bool, shown);
        const Record record = entry("Office RENT মার্চ", "বিদ্যুৎ বিল", "Karim");
        QCOMPARE(LedgerSearch(query).matches(record), shown);
        // Holding the reference to the same expectation matters because agreesWithQtCaseRules()
        // has no other measure of what is right.
        QCOMPARE(plainMatch(record, query), shown);
    }

    void missingAndNonTextMembersUseTheirTextForm()
    {
        QVERIFY(LedgerSearch(u"title  karim"_s).matches(entry("title", absent, "Karim")));
        QVERIFY(LedgerSearch(u"title  karim"_s).matches(entry("title", nullptr, "Karim")));
        QVERIFY(LedgerSearch(u"x  12"_s).matches(entry("x", "", 12)));
        QVERIFY(LedgerSearch(u"1.5 "_s.trimmed()).matches(entry("x", 1.5, "a")));
        Record noTitle = Json::object();
        noTitle["notes"] = "n";
        QVERIFY(LedgerSearch(u" n "_s).matches(noTitle));
        // An array has no members to look up, so a query with text in it must give false.
        QVERIFY(!LedgerSearch(u"a"_s).matches(Json::array()));
    }

    // Letters with case outside ASCII, checked against QString::toLower().
    void agreesWithQtCaseRules_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("query");
        QTest::newRow("latin-1") << u"ÄPFEL Ölfass"_s << u"äpfel öl"_s;
        QTest::newRow("greek") << u"ΣΟΦΙΑ"_s << u"σοφια"_s;
        QTest::newRow("cyrillic") << u"МОСКВА"_s << u"москва"_s;
        QTest::newRow("dotted capital i") << u"İSTANBUL"_s << u"i̇stanbul"_s;
        QTest::newRow("dotted capital i, plain query") << u"İSTANBUL"_s << u"istanbul"_s;
        QTest::newRow("sharp s") << u"STRAẞE"_s << u"straße"_s;
        QTest::newRow("outside the BMP") << u"𐐀𐐁"_s << u"𐐨"_s;
        QTest::newRow("fullwidth") << u"ＡＢＣ"_s << u"ａｂ"_s;
        QTest::newRow("bengali digits") << u"৳১২৩"_s << u"১২"_s;
        // Lowering turns the query into "strasse" but leaves the ß in the title alone, so both
        // searches must agree on no match.
        QTest::newRow("query in capitals") << u"straße"_s << u"STRASSE"_s;
    }
    void agreesWithQtCaseRules()
    {
        QFETCH(QString, title);
        QFETCH(QString, query);
        // The temporary std::string lives until the end of this statement, long enough for entry()
        // to copy its characters into the record.
        const Record record = entry(title.toStdString().c_str(), "", "");
        QCOMPARE(LedgerSearch(query).matches(record), plainMatch(record, query));
    }

    void filterKeepsTheOrder()
    {
        const RecordList entries = { entry("rent", "", "a"), entry("salary", "", "b"), entry("Rent again", "", "c") };
        // The list points into `entries`, so the comparisons below are by address: pointers to
        // equal copies would fail them.
        const QList<const Record *> all = { &entries.at(0), &entries.at(1), &entries.at(2) };
        // The extra parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        QCOMPARE(LedgerSearch(u"rent"_s).filter(all), (QList<const Record *> { &entries.at(0), &entries.at(2) }));
        QCOMPARE(LedgerSearch(u" "_s).filter(all), all);
        QVERIFY(LedgerSearch(u"none"_s).filter(all).isEmpty());
    }
};

// The search needs no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(LedgerSearchTest)
#include "tst_ledgersearch.moc"
