// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// What the history dialog and the activity list show for the service's records:
// the exact Bengali texts, Bangladesh time, and an edit's changes field by field.
#include "trail/ActivityState.h"
#include "format/BengaliFormat.h"
#include "trail/HistoryDialogState.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Feeds hand-built service records to static functions of the history and activity states and
// compares the texts they return, without any screen. The history tests build entry versions with
// `state()`, pass them to `rowsOf` and flatten the resulting rows with `line()`, so one string
// comparison covers author, action, time, changes and reason together. The activity tests parse
// raw JSON, pass it to `itemOf` and join the item's fields in the same way. Test functions take
// their cases from the `_data` slot of the same name and share no state, so cases can be added or
// reordered freely.
Q_DECLARE_METATYPE(Json)

namespace {

// A state as the service sends it; `changes` replaces members of the default one.
Record state(int version, const char *action, const char *by, const char *at, const Json &changes = Json::object())
{
    // A pending expense of 12550, shown as ১২৫.৫০৳ because amounts count hundredths. `nullptr`
    // becomes a JSON null, so the reviewer key is present but has no value.
    Record r { { "version", version }, { "action", action }, { "by", by }, { "at", at }, { "day", "2026-12-14" },
        { "kind", "expense" }, { "title", "অফিসের কাগজ" }, { "notes", "" }, { "amount", 12550 },
        { "status", "pending" }, { "reviewer", nullptr }, { "rejection_reason", "" } };
    // Overwrites only the keys given and keeps the other defaults. A state is therefore a whole
    // snapshot, not a difference from the version before it.
    r.update(changes);
    return r;
}

// A row in one line: "who what | when | change; change | reason".
QString line(const QVariant &row)
{
    // A key absent from the map reads as empty text or an empty list, so a missing field shows up
    // as a failed comparison, not a crash. With no changes and no reason the line ends in "|  | ",
    // and the expected texts must keep those spaces.
    const QVariantMap m = row.toMap();
    return m[u"who"_s].toString() + u" "_s + m[u"what"_s].toString() + u" | "_s + m[u"when"_s].toString() + u" | "_s
        + m[u"changes"_s].toStringList().join(u"; "_s) + u" | "_s + m[u"reason"_s].toString();
}

} // namespace

class HistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this slot with its test by the `_data` suffix, so both have to be renamed
    // together.
    void bangladeshTimeIsSixHoursAheadInBengali_data()
    {
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("shown");
        // 23:37 plus six hours is 05:37 on the 15th, so the date has to move along with the hour.
        QTest::newRow("evening in UTC is the next morning") << u"2026-12-14T23:37:00Z"_s << u"১৫ ডিসে, ২০২৬, ০৫:৩৭"_s;
        // 08:05 becomes 14:05: the clock runs to 24 hours with two digits, while the day of the
        // month has no leading zero.
        QTest::newRow("afternoon") << u"2024-03-05T08:05:00Z"_s << u"৫ মার্চ, ২০২৪, ১৪:০৫"_s;
    }
    void bangladeshTimeIsSixHoursAheadInBengali()
    {
        QFETCH(QString, utc);
        QFETCH(QString, shown);
        // The trailing Z makes the parsed time UTC; without it the text would be read as local
        // time and the result would depend on the machine's zone.
        QCOMPARE(BengaliFormat::bangladeshTime(QDateTime::fromString(utc, Qt::ISODate)), shown);
    }

    void historyRowsAreNewestFirstWithTheirChanges_data()
    {
        QTest::addColumn<RecordList>("states");
        QTest::addColumn<QStringList>("rows");
        const QString created = u"করিম তৈরি করেছেন | ১৪ ডিসে, ২০২৬, ১৬:০০ |  | "_s;
        QTest::newRow("created only") << RecordList { state(1, "create", "করিম", "2026-12-14T10:00:00Z") }
                                      << QStringList { created };
        // The approve state repeats the edited title, amount and notes, since leaving them out
        // would bring back the defaults. The edit lists title, amount and notes in that order, and
        // the empty old notes appear as a dash.
        QTest::newRow("edit, approve")
            << RecordList { state(1, "create", "করিম", "2026-12-14T10:00:00Z"),
                   state(2, "edit", "করিম", "2026-12-14T10:30:00Z",
                       { { "title", "কাগজ ও কালি" }, { "amount", 20000 }, { "notes", "দুই রিম" } }),
                   state(3, "approve", "anika", "2026-12-14T11:00:00Z",
                       { { "title", "কাগজ ও কালি" }, { "amount", 20000 }, { "notes", "দুই রিম" },
                           { "status", "approved" }, { "reviewer", "anika" } }) }
            << QStringList { u"anika অনুমোদন করেছেন | ১৪ ডিসে, ২০২৬, ১৭:০০ |  | "_s,
                   u"করিম সম্পাদনা করেছেন | ১৪ ডিসে, ২০২৬, ১৬:৩০ | বিবরণ: অফিসের কাগজ → কাগজ ও কালি; "
                   u"পরিমাণ: ১২৫.৫০৳ → ২০০.০০৳; অতিরিক্ত বিবরণ: — → দুই রিম | "_s,
                   created };
        // The reason keeps its tags and outer spaces: the three spaces after the colon are one
        // separator plus two from the record. Version 3 also falls back to the default status,
        // reviewer and reason, yet only the day is listed as changed.
        QTest::newRow("reject with a reason, edit the day, delete")
            << RecordList { state(1, "create", "করিম", "2026-12-14T10:00:00Z"),
                   state(2, "reject", "anika", "2026-12-14T10:10:00Z",
                       { { "status", "rejected" }, { "reviewer", "anika" },
                           { "rejection_reason", "  রসিদ <b>নেই</b> " } }),
                   state(3, "edit", "করিম", "2026-12-14T10:20:00Z", { { "day", "2026-12-13" } }),
                   state(4, "delete", "করিম", "2026-12-14T10:40:00Z", { { "day", "2026-12-13" } }) }
            << QStringList { u"করিম মুছে ফেলেছেন | ১৪ ডিসে, ২০২৬, ১৬:৪০ |  | "_s,
                   u"করিম সম্পাদনা করেছেন | ১৪ ডিসে, ২০২৬, ১৬:২০ | তারিখ: ১৪ ডিসে, ২০২৬ → ১৩ ডিসে, ২০২৬ | "_s,
                   u"anika বাতিল করেছেন | ১৪ ডিসে, ২০২৬, ১৬:১০ |  | কারণ:   রসিদ <b>নেই</b> "_s, created };
        // Both states have the same time, so the edit can come first only if the order does not
        // rest on the time alone.
        QTest::newRow("an edit that changed nothing shown lists nothing") << RecordList {
            state(1, "create", "করিম", "2026-12-14T10:00:00Z"), state(2, "edit", "করিম", "2026-12-14T10:00:00Z")
        } << QStringList { u"করিম সম্পাদনা করেছেন | ১৪ ডিসে, ২০২৬, ১৬:০০ |  | "_s, created };
    }
    void historyRowsAreNewestFirstWithTheirChanges()
    {
        QFETCH(RecordList, states);
        QFETCH(QStringList, rows);
        QStringList shown;
        for (const QVariant &row : HistoryDialogState::rowsOf(states)) {
            shown << line(row);
        }
        // Comparing whole lists also catches a missing, extra or misplaced row.
        QCOMPARE(shown, rows);
    }

    void activityItemsNameWhoWhatAndWhich_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("shown");
        // This record has no amount, so the subject goes straight from title to day.
        QTest::newRow("an entry as it was")
            << QByteArray(R"({"action":"edit","by":"karim","at":"2026-12-14T10:00:00Z","id":5,"version":2,)"
                          R"("day":"2026-12-13","title":"চা <i>ও</i> নাস্তা","username":null,"peer":null})")
            << u"karim সম্পাদনা করেছেন | চা <i>ও</i> নাস্তা · ১৩ ডিসে, ২০২৬ | ১৪ ডিসে, ২০২৬, ১৬:০০"_s;
        // 140000 hundredths read as ১,৪০০.০০৳, placed between title and day.
        QTest::newRow("a deleted entry with its amount")
            << QByteArray(R"({"action":"delete","by":"anika","at":"2026-12-14T10:00:00Z","id":6,"version":3,)"
                          R"("day":"2026-12-13","title":"ভাড়া","username":null,"peer":null,"amount":140000})")
            << u"anika মুছে ফেলেছেন | ভাড়া · ১,৪০০.০০৳ · ১৩ ডিসে, ২০২৬ | ১৪ ডিসে, ২০২৬, ১৬:০০"_s;
        QTest::newRow("a wrong password")
            << QByteArray(R"({"action":"sign-in-failed","by":"rahim","at":"2026-12-14T10:00:00Z","id":null,)"
                          R"("version":null,"day":null,"title":null,"username":"rahim","peer":"10.0.0.7"})")
            << u"rahim ভুল পাসওয়ার্ডে সাইন ইন করতে চেয়েছেন | rahim · 10.0.0.7 | ১৪ ডিসে, ২০২৬, ১৬:০০"_s;
        QTest::newRow("an account switched off")
            << QByteArray(R"({"action":"account-off","by":"anika","at":"2026-12-14T10:00:00Z","id":null,)"
                          R"("version":null,"day":null,"title":null,"username":"rahim","peer":null})")
            << u"anika অ্যাকাউন্ট বন্ধ করেছেন | rahim | ১৪ ডিসে, ২০২৬, ১৬:০০"_s;
        QTest::newRow("a password reset")
            << QByteArray(R"({"action":"password-reset","by":"anika","at":"2026-12-14T10:00:00Z","id":null,)"
                          R"("version":null,"day":null,"title":null,"username":"karim","peer":null})")
            << u"anika পাসওয়ার্ড রিসেট করেছেন | karim | ১৪ ডিসে, ২০২৬, ১৬:০০"_s;
        // An empty `by` is replaced by the word for the server, so the line still names who acted.
        QTest::newRow("the service's own set-up")
            << QByteArray(R"({"action":"account-create","by":"","at":"2026-12-14T10:00:00Z","id":null,)"
                          R"("version":null,"day":null,"title":null,"username":"boss","peer":null})")
            << u"সার্ভার অ্যাকাউন্ট তৈরি করেছেন | boss | ১৪ ডিসে, ২০২৬, ১৬:০০"_s;
        QTest::newRow("a head made")
            << QByteArray(R"({"action":"head-create","by":"anika","at":"2026-12-14T10:00:00Z","id":null,)"
                          R"("version":null,"day":null,"title":null,"username":null,"peer":null,"amount":null,)"
                          R"("head":3,"name":"বিদ্যুৎ ও পানি"})")
            << u"anika খাত তৈরি করেছেন | বিদ্যুৎ ও পানি | ১৪ ডিসে, ২০২৬, ১৬:০০"_s;
        // The single number 2026 is shown as the span ২০২৬-২৭, and 5000000 as ৫০,০০০.০০৳.
        QTest::newRow("a budget set")
            << QByteArray(R"({"action":"budget-set","by":"anika","at":"2026-12-14T10:00:00Z","id":null,)"
                          R"("version":null,"day":null,"title":null,"username":null,"peer":null,"amount":5000000,)"
                          R"("head":3,"name":"বেতন","fiscal_year":2026})")
            << u"anika বাজেট ঠিক করেছেন | বেতন · অর্থবছর ২০২৬-২৭ · ৫০,০০০.০০৳ | ১৪ ডিসে, ২০২৬, ১৬:০০"_s;
        // The count and the totals stay out of the subject, and the empty reason leaves no
        // trailing separator.
        QTest::newRow("the book closed")
            << QByteArray(R"({"action":"close","by":"anika","at":"2026-12-14T10:00:00Z","id":null,"version":null,)"
                          R"("day":"2026-11-30","title":null,"username":null,"peer":null,"amount":null,"count":4,)"
                          R"("income":100,"expense":50,"balance":50,"reason":""})")
            << u"anika হিসাব বন্ধ করেছেন | ৩০ নভে, ২০২৬ পর্যন্ত | ১৪ ডিসে, ২০২৬, ১৬:০০"_s;
        // A null day means the whole book is open, which gets its own words in place of a date;
        // the reason follows.
        QTest::newRow("the book opened fully")
            << QByteArray(R"({"action":"reopen","by":"anika","at":"2026-12-14T10:00:00Z","id":null,"version":null,)"
                          R"("day":null,"title":null,"username":null,"peer":null,"amount":null,"count":null,)"
                          R"("income":null,"expense":null,"balance":null,"reason":"ভুল সংশোধন"})")
            << u"anika হিসাব আবার খুলেছেন | পুরো হিসাব খোলা · ভুল সংশোধন | ১৪ ডিসে, ২০২৬, ১৬:০০"_s;
    }
    void activityItemsNameWhoWhatAndWhich()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, shown);
        const QVariantMap item = ActivityState::itemOf(Json::parse(record.toStdString()));
        QCOMPARE(item[u"who"_s].toString() + u" "_s + item[u"what"_s].toString() + u" | "_s
                + item[u"subject"_s].toString() + u" | "_s + item[u"when"_s].toString(),
            shown);
    }
};

// Runs on a core application without a GUI, so code tested here must not need windows or fonts.
QTEST_GUILESS_MAIN(HistoryTest)
#include "tst_history.moc"
