// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Day texts, taka texts, request identifiers and today in Bangladesh.
#include "cash_api/RequestId.h"
#include "format/Format.h"
#include "cash_api/Records.h"
#include "protocol/DayText.h"
#include "protocol/Today.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {
// Writes ASCII digits as Bengali ones, so expected texts can be read at a glance.
QString bengaliDigits(QString text)
{
    // The text is a by-value copy, so digits are replaced in place and separators, the minus sign
    // and ৳ pass through. Bengali digits are consecutive code points like the ASCII ones: '7' lies
    // 7 past '0' and becomes '০' + 7, which is '৭'.
    for (QChar &c : text) {
        if (c >= u'0' && c <= u'9') {
            c = QChar(u'০' + (c.unicode() - u'0'));
        }
    }
    return text;
}
} // namespace

// Qt Test calls each slot ending in _data once to fill a table, then runs the slot of the same
// name for each row. The clock in Protocol and the TZ variable are shared by the whole process, so
// a test that changes either has to put it back.
class HelpersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test row, also when a comparison has ended the row early, so a fixed clock
    // does not reach the next test. An empty function brings back the system clock.
    void cleanup() { Protocol::setClock({}); }

    void dayString_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << u"2024-03-05"_s;
        QTest::newRow("1 January 2000") << QDate(2000, 1, 1) << u"2000-01-01"_s;
        // The year is padded to four digits: 987 becomes 0987.
        QTest::newRow("9 September 987") << QDate(987, 9, 9) << u"0987-09-09"_s;
        QTest::newRow("31 December 9999") << QDate(9999, 12, 31) << u"9999-12-31"_s;
    }
    void dayString()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(Protocol::dayString(date), text);
    }

    void readableDay_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("text");
        // The day loses its leading zero: 05 reads ৫.
        QTest::newRow("5 March 2024") << u"2024-03-05"_s << u"৫ মার্চ, ২০২৪"_s;
        // The locale's abbreviated month names.
        QTest::newRow("31 December 2024") << u"2024-12-31"_s << u"৩১ ডিসে, ২০২৪"_s;
        QTest::newRow("1 January 2025") << u"2025-01-01"_s << u"১ জানু, ২০২৫"_s;
        // Proleptic Gregorian, like the dates themselves: no Julian shift before 1582.
        QTest::newRow("9 September 987") << u"0987-09-09"_s << u"৯ সেপ, ৯৮৭"_s;
    }
    void readableDay()
    {
        QFETCH(QString, day);
        QFETCH(QString, text);
        QCOMPARE(Format::readableDay(day), text);
    }

    void readableDayIsTheSameDayInEveryZone()
    {
        const QByteArray saved = qgetenv("TZ");
        // These zones run from UTC+14 to UTC-11. Were the day turned into an instant in one zone
        // and read back in another, some of them would show 4 or 6 March.
        for (const char *zone : { "Pacific/Kiritimati", "Pacific/Pago_Pago", "Asia/Dhaka", "America/New_York" }) {
            qputenv("TZ", zone);
            // Changing the variable is not enough: tzset() makes the C library read TZ again.
            tzset();
            QCOMPARE(Format::readableDay(u"2024-03-05"_s), u"৫ মার্চ, ২০২৪"_s);
        }
        qputenv("TZ", saved);
        tzset();
    }

    void readableDayRefusesNonDates()
    {
        // The first text has the right shape but names a day that does not exist; the second has
        // the wrong shape.
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)Format::readableDay(u"2024-02-30"_s));
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)Format::readableDay(u"5 March"_s));
    }

    void money_data()
    {
        // The cell type must match the column type exactly, hence the qint64 casts on plain
        // literals.
        QTest::addColumn<qint64>("paisa");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << u"০.০০৳"_s;
        QTest::newRow("five paisa") << qint64(5) << u"০.০৫৳"_s;
        QTest::newRow("one taka") << qint64(100) << u"১.০০৳"_s;
        QTest::newRow("thousand") << qint64(100000) << u"১,০০০.০০৳"_s;
        QTest::newRow("grouped") << qint64(123456) << u"১,২৩৪.৫৬৳"_s;
        QTest::newRow("lakh") << qint64(10000000) << u"১,০০,০০০.০০৳"_s;
        // The last three taka digits form one group and the rest go in pairs: 1234567 becomes
        // 12,34,567.
        QTest::newRow("lakh grouping") << qint64(123456789) << u"১২,৩৪,৫৬৭.৮৯৳"_s;
        QTest::newRow("negative") << qint64(-50000) << u"-৫০০.০০৳"_s;
        // -5 / 100 is 0 in integer division, so the sign cannot be taken from the taka part.
        QTest::newRow("negative paisa") << qint64(-5) << u"-০.০৫৳"_s;
        // Every digit of the extremes survives: no trip through a double.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << bengaliDigits(u"92,23,37,20,36,85,47,758.07৳"_s);
        // The smallest value has no positive counterpart in qint64, so simply negating it would
        // overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << bengaliDigits(u"-92,23,37,20,36,85,47,758.08৳"_s);
        // This is 2^53 + 1. A double would round it to an even neighbour and lose the final 3.
        QTest::newRow("beyond double precision")
            << qint64(9007199254740993) << bengaliDigits(u"9,00,71,99,25,47,409.93৳"_s);
    }
    void money()
    {
        QFETCH(qint64, paisa);
        QFETCH(QString, text);
        QCOMPARE(Format::money(paisa), text);
    }

    void requestIdIsAVersion4Uuid()
    {
        // The fixed 4 is the UUID version, and [89ab] holds the variant bits. Only lower-case hex
        // digits match.
        static const QRegularExpression form(
            u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
        // A set drops duplicates, so its size reaches 2000 only if no identifier came twice.
        QSet<QString> seen;
        for (int i = 0; i < 2000; ++i) {
            const QString id = RequestId::generate();
            QCOMPARE(id.size(), 36);
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 2000);
    }

    void bangladeshToday_data()
    {
        // Bangladesh is six hours ahead of UTC, so its day changes at 18:00 UTC: 17:59:59 is still
        // 23:59:59 on the 10th.
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QDate>("today");
        const QTimeZone utc = QTimeZone::utc();
        QTest::newRow("17:59:59 UTC") << QDateTime(QDate(2024, 3, 10), QTime(17, 59, 59), utc) << QDate(2024, 3, 10);
        QTest::newRow("18:00:00 UTC") << QDateTime(QDate(2024, 3, 10), QTime(18, 0, 0), utc) << QDate(2024, 3, 11);
        QTest::newRow("20:30 UTC") << QDateTime(QDate(2024, 3, 10), QTime(20, 30), utc) << QDate(2024, 3, 11);
        // 15:30 at UTC-5 is 20:30 UTC, or 02:30 on the 11th in Bangladesh. The instant decides,
        // not the date it is written with.
        QTest::newRow("15:30 at UTC-5") << QDateTime(QDate(2024, 3, 10), QTime(15, 30), QTimeZone(-5 * 3600))
                                        << QDate(2024, 3, 11);
        QTest::newRow("new year's eve") << QDateTime(QDate(2024, 12, 31), QTime(18, 0), utc) << QDate(2025, 1, 1);
        QTest::newRow("midnight UTC") << QDateTime(QDate(2024, 2, 29), QTime(0, 0), utc) << QDate(2024, 2, 29);
    }
    void bangladeshToday()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QDate, today);
        // The clock captures the instant by value, so it stays usable until cleanup() replaces it.
        Protocol::setClock([instant] { return instant; });
        QCOMPARE(Protocol::currentInstant(), instant);
        QCOMPARE(Protocol::bangladeshToday(), today);
    }

    void bangladeshTodayIgnoresTheMachineZone()
    {
        const QByteArray saved = qgetenv("TZ");
        // 07:30 UTC on the day New York switches to summer time.
        const QDateTime instant(QDate(2024, 3, 10), QTime(7, 30), QTimeZone::utc());
        Protocol::setClock([instant] { return instant; });
        // The instant is 13:30 in Bangladesh, so the expected day is the 10th whichever zone the
        // machine is in.
        for (const char *zone : { "America/New_York", "Pacific/Kiritimati", "Asia/Dhaka", "UTC" }) {
            qputenv("TZ", zone);
            tzset();
            QCOMPARE(Protocol::bangladeshToday(), QDate(2024, 3, 10));
            // A local-time view of the same instant gives the same day.
            const QDateTime local = instant.toLocalTime();
            Protocol::setClock([local] { return local; });
            QCOMPARE(Protocol::bangladeshToday(), QDate(2024, 3, 10));
            // Back to the UTC form, so that the next zone does not start with a value made in this
            // one.
            Protocol::setClock([instant] { return instant; });
        }
        qputenv("TZ", saved);
        tzset();
    }

    void systemClockIsTheDefault()
    {
        Protocol::setClock({});
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QDateTime now = Protocol::currentInstant();
        // One second of slack below allows for clock granularity, and a minute above for a slow
        // run.
        QVERIFY(now >= before.addSecs(-1) && now <= before.addSecs(60));
    }
};

QTEST_GUILESS_MAIN(HelpersTest)
#include "tst_helpers.moc"
