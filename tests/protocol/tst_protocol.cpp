// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The wire rules the client and the service share: the typed amount, the
// paisa edit text, the day text and its entry limits, the value texts.
#include "protocol/Amount.h"
#include "protocol/DayText.h"
#include "protocol/Limits.h"
#include "protocol/Today.h"
#include "protocol/Values.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Checks the text rules of the Protocol functions, mostly as tables: a slot ending in _data fills
// rows, and Qt Test runs the slot of the same name once per row, which fetches its columns by
// name. An input that must be refused carries a marker in its row, -1 paisa or an invalid QDate,
// which the test turns into an expected failure. The one state shared between tests is the clock
// given to Protocol::setClock, which cleanup() clears. The declaration here lets a DayCheck travel
// through a table column.
Q_DECLARE_METATYPE(Protocol::DayCheck)

class ProtocolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each row, also after a failed one, so the fixed clock of checkDay() does not leak
    // into the next test.
    void cleanup() { Protocol::setClock({}); }

    // A taka is 100 paisa. Accepted are one to ten digits before the point and one or two after
    // it, in Latin or Bengali digits, with space around. -1 can stand for a refusal because zero
    // and signed amounts are refused too, so no parsed amount collides with it.
    void parseAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("paisa"); // -1: refused
        QTest::newRow("whole taka") << u"1250"_s << qint64(125000);
        QTest::newRow("two decimals") << u"1250.50"_s << qint64(125050);
        // The digit after the point counts tens of paisa: 1 * 100 + 5 * 10 = 150, not 105.
        QTest::newRow("one decimal is tenths") << u"1.5"_s << qint64(150);
        QTest::newRow("one paisa") << u"0.01"_s << qint64(1);
        QTest::newRow("Bengali one paisa") << u"০.০১"_s << qint64(1);
        QTest::newRow("Bengali digits") << u"১২৫০.৫০"_s << qint64(125050);
        QTest::newRow("mixed digits") << u"1২5০.5০"_s << qint64(125050);
        QTest::newRow("spaces around") << u"  42.10 \t"_s << qint64(4210);
        QTest::newRow("ten digits") << u"9999999999"_s << qint64(999999999900);
        // The largest amount that can be typed: 9999999999 * 100 + 99 = 999999999999.
        // amountEditText() uses the same number as the upper bound of its round trip.
        QTest::newRow("ten digits, two decimals") << u"9999999999.99"_s << qint64(999999999999);
        QTest::newRow("leading zeros") << u"0007"_s << qint64(700);
        QTest::newRow("zero") << u"0"_s << qint64(-1);
        QTest::newRow("zeros") << u"00"_s << qint64(-1);
        QTest::newRow("zero, one decimal") << u"0.0"_s << qint64(-1);
        QTest::newRow("zero, two decimals") << u"0.00"_s << qint64(-1);
        QTest::newRow("Bengali zero") << u"০"_s << qint64(-1);
        QTest::newRow("Bengali zero, two decimals") << u"০.০০"_s << qint64(-1);
        // Refused by the digit limit, not by overflow: 1234567890100 paisa would fit a qint64
        // easily.
        QTest::newRow("eleven digits") << u"12345678901"_s << qint64(-1);
        QTest::newRow("three decimals") << u"1.234"_s << qint64(-1);
        QTest::newRow("trailing point") << u"1."_s << qint64(-1);
        QTest::newRow("leading point") << u".5"_s << qint64(-1);
        QTest::newRow("grouping") << u"1,000"_s << qint64(-1);
        QTest::newRow("minus") << u"-5"_s << qint64(-1);
        QTest::newRow("plus") << u"+5"_s << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
        QTest::newRow("spaces only") << u"   "_s << qint64(-1);
        QTest::newRow("inner space") << u"1 000"_s << qint64(-1);
        // This is a decimal digit to Unicode as well, so a reader that takes whatever
        // QChar::isDigit() accepts would fail here.
        QTest::newRow("Arabic-Indic digits") << u"٥"_s << qint64(-1);
        QTest::newRow("exponent") << u"1e3"_s << qint64(-1);
        QTest::newRow("two points") << u"1.2.3"_s << qint64(-1);
    }
    // The passing case of a refusal has an empty optional, so value_or(0) is there only to build
    // the failure message. An accepted amount is compared as an optional, so that an unexpected
    // refusal is reported as a mismatch and never dereferenced.
    void parseAmount()
    {
        QFETCH(QString, text);
        QFETCH(qint64, paisa);
        const std::optional<qint64> parsed = Protocol::parseAmount(text);
        if (paisa < 0) {
            QVERIFY2(!parsed, qPrintable(QString::number(parsed.value_or(0))));
        } else {
            QCOMPARE(parsed, std::optional<qint64>(paisa));
        }
    }

    // The text always has two decimals and no grouping, and the whole part is at least one digit:
    // 5 becomes 0.05.
    void amountEditText_data()
    {
        QTest::addColumn<qint64>("paisa");
        QTest::addColumn<QString>("text");
        QTest::newRow("12345") << qint64(12345) << u"123.45"_s;
        QTest::newRow("5000") << qint64(5000) << u"50.00"_s;
        QTest::newRow("5") << qint64(5) << u"0.05"_s;
        QTest::newRow("100") << qint64(100) << u"1.00"_s;
        QTest::newRow("zero") << qint64(0) << u"0.00"_s;
        // The sign must be written on its own: -5 / 100 is 0 in integer arithmetic, and that 0 has
        // lost the minus.
        QTest::newRow("negative") << qint64(-5) << u"-0.05"_s;
        QTest::newRow("largest typed") << qint64(999999999999) << u"9999999999.99"_s;
        QTest::newRow("int64 max") << std::numeric_limits<qint64>::max() << u"92233720368547758.07"_s;
        // The magnitude of this value does not fit a qint64, so simply negating it before
        // splitting off the paisa would overflow.
        QTest::newRow("int64 min") << std::numeric_limits<qint64>::min() << u"-92233720368547758.08"_s;
    }
    void amountEditText()
    {
        QFETCH(qint64, paisa);
        QFETCH(QString, text);
        QCOMPARE(Protocol::amountEditText(paisa), text);
        // What the edit field shows is read back to the same paisa when it is a typed amount.
        if (paisa > 0 && paisa <= 999999999999) {
            // The bounds leave out what parseAmount() refuses: zero, negatives, and int64 max with
            // its 17 digits before the point. 12345 gives 123.45, which must come back as 12345.
            QCOMPARE(Protocol::parseAmount(text), std::optional<qint64>(paisa));
        }
    }

    // Only the form yyyy-MM-dd in Latin digits is a day text, and the day must exist in the
    // calendar. Unlike amounts, days take neither Bengali digits nor space.
    void dayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: not a day text
        QTest::newRow("ordinary") << u"2024-03-05"_s << QDate(2024, 3, 5);
        QTest::newRow("leap day") << u"2024-02-29"_s << QDate(2024, 2, 29);
        QTest::newRow("leap day of 2000") << u"2000-02-29"_s << QDate(2000, 2, 29);
        QTest::newRow("first year") << u"0001-01-01"_s << QDate(1, 1, 1);
        QTest::newRow("last day") << u"9999-12-31"_s << QDate(9999, 12, 31);
        QTest::newRow("no leap day in 2023") << u"2023-02-29"_s << QDate();
        // A century year is a leap year only when 400 divides it, so 1900 has no 29 February while
        // 2000 has one.
        QTest::newRow("no leap day in 1900") << u"1900-02-29"_s << QDate();
        QTest::newRow("31 April") << u"2024-04-31"_s << QDate();
        QTest::newRow("month 13") << u"2024-13-01"_s << QDate();
        QTest::newRow("month 0") << u"2024-00-10"_s << QDate();
        QTest::newRow("day 0") << u"2024-01-00"_s << QDate();
        QTest::newRow("year 0") << u"0000-01-01"_s << QDate();
        QTest::newRow("one-digit month") << u"2024-3-05"_s << QDate();
        QTest::newRow("slashes") << u"2024/03/05"_s << QDate();
        QTest::newRow("time added") << u"2024-03-05T00:00"_s << QDate();
        QTest::newRow("Bengali digits") << u"২০২৪-০৩-০৫"_s << QDate();
        // Ten characters long like a correct text, so a length check alone does not catch it; the
        // last position must be a digit too.
        QTest::newRow("space") << u"2024-03-0 "_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void dayText()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        Protocol::DayText::Fields fields;
        const bool parsed = Protocol::DayText::parse(text, fields);
        // The validity of the expected date doubles as the expected result of the parse.
        QCOMPARE(parsed, date.isValid());
        // The text and the UTF-8 forms of the reader agree.
        QCOMPARE(Protocol::DayText::parse(text.toStdString(), fields), parsed);
        // The fields mean something only after a successful parse. Both calls fill the same
        // object, so the date compared here comes from the UTF-8 reading, and dayString() must
        // then lead back to the exact input.
        if (parsed) {
            QCOMPARE(fields.date(), date);
            QCOMPARE(Protocol::dayString(date), text);
        }
    }

    // Allowed days run from 1 January 2000 to today, both included, and the rows stand on either
    // side of both ends.
    void checkDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Protocol::DayCheck>("check");
        // Today is 11 March 2024 in Bangladesh throughout.
        QTest::newRow("today") << u"2024-03-11"_s << Protocol::DayCheck::Ok;
        QTest::newRow("the first day") << u"2000-01-01"_s << Protocol::DayCheck::Ok;
        QTest::newRow("yesterday") << u"2024-03-10"_s << Protocol::DayCheck::Ok;
        QTest::newRow("before the first day") << u"1999-12-31"_s << Protocol::DayCheck::BeforeFirst;
        QTest::newRow("tomorrow") << u"2024-03-12"_s << Protocol::DayCheck::InFuture;
        // Has the right form and lies before today, but the calendar has no such day, so it is
        // Malformed and not Ok.
        QTest::newRow("not a date") << u"2024-02-30"_s << Protocol::DayCheck::Malformed;
        QTest::newRow("not a day text") << u"11.03.2024"_s << Protocol::DayCheck::Malformed;
    }
    void checkDay()
    {
        QFETCH(QString, text);
        QFETCH(Protocol::DayCheck, check);
        // 20:30 UTC on 10 March is already 11 March in Bangladesh.
        Protocol::setClock([] { return QDateTime(QDate(2024, 3, 10), QTime(20, 30), QTimeZone::utc()); });
        // Bangladesh is six hours ahead of UTC, so the clock's 20:30 is 02:30 on the 11th there.
        // Taking the UTC date instead would give 10 March and turn the "today" row into InFuture.
        // The clock has to be set before bangladeshToday() is asked.
        QCOMPARE(Protocol::checkDay(text, Protocol::bangladeshToday()), check);
    }

    // The count is in code points, not in the UTF-16 units that QString::size() gives.
    void characterCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("empty") << QString() << qsizetype(0);
        QTest::newRow("Latin") << u"cash"_s << qsizetype(4);
        // Every Bengali letter, vowel sign and virama is one code point.
        QTest::newRow("Bengali") << u"খরচ"_s << qsizetype(3);
        // The emoji takes two UTF-16 units, so size() is 4 here while the count is 3.
        QTest::newRow("outside the BMP") << u"a😀b"_s << qsizetype(3);
        // Half a surrogate pair still counts as one, so broken text is neither skipped nor refused
        // by the count.
        QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << qsizetype(1);
    }
    void characterCount()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, count);
        QCOMPARE(Protocol::characterCount(text), count);
    }

    // Sends each listed value through wireText() and back through fromWire(), which shows that the
    // two directions agree; the exact texts are not stated here. The values are listed by hand, so
    // a new one has to be added to its loop to be covered.
    void valueTexts()
    {
        using namespace Protocol;
        for (Role r : { Role::Accountant, Role::Admin }) {
            QCOMPARE(fromWire<Role>(wireText(r)), r);
        }
        for (Kind k : { Kind::Income, Kind::Expense }) {
            QCOMPARE(fromWire<Kind>(wireText(k)), k);
        }
        for (Status s : { Status::Approved, Status::Pending, Status::Rejected }) {
            QCOMPARE(fromWire<Status>(wireText(s)), s);
        }
        // Case matters and nothing else is a value.
        QCOMPARE(fromWire<Role>("Admin"), std::nullopt);
        QCOMPARE(fromWire<Kind>(""), std::nullopt);
        QCOMPARE(fromWire<Status>("PENDING"), std::nullopt);
        for (HeadKind k : { HeadKind::Income, HeadKind::Expense, HeadKind::Both }) {
            QCOMPARE(fromWire<HeadKind>(wireText(k)), k);
        }
        QCOMPARE(fromWire<HeadKind>("BOTH"), std::nullopt);
        // A head takes entries of its own kind; a head for both takes either.
        QVERIFY(headTakes(HeadKind::Income, Kind::Income) && !headTakes(HeadKind::Income, Kind::Expense));
        QVERIFY(headTakes(HeadKind::Expense, Kind::Expense) && !headTakes(HeadKind::Expense, Kind::Income));
        QVERIFY(headTakes(HeadKind::Both, Kind::Income) && headTakes(HeadKind::Both, Kind::Expense));
    }

    // Two names are compared through their keys, so the table says which names count as the same
    // without fixing what a key looks like.
    void headNameKey_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("space around") << u"  বেতন \t"_s << u"বেতন"_s << true;
        QTest::newRow("case") << u"Office Rent"_s << u"office rent"_s << true;
        // One code point against two that Unicode defines as equivalent. They look alike on
        // screen, so without normalisation one name could appear as two heads.
        QTest::newRow("composed and decomposed") << u"\u09CB"_s << u"\u09C7\u09BE"_s << true; // ো
        // Space is dropped at the ends only; one and two spaces between words stay different
        // names.
        QTest::newRow("space inside") << u"অফিস ভাড়া"_s << u"অফিস  ভাড়া"_s << false;
        QTest::newRow("other letters") << u"বেতন"_s << u"বেতনা"_s << false;
    }
    void headNameKey()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(Protocol::headNameKey(a) == Protocol::headNameKey(b), same);
    }
};

QTEST_GUILESS_MAIN(ProtocolTest)
#include "tst_protocol.moc"
