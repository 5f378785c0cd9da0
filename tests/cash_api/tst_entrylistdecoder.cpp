// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The entry list decoded record by record, in pieces as a body arrives, gives
// what decoding the whole body as one document gives.
#include "cash_api/ApiFailure.h"
#include "cash_api/CashApi.h"
#include "cash_api/EntryListDecoder.h"
#include "cash_api/EntryListSink.h"
#include "cash_api/Records.h"
#include "cash_api/ReplyDecoding.h"

#include <QTest>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Everything a reader can get from a list, or the failure that refused it.
// With `anyOrder`, the members of a record are compared in any order.
template<typename Decode> std::string outcome(Decode decode, bool anyOrder = false)
{
    // Declared outside the try so that the loop below can still read it. A Failure thrown by
    // `decode` returns before that loop.
    EntryList list;
    try {
        list = decode();
    } catch (const Failure &failure) {
        // A refusal becomes text like a list does, so two decoders agree on a bad body only if
        // their failure texts are equal.
        return "failed: " + failure.text().toStdString();
    }
    std::string out;
    for (const Entry &entry : list) {
        // nlohmann::json keeps an object's members sorted by key, so the conversion makes
        // {"b":1,"a":2} dump as {"a":2,"b":1}. Without it the dump keeps the order the record
        // itself has, and a difference in order shows up as a difference in outcome.
        out += anyOrder ? nlohmann::json(list.record(entry)).dump() : list.record(entry).dump();
        try {
            // The right side is evaluated before anything is appended, so a RecordError leaves no
            // half-written " amount " in `out`.
            out += " amount " + std::to_string(Records::amount(entry));
        } catch (const RecordError &) {
            out += " amount malformed";
        }
        // A try of its own, so that a malformed amount does not keep the head from being compared.
        try {
            out += " head " + std::to_string(Records::head(entry));
        } catch (const RecordError &) {
            out += " head malformed";
        }
        // Only the low five bits of the flags take part; a difference in higher bits does not show
        // in the outcome.
        out += " day " + std::to_string(entry.dayKey) + " flags " + std::to_string(entry.flags & 0x1f) + " search "
            + std::string(list.searchText(entry)) + '\n';
    }
    return out;
}

// The reference for the other helpers: the body decoded at once as one document. Pass `anyOrder`
// when comparing with inPieces(), which sorts members.
std::string whole(const QByteArray &body, bool anyOrder = false)
{
    return outcome([&] { return ReplyDecoding::decodeWholeEntryList(body); }, anyOrder);
}

// Fed in pieces of `piece` bytes, the first one `first` bytes long. The
// members of a record are compared in any order (see EntryListDecoder::lenient()).
std::string inPieces(const QByteArray &body, qsizetype first, qsizetype piece)
{
    // Both feed() and finish() run inside the callable, so a Failure from either one becomes part
    // of the outcome.
    return outcome(
        [&] {
            EntryListDecoder decoder;
            // `first` may exceed the body. When it reaches the body's end the whole body goes in
            // as one piece and the loop is skipped; when it is 0 the decoder is first fed an empty
            // view.
            qsizetype at = std::min(first, body.size());
            decoder.feed(QByteArrayView(body).first(at));
            while (at < body.size()) {
                // `piece` must be above 0 for a body that is not used up, or `at` would stand
                // still. An empty body may come with a piece of 0, since the loop is not entered.
                const qsizetype size = std::min(piece, body.size() - at);
                decoder.feed(QByteArrayView(body).sliced(at, size));
                at += size;
            }
            return decoder.finish();
        },
        true);
}

// Through the entry list's sink, in pieces of `piece` bytes, as the client
// decodes a reply that arrives; the whole body given when the sink asks for it.
std::string throughSink(const QByteArray &body, qsizetype piece, EntryListSink::Decoding decoding, qint64 firstHere = 0)
{
    return outcome([&] {
        EntryListSink sink(0, decoding, firstHere);
        sink.start(-1);
        // `piece` must be at least 1 here too. An empty body makes no write at all and goes
        // straight to finish().
        for (qsizetype at = 0; at < body.size(); at += piece) {
            sink.write(QByteArrayView(body).sliced(at, std::min(piece, body.size() - at)));
        }
        // The question is put after the last write, when the sink has seen the whole body. If it
        // does not ask, it gets an empty view and has to answer from the pieces alone.
        return sink.finish(sink.needsWholeBody() ? QByteArrayView(body) : QByteArrayView());
    });
}

// The Bengali title takes three bytes a letter, so cuts at single bytes also fall inside a
// character.
const QByteArray usualRecord = R"({"id":7,"version":2,"day":"2024-03-05","kind":"expense","title":"অফিস ভাড়া",)"
                               R"("notes":"Paid","amount":125050,"status":"pending","author":"Karim","reviewer":null,)"
                               R"("rejection_reason":"","created_at":"2024-03-05T10:15:00Z"})";

// A random member value: the usual forms and every other a reply may hold.
QByteArray randomValue(std::mt19937 &random, int depth = 0)
{
    // The raw strings keep their backslashes, so the escapes reach the decoder as escapes. The
    // text "},{" looks like the border between two records and must not be taken for one. The
    // surrogate pair and the four raw bytes at the end spell the same character.
    static const char *const texts[] = { R"("")", R"("Paid")", R"("অফিস ভাড়া")", R"("ÄPFEL İSTANBUL")",
        R"("2024-03-05")", R"("2024-02-30")", R"("income")", R"("expense")", R"("pending")", R"("rejected")",
        R"("a\"b")", R"("x\u0041\n\\")", R"("\ud83d\ude00")", R"("},{")", R"("]")", "\"\xf0\x9f\x98\x80\"" };
    // The integers lie on both sides of 18 digits and of the signed and unsigned 64-bit limits:
    // 9223372036854775807 is the largest signed value, 18446744073709551615 the largest unsigned
    // one. 1e400 is beyond the range of a double.
    static const char *const numbers[]
        = { "0", "1", "-1", "125050", "-0", "999999999999999999", "-999999999999999999", "1000000000000000000",
              "9223372036854775807", "9223372036854775808", "18446744073709551615", "18446744073709551616",
              "-9223372036854775808", "-9223372036854775809", "1.5", "-2.5e-3", "1E5", "1e400", "0.0", "-0.0" };
    // Lists and objects come only from cases 4 and 5, which are out of reach from depth 2 on. This
    // ends the recursion: [[1,2],3] is possible, a third level is not.
    switch (random() % (depth > 1 ? 4 : 6)) {
    case 0:
    case 1:
        return texts[random() % std::size(texts)];
    case 2:
        return numbers[random() % std::size(numbers)];
    case 3:
        return QByteArray(std::array { "null", "true", "false" }[random() % 3]);
    case 4:
        return "[" + randomValue(random, depth + 1) + "," + randomValue(random, depth + 1) + "]";
    default:
        return R"({"k":)" + randomValue(random, depth + 1) + "}";
    }
}

QByteArray randomRecord(std::mt19937 &random)
{
    // The escaped key reads "title" once decoded, so one record can hold the same member in two
    // spellings. Keys are drawn independently, so plain repeats occur as well.
    static const char *const keys[] = { "id", "version", "day", "kind", "title", "notes", "amount", "status", "author",
        "reviewer", "rejection_reason", "created_at", "x", "ti\\u0074le", "দিন", "head" };
    const char *const spaces[] = { "", "", "", " ", "\n\t " };
    QByteArray record = "{";
    const int members = int(random() % 8);
    for (int i = 0; i < members; ++i) {
        // The first space is wrapped in a QByteArray because two plain character pointers cannot
        // be added. The comma goes before every member but the first, so no record ends in one.
        record += (i == 0 ? "" : ",") + QByteArray(spaces[random() % 5]) + '"' + keys[random() % std::size(keys)] + "\""
            + spaces[random() % 5] + ":" + spaces[random() % 5] + randomValue(random) + spaces[random() % 5];
    }
    return record + "}";
}

} // namespace

class EntryListDecoderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without _data. The rows carry no expected
    // result: the whole body's outcome, list or failure, is computed in the test.
    void piecesGiveTheWholeBodysList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("usual") << "[" + usualRecord + "," + usualRecord + "]";
        QTest::newRow("empty list") << QByteArray(" [ ] ");
        QTest::newRow("spaces everywhere") << QByteArray("\n[ {\t\"id\" : 1 , \"title\" : \"a\" } ,\r{ } ]\n");
        QTest::newRow("escapes") << QByteArray("[{\"title\":\"a\\\"b\\u0041\",\"notes\":\"\\\\\",\"k\\u0041\":\"x\"}]");
        QTest::newRow("unusual values") << QByteArray(
            R"([{"amount":1.5,"id":"a","version":-0,"x":[1,{"y":null}],"z":true,"day":20240305}])");
        QTest::newRow("integers of 18 to 20 digits") << QByteArray(
            R"([{"amount":999999999999999999,"id":18446744073709551615,"version":-9223372036854775808}])");
        QTest::newRow("integer beyond 64 bits") << QByteArray(R"([{"amount":1},{"amount":18446744073709551616}])");
        QTest::newRow("integer beyond 64 bits, then a repeated member")
            << QByteArray(R"([{"amount":18446744073709551616},{"kind":"income","id":1,"kind":"expense"}])");
        QTest::newRow("repeated member") << QByteArray(R"([{"kind":"income","kind":"expense","amount":1}])");
        // "titles" begins with "title" and "tit" is only its start, so a key compared over the
        // length of the previous record's key alone would be mistaken for it.
        QTest::newRow("keys like the record before's") << QByteArray(
            R"([{"title":"a","amount":1},{"titles":"b","amount":2},{"tit":"c"},{"title":"d","rejection_reasons":"e"},)"
            R"({"rejection_reason":"f","title":"g"},{"rejection_reasons":"h"},{"rejection_reason":"i"}])");
        QTest::newRow("heads") << QByteArray(
            R"([{"head":7,"amount":1},{"head":null},{"head":0},{"head":"7"},{"head":1.0},{"head":-2},{"amount":2}])");
        // 32 times "a" and then "b": 33 members but only two different keys.
        QTest::newRow("33 members") << "[{" + QByteArray(R"("a":1,)").repeated(32) + R"("b":2}])";
        QTest::newRow("element not an object") << QByteArray(R"([{"amount":1},2,{"amount":3}])");
        // Two faults in one body, the earlier one in valid JSON. Decoding in pieces meets the 2
        // first, yet must report what the whole document reports.
        QTest::newRow("not an object, then not JSON") << QByteArray(R"([2,{"amount":tru}])");
        QTest::newRow("an object") << QByteArray(R"({"amount":1})");
        QTest::newRow("a text") << QByteArray(R"("x")");
        QTest::newRow("not JSON") << QByteArray("[{]");
        QTest::newRow("comma before the end") << QByteArray(R"([{"amount":1},])");
        QTest::newRow("more after the end") << QByteArray(R"([{"amount":1}] x)");
        QTest::newRow("cut short") << QByteArray(R"([{"amount":1},{"amount")");
        QTest::newRow("not UTF-8 in a text") << QByteArray("[{\"title\":\"\xff\"}]");
        QTest::newRow("not UTF-8 between records") << QByteArray("[{},\xff{}]");
        QTest::newRow("control byte in a text") << QByteArray("[{\"title\":\"a\x01\"}]");
        QTest::newRow("NUL in a text") << QByteArray("[{\"title\":\"a\0\"}]", 15);
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[{}]");
        QTest::newRow("leading zero") << QByteArray(R"([{"amount":01}])");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank") << QByteArray("  \n");
        // The list and the record are two levels themselves, so 4,094 brackets make 4,096; the
        // next row adds one more.
        QTest::newRow("nested 4,096 levels in a record")
            << "[{\"x\":" + QByteArray(4094, '[') + QByteArray(4094, ']') + "}]";
        QTest::newRow("nested 4,097 levels in a record")
            << "[{\"x\":" + QByteArray(4095, '[') + QByteArray(4095, ']') + "}]";
    }
    void piecesGiveTheWholeBodysList()
    {
        QFETCH(QByteArray, body);
        QCOMPARE(outcome([&] { return ReplyDecoding::decodeEntryList(body); }), whole(body));
        // Cut at every place, and fed byte by byte.
        const std::string expected = whole(body, true);
        // Bodies under 400 bytes are cut at every offset. Longer ones take larger steps to bound
        // the work: the nested body of 8,196 bytes gets a step of 40, about 205 cuts.
        const qsizetype step = std::max<qsizetype>(1, body.size() / 200);
        for (qsizetype first = 0; first <= body.size(); first += step) {
            QCOMPARE(inPieces(body, first, body.size()), expected);
        }
        // Splits every escape, number, keyword and multi-byte character at each of its bytes.
        QCOMPARE(inPieces(body, 1, 1), expected);
        // The sink gives exactly the whole body's list, members in the same order too.
        const std::string exact = outcome([&] { return ReplyDecoding::decodeEntryList(body); });
        for (const auto decoding : { EntryListSink::Decoding::Here, EntryListSink::Decoding::OnWorker }) {
            // The maximum keeps the piece at 1 for the empty body, whose size would otherwise give
            // a step of 0.
            QCOMPARE(throughSink(body, std::max<qsizetype>(body.size(), 1), decoding), exact);
            QCOMPARE(throughSink(body, 7, decoding), exact);
            QCOMPARE(throughSink(body, 1, decoding), exact);
        }
        // The start here and the rest on the worker.
        QCOMPARE(throughSink(body, 7, EntryListSink::Decoding::OnWorker, body.size() / 2), exact);
    }

    // A sink given up before the body has ended stops its worker and lets
    // the pieces waiting for it go.
    void sinkGivenUpMidBodyStopsItsWorker()
    {
        // The list is left open, with a comma last and no closing bracket, so the sink is still
        // waiting for more whenever it is dropped. The body exceeds four million bytes: over
        // 40,000 writes in pieces of 100.
        QByteArray body = "[";
        for (int i = 0; i < 20000; ++i) {
            body += usualRecord + ",";
        }
        for (const qsizetype piece : { qsizetype(100), qsizetype(64 * 1024) }) {
            auto sink = std::make_unique<EntryListSink>(body.size(), EntryListSink::Decoding::OnWorker, 0);
            sink->start(-1);
            for (qsizetype at = 0; at < body.size(); at += piece) {
                sink->write(QByteArrayView(body).sliced(at, std::min(piece, body.size() - at)));
            }
            // Destroys the sink without finish(). Nothing is compared here; the check is that the
            // destructor returns.
            sink.reset();
        }
        // And one that is asked for its list without the end: cut short.
        EntryListSink sink(0, EntryListSink::Decoding::OnWorker, 0);
        sink.write(body);
        QCOMPARE(outcome([&] { return sink.finish(); }), "failed: " + CashApi::unreadableReplyText().toStdString());
    }

    // Random records of every form, with random spaces, fed in random pieces.
    void randomBodiesGiveTheWholeBodysList()
    {
        // A fixed seed, so a failing body turns up again when the same build is run again.
        std::mt19937 random(20261215);
        for (int round = 0; round < 400; ++round) {
            QByteArray body = "[";
            const int records = int(random() % 6);
            for (int i = 0; i < records; ++i) {
                // About one element in ten is any value at all, often not an object, so refused
                // lists are compared as well as accepted ones.
                body += (i == 0 ? "" : ",") + (random() % 10 == 0 ? randomValue(random) : randomRecord(random));
            }
            body += "]";
            const std::string expected = whole(body);
            QVERIFY2(outcome([&] { return ReplyDecoding::decodeEntryList(body); }) == expected, body.constData());
            // Ranges over 0 to the body's size, both included; the piece below is 1 to 64, so
            // feeding moves on.
            const qsizetype first = qsizetype(random() % std::size_t(body.size() + 1));
            const qsizetype piece = 1 + qsizetype(random() % 64);
            // Decoded again with members sorted, because `expected` keeps their order and
            // inPieces() does not. The body is printed if the two differ.
            QVERIFY2(inPieces(body, first, piece) == whole(body, true), body.constData());
        }
    }
};

QTEST_GUILESS_MAIN(EntryListDecoderTest)

#include "tst_entrylistdecoder.moc"
