// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Reading records by key, and decoding reply bodies into them.
#include "cash_api/ApiFailure.h"
#include "cash_api/CashApi.h"
#include "cash_api/Records.h"
#include "cash_api/ReplyDecoding.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Json)

namespace {
// A mistake in a literal raises nlohmann's own exception, not RecordError, so it cannot pass for a
// reader's refusal.
Record parsed(const char *json)
{
    return Json::parse(json);
}

// Same members with the same values, in any order.
bool sameMembers(const Record &a, const Record &b)
{
    // Values that are not objects have no members to walk, so they are compared whole.
    if (!a.is_object() || !b.is_object()) {
        return a == b;
    }
    // With equal sizes, finding each key of one in the other proves that the key sets are equal,
    // so one direction is enough.
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto &[key, value] : a.items()) {
        // The types are compared too, because nlohmann treats 1 and 1.0 as equal and would hide an
        // integer that came back as a real. contains() goes first, since at() throws for a missing
        // key.
        if (!b.contains(key) || b.at(key) != value || b.at(key).type() != value.type()) {
            return false;
        }
    }
    return true;
}

// What a reader gives: its value, or that it failed.
template<typename F> QString outcome(F read)
{
    // Turns both results of a reader into text, so two readers can be compared even where both
    // fail: 7 gives "7" and a refusal gives "<malformed>". Only RecordError counts as a refusal;
    // any other exception escapes and fails the test.
    try {
        return QVariant::fromValue(read()).toString();
    } catch (const RecordError &) {
        return u"<malformed>"_s;
    }
}
} // namespace

// The first tests pin what each reader in Records returns or refuses for a single member. The
// later ones check the decoders against a reference: decode() against nlohmann's parser, and the
// compact EntryList against the RecordList made from the same reply. A change to how a member is
// read must therefore be made for both Record and Entry, or the comparison fails.
class RecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textForm_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("text");
        // Blanks at either end belong to the text and are not trimmed.
        QTest::newRow("text unchanged") << QByteArray(R"({"title":" অফিস ভাড়া "})") << u" অফিস ভাড়া "_s;
        QTest::newRow("integer") << QByteArray(R"({"title":12})") << u"12"_s;
        QTest::newRow("negative integer") << QByteArray(R"({"title":-7})") << u"-7"_s;
        QTest::newRow("fraction") << QByteArray(R"({"title":1.5})") << u"1.5"_s;
        QTest::newRow("fraction of paisa") << QByteArray(R"({"title":1050.9})") << u"1050.9"_s;
        // The number is written out in full. The usual shortest form would keep the exponent, here
        // and for 1.5e-7 below.
        QTest::newRow("large float without exponent") << QByteArray(R"({"title":1e20})") << u"100000000000000000000"_s;
        QTest::newRow("small float without exponent") << QByteArray(R"({"title":1.5e-7})") << u"0.00000015"_s;
        // The sign of a zero is dropped, and 2.0 below loses its fraction.
        QTest::newRow("negative zero") << QByteArray(R"({"title":-0.0})") << u"0"_s;
        QTest::newRow("whole float") << QByteArray(R"({"title":2.0})") << u"2"_s;
        QTest::newRow("negative float") << QByteArray(R"({"title":-12.25})") << u"-12.25"_s;
        // A missing member and a null one both read as empty text. QCOMPARE treats a null QString
        // and an empty one as equal, so these rows do not tell the two apart.
        QTest::newRow("missing") << QByteArray(R"({"other":"x"})") << QString();
        QTest::newRow("null") << QByteArray(R"({"title":null})") << QString();
    }
    void textForm()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, text);
        QCOMPARE(Records::text(Json::parse(record.toStdString()), "title"), text);
    }

    void strictTextRefusesOtherTypes()
    {
        QCOMPARE(Records::strictText(parsed(R"({"notes":"n"})"), "notes"), u"n"_s);
        QCOMPARE(Records::strictText(parsed(R"({"notes":null})"), "notes"), QString());
        QCOMPARE(Records::strictText(parsed(R"({})"), "notes"), QString());
        // Records::text() would turn a number into its digits. This reader accepts only a text,
        // null or a missing member, and throws for the rest.
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)Records::strictText(parsed(R"({"notes":5})"), "notes"));
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)Records::strictText(parsed(R"({"notes":["x"]})"), "notes"));
    }

    void amountTruncatesTowardZero_data()
    {
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<qint64>("paisa");
        QTest::newRow("integer") << QByteArray("123456") << qint64(123456);
        QTest::newRow("integral float") << QByteArray("100.0") << qint64(100);
        QTest::newRow("positive fraction") << QByteArray("1050.9") << qint64(1050);
        // Rounding down would give -21. Truncation drops the fraction on both sides of zero, so
        // 1050.9 gives 1050 and -20.5 gives -20.
        QTest::newRow("negative fraction") << QByteArray("-20.5") << qint64(-20);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << QByteArray("-9223372036854775808") << std::numeric_limits<qint64>::min();
        // -2^63 is exact as a double and is the smallest qint64, so the lower bound for reals is
        // inclusive.
        QTest::newRow("smallest as float")
            << QByteArray("-9.223372036854775808e18") << std::numeric_limits<qint64>::min();
        // Just below 2^63, about 9.223e18, so it still fits.
        QTest::newRow("large float") << QByteArray("9.2e18") << qint64(9200000000000000000);
    }
    void amountTruncatesTowardZero()
    {
        QFETCH(QByteArray, amount);
        QFETCH(qint64, paisa);
        QCOMPARE(Records::amount(Json::parse("{\"amount\":" + amount.toStdString() + "}")), paisa);
    }

    void amountOutsideTheTypesFails_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("missing") << QByteArray(R"({"day":"2024-01-01"})");
        QTest::newRow("text") << QByteArray(R"({"amount":"12"})");
        QTest::newRow("null") << QByteArray(R"({"amount":null})");
        QTest::newRow("boolean") << QByteArray(R"({"amount":true})");
        // One more than the largest qint64. nlohmann stores it as an unsigned integer, and a plain
        // conversion to signed would wrap to the smallest value.
        QTest::newRow("beyond 64 bits, unsigned") << QByteArray(R"({"amount":9223372036854775808})");
        QTest::newRow("beyond 64 bits, float") << QByteArray(R"({"amount":9.3e18})");
        // The largest qint64 rounds up to exactly 2^63 as a double. A check for "not above the
        // maximum" made in doubles would let this value in, so the upper bound must be exclusive.
        QTest::newRow("2^63 as float") << QByteArray(R"({"amount":9.223372036854775808e18})");
        QTest::newRow("huge negative") << QByteArray(R"({"amount":-1e300})");
        // A record that is no object at all must fail in the same way as one with a bad amount.
        QTest::newRow("not an object") << QByteArray(R"([1])");
    }
    void amountOutsideTheTypesFails()
    {
        QFETCH(QByteArray, record);
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)Records::amount(Json::parse(record.toStdString())));
    }

    void amountRejectsNonFiniteValues()
    {
        // JSON cannot carry these, but a record built in code can.
        Record record = Json::object();
        // Comparisons with NaN are false, so a range check that only looks for values too small or
        // too large would let it through to the integer conversion.
        record["amount"] = std::numeric_limits<double>::quiet_NaN();
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)Records::amount(record));
        record["amount"] = std::numeric_limits<double>::infinity();
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)Records::amount(record));
    }

    void dayReadsOnlyRealDates_data()
    {
        QTest::addColumn<QByteArray>("day");
        // An invalid QDate in this column means that the reader must throw.
        QTest::addColumn<QDate>("date");
        QTest::newRow("plain") << QByteArray(R"("2024-03-05")") << QDate(2024, 3, 5);
        QTest::newRow("leap day") << QByteArray(R"("2024-02-29")") << QDate(2024, 2, 29);
        QTest::newRow("early year") << QByteArray(R"("0987-09-09")") << QDate(987, 9, 9);
        QTest::newRow("no leap day") << QByteArray(R"("2023-02-29")") << QDate();
        // 1900 is divisible by 100 but not by 400, so it was no leap year.
        QTest::newRow("century no leap") << QByteArray(R"("1900-02-29")") << QDate();
        QTest::newRow("month 13") << QByteArray(R"("2024-13-01")") << QDate();
        QTest::newRow("day 0") << QByteArray(R"("2024-01-00")") << QDate();
        // Month and day need two digits each. This row and those below show that nothing but the
        // plain form is read: no time, no other separator, no surrounding blank.
        QTest::newRow("unpadded") << QByteArray(R"("2024-3-5")") << QDate();
        QTest::newRow("with time") << QByteArray(R"("2024-03-05T00:00:00")") << QDate();
        QTest::newRow("slashes") << QByteArray(R"("2024/03/05")") << QDate();
        // These characters are digits in Unicode too, but only ASCII digits make a day.
        QTest::newRow("bengali digits") << QByteArray(R"("২০২৪-০৩-০৫")") << QDate();
        QTest::newRow("blank around") << QByteArray(R"(" 2024-03-05")") << QDate();
        QTest::newRow("number") << QByteArray("20240305") << QDate();
        QTest::newRow("null") << QByteArray("null") << QDate();
    }
    void dayReadsOnlyRealDates()
    {
        QFETCH(QByteArray, day);
        QFETCH(QDate, date);
        const Record record = Json::parse("{\"day\":" + day.toStdString() + "}");
        if (date.isValid()) {
            QCOMPARE(Records::day(record), date);
        } else {
            QVERIFY_THROWS_EXCEPTION(RecordError, (void)Records::day(record));
        }
    }

    // An entry's head: a head's id, none when absent or null, and a failure
    // (not a crash, not head 0) for anything else.
    void headReadsOnlyPositiveIntegers_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("head");
        QTest::newRow("an id") << QByteArray(R"({"head":7})") << u"7"_s;
        QTest::newRow("the largest id") << QByteArray(R"({"head":9223372036854775807})") << u"9223372036854775807"_s;
        // A real with no fraction counts as an integer, while 1.5 below is refused.
        QTest::newRow("a whole real") << QByteArray(R"({"head":7.0})") << u"7"_s;
        // 0 stands for "no head" in the result. That is why a head of 0 in the data is malformed:
        // accepting it would make it look absent.
        QTest::newRow("absent") << QByteArray(R"({"amount":1})") << u"0"_s;
        QTest::newRow("null") << QByteArray(R"({"head":null})") << u"0"_s;
        QTest::newRow("zero") << QByteArray(R"({"head":0})") << u"<malformed>"_s;
        QTest::newRow("negative") << QByteArray(R"({"head":-1})") << u"<malformed>"_s;
        QTest::newRow("a fraction") << QByteArray(R"({"head":1.5})") << u"<malformed>"_s;
        QTest::newRow("a text") << QByteArray(R"({"head":"7"})") << u"<malformed>"_s;
        QTest::newRow("true") << QByteArray(R"({"head":true})") << u"<malformed>"_s;
        QTest::newRow("an object") << QByteArray(R"({"head":{"id":7}})") << u"<malformed>"_s;
        // 2^63 is one past the largest id and must not wrap to a negative number.
        QTest::newRow("beyond 64 bits") << QByteArray(R"({"head":9223372036854775808})") << u"<malformed>"_s;
        QTest::newRow("a real beyond 64 bits") << QByteArray(R"({"head":1e19})") << u"<malformed>"_s;
    }
    void headReadsOnlyPositiveIntegers()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, head);
        QCOMPARE(outcome([&] { return Records::head(Json::parse(record)); }), head);
    }

    void editAmount_data()
    {
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<QString>("text");
        // Plain ASCII digits with a point and no grouping, unlike Format::money().
        QTest::newRow("123456") << QByteArray("123456") << u"1234.56"_s;
        QTest::newRow("5") << QByteArray("5") << u"0.05"_s;
        QTest::newRow("100") << QByteArray("100") << u"1.00"_s;
        // Divided as a real number, then rounded to two decimals.
        QTest::newRow("fraction rounds up") << QByteArray("1050.9") << u"10.51"_s;
        // 1050.4 / 100 is 10.504, which rounds to 10.50. Records::amount() would give 1050 both
        // for this amount and for the 1050.9 above, so the two readers can differ by a paisa.
        QTest::newRow("fraction rounds down") << QByteArray("1050.4") << u"10.50"_s;
        QTest::newRow("whole float") << QByteArray("100.0") << u"1.00"_s;
        // 0.6 / 100 is 0.006, which rounds up to 0.01, though Records::amount() truncates the same
        // value to 0.
        QTest::newRow("float below one paisa") << QByteArray("0.6") << u"0.01"_s;
        // Too large for Records::amount(), which throws beyond 64 bits, yet it still has a text
        // here.
        QTest::newRow("large float") << QByteArray("1e20") << u"1000000000000000000.00"_s;
        // Doubles of this size lie 16 apart and cannot hold the .07, so integer amounts must not
        // take the way through a real number.
        QTest::newRow("largest") << QByteArray("9223372036854775807") << u"92233720368547758.07"_s;
    }
    void editAmount()
    {
        QFETCH(QByteArray, amount);
        QFETCH(QString, text);
        QCOMPARE(Records::editAmount(Json::parse("{\"amount\":" + amount.toStdString() + "}")), text);
    }

    void literalComparisonsNeedTheExactValue()
    {
        // The comparison respects letter case, and income and expense are not opposites: a
        // transfer or a missing kind is neither.
        QVERIFY(Records::isIncome(parsed(R"({"kind":"income"})")));
        QVERIFY(!Records::isIncome(parsed(R"({"kind":"Income"})")));
        QVERIFY(Records::isExpense(parsed(R"({"kind":"expense"})")));
        QVERIFY(!Records::isExpense(parsed(R"({"kind":"transfer"})")));
        QVERIFY(!Records::isIncome(parsed(R"({"kind":"transfer"})")));
        QVERIFY(!Records::isExpense(parsed(R"({})")));

        QCOMPARE(Records::status(parsed(R"({"status":"rejected"})")), Records::Status::Rejected);
        QCOMPARE(Records::status(parsed(R"({"status":"pending"})")), Records::Status::Pending);
        // Only the exact texts "rejected" and "pending" select those states. Anything else tried
        // here reads as Approved, including an empty text, "PENDING" and a missing member.
        QCOMPARE(Records::status(parsed(R"({"status":""})")), Records::Status::Approved);
        QCOMPARE(Records::status(parsed(R"({"status":"approved"})")), Records::Status::Approved);
        QCOMPARE(Records::status(parsed(R"({"status":"PENDING"})")), Records::Status::Approved);
        QCOMPARE(Records::status(parsed(R"({})")), Records::Status::Approved);

        QVERIFY(Records::isAdmin(parsed(R"({"role":"admin"})")));
        QVERIFY(!Records::isAdmin(parsed(R"({"role":"accountant"})")));
        // A list that contains the right text is not the text.
        QVERIFY(!Records::isAdmin(parsed(R"({"role":["admin"]})")));

        // The flag is the number 1, and 1.0 equals it. nlohmann does not treat true as equal to 1,
        // so the boolean is not accepted.
        QVERIFY(Records::isActive(parsed(R"({"active":1})")));
        QVERIFY(Records::isActive(parsed(R"({"active":1.0})")));
        QVERIFY(!Records::isActive(parsed(R"({"active":true})")));
        QVERIFY(!Records::isActive(parsed(R"({"active":"1"})")));
        QVERIFY(!Records::isActive(parsed(R"({"active":0})")));

        // The other way round from the active flag: here only the boolean true counts, and the
        // number 1 does not.
        QVERIFY(Records::mustChangePassword(parsed(R"({"mustChangePassword":true})")));
        QVERIFY(!Records::mustChangePassword(parsed(R"({"mustChangePassword":"true"})")));
        QVERIFY(!Records::mustChangePassword(parsed(R"({"mustChangePassword":1})")));
        QVERIFY(!Records::mustChangePassword(parsed(R"({})")));
    }

    // nlohmann's parser skips a byte-order mark and stops at a NUL byte; neither
    // belongs in a JSON document, so the decoder refuses both. It also takes
    // any depth of nesting, which copying and writing the value out (both
    // recursive) cannot: a record nested that deep would exhaust the stack.
    void decodingRefusesWhatTheJsonParserTolerates_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{}");
        QTest::newRow("byte order mark before a list") << QByteArray("\xef\xbb\xbf[{\"id\":1}]");
        // The length is given because a QByteArray made from the bare literal would end at the NUL
        // and hold just "{}", which is valid.
        QTest::newRow("NUL then bytes") << QByteArray("{}\0garbage", 10);
        QTest::newRow("NUL at the end") << QByteArray("[]\0", 3);
        QTest::newRow("NUL alone") << QByteArray("\0", 1);
        QTest::newRow("NUL inside a text") << QByteArray("[\"a\0b\"]", 7);
        // decodingMatchesTheJsonParser() requires 3,000 levels to decode, so the decoder's depth
        // limit must lie between the two.
        QTest::newRow("nested 4,097 levels") << QByteArray(4097, '[') + QByteArray(4097, ']');
        // The depth inside a member counts as well, not just that of the outer list.
        QTest::newRow("a member nested 300,000 levels")
            << QByteArray("[{\"title\":") + QByteArray(300000, '[') + QByteArray(300000, ']') + "}]";
    }
    void decodingRefusesWhatTheJsonParserTolerates()
    {
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(ApiFailure, (void)ReplyDecoding::decode(body));
        QVERIFY_THROWS_EXCEPTION(ApiFailure, (void)ReplyDecoding::decodeEntryList(body));
        QByteArray roomy;
        // Spare capacity and the move let the entry decoder work inside this buffer instead of a
        // copy, so the refusals are checked on that way too.
        roomy.reserve(body.size() + 100);
        roomy.append(body);
        QVERIFY_THROWS_EXCEPTION(ApiFailure, (void)ReplyDecoding::decodeEntryList(std::move(roomy)));
    }

    // Otherwise the fast decoder must give exactly what nlohmann's own parser
    // gives, and refuse exactly what it refuses.
    void decodingMatchesTheJsonParser_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("records") << QByteArray(R"([{"id":1,"day":"2024-03-05","amount":1050.9,"t":"অফিস"}])");
        // Holds the largest unsigned and the smallest signed 64-bit value beside reals. Each
        // element's stored type is compared further down.
        QTest::newRow("number types") << QByteArray(
            R"([0,1,-1,18446744073709551615,-9223372036854775808,1.0,1e2,-2.5e-3])");
        // nlohmann turns integers that fit neither 64-bit type into reals instead of refusing
        // them, and the decoder must do likewise.
        QTest::newRow("integer beyond 64 bits") << QByteArray("[18446744073709551616, -9223372036854775809]");
        // The last value wins, so a is 3.
        QTest::newRow("repeated key") << QByteArray(R"({"a":1,"b":2,"a":3})");
        QTest::newRow("escapes") << QByteArray("[\"\\u0000\\n\\\"\\\\\\/\\u09a6\\ud83d\\ude00\"]");
        QTest::newRow("scalar") << QByteArray("  42 ");
        // Without a fraction or exponent this is the integer 0, not the real -0.0.
        QTest::newRow("negative zero") << QByteArray("-0");
        QTest::newRow("deep nesting") << QByteArray(3000, '[') + QByteArray(3000, ']');
        // Half of a surrogate pair is no character, so the text is refused.
        QTest::newRow("lone surrogate escape") << QByteArray("[\"\\ud800\"]");
        QTest::newRow("raw control character") << QByteArray("[\"a\x01\"]");
        QTest::newRow("leading zero") << QByteArray("[01]");
        // Too large for a double. nlohmann reports this as a number out of range and not as a
        // syntax error, which is why the test catches the common base Json::exception.
        QTest::newRow("huge exponent") << QByteArray("[1e400]");
        QTest::newRow("two documents") << QByteArray("{} {}");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank") << QByteArray("   ");
        QTest::newRow("invalid utf8 outside texts") << QByteArray("[1,\xff]");
        // These three bytes would encode a surrogate, which UTF-8 does not allow.
        QTest::newRow("encoded surrogate") << QByteArray("[\"\xed\xa0\x80\"]");
    }
    void decodingMatchesTheJsonParser()
    {
        QFETCH(QByteArray, body);
        // Stays empty when nlohmann refuses the body, and that decides which of the two outcomes
        // is expected below.
        std::optional<Json> expected;
        try {
            expected = Json::parse(body.begin(), body.end());
        } catch (const Json::exception &) {
        }
        if (!expected) {
            try {
                (void)ReplyDecoding::decode(body);
                QFAIL("decoded a body the JSON parser refuses");
            } catch (const ApiFailure &failure) {
                // Whatever is wrong with the body, the failure carries the same text.
                QCOMPARE(failure.error(), CashApi::unreadableReplyText());
            }
            return;
        }
        const Json decoded = ReplyDecoding::decode(body);
        QVERIFY(decoded == *expected);
        // Equality treats 1 and 1.0 as the same; their written forms differ.
        QCOMPARE(decoded.dump(), expected->dump());
        if (decoded.is_array()) {
            for (std::size_t i = 0; i < decoded.size(); ++i) {
                // Signed and unsigned integers are written alike, so neither check above tells
                // them apart. Only the elements of a top-level list are examined this way.
                QCOMPARE(int(decoded[i].type()), int((*expected)[i].type()));
            }
        }
    }

    // The compact entry list reads every entry exactly as the record readers
    // read the decoded record, malformed members included, and gives the
    // record back with every member.
    void entryListReadsAsTheRecords_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("usual") << QByteArray(R"([{"id":7,"version":2,"day":"2024-03-05","kind":"expense",)"
                                             R"("title":"অফিস ভাড়া","notes":"Paid","amount":125050,"status":"pending",)"
                                             R"("author":"Karim","reviewer":null,"rejection_reason":"",)"
                                             R"("created_at":"2024-03-05T10:15:00Z"}])");
        // No reader asks for x, z and w, but the entry list must still give them back in record().
        QTest::newRow("unread members of any type")
            << QByteArray(R"([{"day":"2024-03-05","amount":1,"x":[1,{"y":null}],"z":1.5,"w":"é"}])");
        QTest::newRow("id and version not integers")
            << QByteArray(R"([{"id":"a-1","version":1.5,"day":"2024-03-05","amount":-3,"kind":"income"}])");
        QTest::newRow("kind and status of another value")
            << QByteArray(R"([{"day":"2024-03-05","amount":1,"kind":"Income","status":"Rejected"}])");
        QTest::newRow("rejected") << QByteArray(
            R"([{"day":"2024-03-05","amount":1,"kind":"expense","status":"rejected"}])");
        // Decoding must succeed although the day is no date. The fault belongs to the entry and
        // shows only when Records::day() is called, as with a decoded record.
        QTest::newRow("day no date") << QByteArray(R"([{"day":"2024-02-30","amount":1}])");
        QTest::newRow("day not a text") << QByteArray(R"([{"day":20240305,"amount":1}])");
        QTest::newRow("day null") << QByteArray(R"([{"day":null,"amount":1}])");
        QTest::newRow("nothing") << QByteArray(R"([{}])");
        QTest::newRow("amount a fraction") << QByteArray(R"([{"day":"2024-03-05","amount":1050.9}])");
        QTest::newRow("amount a text") << QByteArray(R"([{"day":"2024-03-05","amount":"100"}])");
        QTest::newRow("amount beyond 64 bits") << QByteArray(R"([{"day":"2024-03-05","amount":9223372036854775808}])");
        QTest::newRow("amount beyond 64 bits, as a real") << QByteArray(R"([{"day":"2024-03-05","amount":1e19}])");
        // Fits no integer type, so in the decoded record it is a real, and reading the amount
        // fails.
        QTest::newRow("amount beyond any integer")
            << QByteArray(R"([{"day":"2024-03-05","amount":123456789012345678901234567890}])");
        QTest::newRow("title a number, notes true")
            << QByteArray(R"([{"day":"2024-03-05","amount":1,"title":12,"notes":true,"author":["a"]}])");
        QTest::newRow("texts null") << QByteArray(R"([{"day":"2024-03-05","amount":1,"title":null,"kind":null}])");
        // The last value wins for members that are read as well: the amount ends as "x" and is
        // malformed, although a valid 1 came before it, and the kind ends as expense.
        QTest::newRow("repeated member") << QByteArray(
            R"([{"day":"2024-03-05","amount":1,"kind":"income","amount":"x","kind":"expense"}])");
        QTest::newRow("repeated unread member") << QByteArray(R"([{"day":"2024-03-05","amount":1,"x":1,"x":2}])");
        // Keys and values with quotes, backslashes, control characters and a NUL have to survive
        // being stored and read back. The numbers at the 64-bit limits, -0.0 and 1E5 have to keep
        // their type too.
        QTest::newRow("unread members needing escapes")
            << QByteArray("[{\"amount\":1,\"a\\\"b\\\\c\\n\":\"x\\u0001\\t\\b\\f\\r\\\"\\\\\\/\\u007f é\","
                          "\"k\\u0000\":-7,\"big\":18446744073709551615,\"neg\":-9223372036854775808,"
                          "\"t\":true,\"f\":false,\"n\":null,\"r\":-0.0,\"e\":1E5,\"o\":{\"x\":[1,\"\\n\"]}}]");
        // Lower-casing can change the length: İ takes two bytes in UTF-8 and becomes an i with a
        // combining dot, which takes three.
        QTest::newRow("capitals to search")
            << QByteArray(R"([{"title":"ÄPFEL İSTANBUL","notes":"ΣΟΦΙΑ","author":"KARIM","amount":1}])");
        QTest::newRow("head an id") << QByteArray(R"([{"day":"2024-03-05","amount":1,"head":7,"kind":"expense"}])");
        // One entry follows another, and each must answer for its own head only.
        QTest::newRow("head null, head absent")
            << QByteArray(R"([{"day":"2024-03-05","amount":1,"head":null},{"day":"2024-03-05","amount":1}])");
        QTest::newRow("head the largest id") << QByteArray(R"([{"amount":1,"head":9223372036854775807}])");
        QTest::newRow("head 7.0") << QByteArray(R"([{"amount":1,"head":7.0}])");
        // Each of the seven entries is sound except for its head. The reply as a whole decodes,
        // and the refusal comes from Records::head().
        QTest::newRow("heads no id") << QByteArray(
            R"([{"amount":1,"head":0},{"amount":1,"head":-3},{"amount":1,"head":"7"},{"amount":1,"head":1.5},)"
            R"({"amount":1,"head":true},{"amount":1,"head":[7]},{"amount":1,"head":9223372036854775808}])");
        QTest::newRow("head repeated") << QByteArray(R"([{"amount":1,"head":3,"head":4}])");
    }
    void entryListReadsAsTheRecords()
    {
        QFETCH(QByteArray, reply);
        // The reference: what the readers make of these records is what they must make of each
        // entry list below.
        const RecordList records = ReplyDecoding::decodeRecordList(reply);
        const EntryList list = ReplyDecoding::decodeEntryList(reply);
        // Built from decoded records (as tests and the fallback decoder do) it reads the same.
        const EntryList fromRecords = EntryList::fromRecords(records);
        // Decoded in the body's own buffer, with room for the parser past its
        // end and without (then it works on a copy).
        QByteArray roomy;
        roomy.reserve(reply.size() + 100);
        roomy.append(reply);
        const EntryList inPlace = ReplyDecoding::decodeEntryList(std::move(roomy));
        const EntryList tight = ReplyDecoding::decodeEntryList(QByteArray(reply.constData(), reply.size()));
        QCOMPARE(list.size(), records.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            const Record &record = records.at(i);
            // The same entry is read from four lists built in different ways. record() and
            // searchText() are asked of the list that the entry came from, while the readers in
            // Records take the entry alone.
            for (const EntryList &entries : { list, fromRecords, inPlace, tight }) {
                const Entry &entry = entries.at(i);
                QVERIFY2(sameMembers(entries.record(entry), record), entries.record(entry).dump().c_str());
                // Comparing outcomes instead of values requires both readers to fail on the same
                // records, not just to agree where they succeed.
                QCOMPARE(
                    outcome([&] { return Records::amount(entry); }), outcome([&] { return Records::amount(record); }));
                QCOMPARE(outcome([&] { return Records::day(entry); }), outcome([&] { return Records::day(record); }));
                QCOMPARE(Records::isIncome(entry), Records::isIncome(record));
                QCOMPARE(Records::isExpense(entry), Records::isExpense(record));
                QCOMPARE(Records::status(entry), Records::status(record));
                QCOMPARE(outcome([&] { return Records::head(entry); }), outcome([&] { return Records::head(record); }));
                // Made anew for each list, because appendSearchText() adds to what is already
                // there.
                std::string search;
                Records::appendSearchText(search, record);
                QCOMPARE(entries.searchText(entry), std::string_view(search));
            }
        }
    }

    void entryListFailsAsTheRecordList_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("object") << QByteArray(R"({"day":"2024-03-05"})");
        // An element of the wrong type fails the whole reply, whereas a bad member inside an
        // object affects only the reader that asks for it.
        QTest::newRow("an element not an object") << QByteArray(R"([{"day":"2024-03-05"},1])");
        QTest::newRow("not JSON") << QByteArray("[{]");
        QTest::newRow("not UTF-8") << QByteArray("[{\"title\":\"\xff\"}]");
        QTest::newRow("empty") << QByteArray();
    }
    void entryListFailsAsTheRecordList()
    {
        QFETCH(QByteArray, reply);
        // Gives the text of the failure, or "<decoded>" if nothing was thrown, so the decoders can
        // be compared by the message they carry.
        const auto failure = [](auto decode) -> QString {
            try {
                (void)decode();
            } catch (const Failure &failure) {
                return failure.text();
            }
            return u"<decoded>"_s;
        };
        const QString expected = failure([&] { return ReplyDecoding::decodeRecordList(reply); });
        // Without this check, two decoders that both accepted the reply would agree and the test
        // would pass without any failure to compare.
        QVERIFY(expected != u"<decoded>"_s);
        QCOMPARE(failure([&] { return ReplyDecoding::decodeEntryList(reply); }), expected);
        QByteArray roomy;
        roomy.reserve(reply.size() + 100);
        roomy.append(reply);
        QCOMPARE(failure([&] { return ReplyDecoding::decodeEntryList(std::move(roomy)); }), expected);
    }

    // The search texts' lower-casing is QString::toLower() on UTF-8, runs of
    // ASCII taken eight bytes at a time included.
    void loweringAgreesWithQt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QByteArray ascii;
        // Covers the codes 1 to 127; NUL is left out.
        for (int c = 1; c < 0x80; ++c) {
            ascii.append(char(c));
        }
        QTest::newRow("every ASCII character") << ascii;
        // Three bytes in front move each character to another place within its group of eight. The
        // total of 3 + 127 + 5 = 135 bytes leaves a rest of seven after sixteen full groups.
        QTest::newRow("every ASCII character, shifted") << "abc" + ascii + ascii.sliced(0, 5);
        // Each capital alone among small letters, at every place of a word of eight.
        for (char capital = 'A'; capital <= 'Z'; ++capital) {
            QByteArray text(17, 'x');
            text[(capital - 'A') % 9] = capital;
            QTest::newRow(qPrintable(u"capital %1 alone"_s.arg(QLatin1Char(capital)))) << text;
        }
        // @ and [ are the neighbours of A and Z, ` and { those of a and z. A range check wrong by
        // one would turn @ into ` or [ into {. Each run fills one group of eight.
        QTest::newRow("edges of the capitals") << QByteArray("@@@@@@@@[[[[[[[[AZAZAZAZ````````{{{{{{{{");
        // Here ASCII runs break off at uneven places, and there are letters of two, three and four
        // bytes. 𐐀 needs a surrogate pair in a QString, so it cannot be lowered one UTF-16 unit at
        // a time.
        QTest::newRow("mixed scripts") << QByteArray(
            "Electricity BILL বিদ্যুৎ বিল for MARCH, ÄPFEL İSTANBUL ΣΟΦΙΑ 𐐀 ＡＢＣ and more TEXT.");
    }
    void loweringAgreesWithQt()
    {
        QFETCH(QByteArray, text);
        // The text already present must stay as it is, since the function appends to it.
        std::string lowered = "kept ";
        Records::appendLowered(lowered, text.toStdString());
        QCOMPARE(QByteArray::fromStdString(lowered), "kept " + QString::fromUtf8(text).toLower().toUtf8());
    }

    void recordListKeepsTheReplyOrder()
    {
        // The ids are in neither rising nor falling order, so sorting either way would change the
        // first or the last one.
        const RecordList records = ReplyDecoding::decodeRecordList(R"([{"id":3},{"id":1},{"id":2}])");
        QCOMPARE(records.size(), 3);
        QVERIFY(records.at(0).at("id") == Json(3));
        QVERIFY(records.at(2).at("id") == Json(2));
        // An empty list is a valid reply with no records, unlike an empty body, which fails.
        QCOMPARE(ReplyDecoding::decodeRecordList("[]").size(), 0);
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"
