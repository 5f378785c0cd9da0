// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// How a reply is read off the connection: its framing, interim replies, and
// the malformed forms that must fail instead of yielding a body.
#include "cash_api/HttpReplyParser.h"

#include "Coding.h"

#include <QTest>

#include <sys/resource.h>

using State = HttpReplyParser::State;

// Makes State usable as the type of a test table column.
Q_DECLARE_METATYPE(HttpReplyParser::State)

namespace {

// A body sink that keeps what it was given (or, with `keep` false, only counts it).
struct RecordingSink final : BodySink
{
    // When false, write() still counts the bytes but stores none, which lets a test stream
    // megabytes without the sink adding to its memory use.
    bool keep = true;
    int starts = 0;
    // Starts at -2 because -1 is a real value here, meaning that the size is unknown. A sink that
    // was not started can thus be told from one started without a size.
    qint64 expected = -2;
    QByteArray bytes;
    qint64 count = 0;

    // Counts its calls, so the tests can show that a body is announced once, however many pieces
    // it comes in.
    void start(qint64 expectedBytes) override
    {
        ++starts;
        expected = expectedBytes;
    }
    // Requires that the parser hands over no empty piece. A failed check records the failure and
    // leaves this method only; the parser carries on. The view does not own its bytes, so keeping
    // them means copying them.
    void write(QByteArrayView piece) override
    {
        QVERIFY(!piece.isEmpty());
        count += piece.size();
        if (keep) {
            bytes += piece;
        }
    }
    // With false, the tests expect the body to be streamed to write() and to remain available from
    // the parser as well.
    bool needsWholeBody() override { return false; }
};

} // namespace

// The tests write replies out as raw bytes and feed them to a fresh parser, first in one piece and
// then in small ones, with finish() standing for the peer's close. Most do this once without a
// body sink and once with one, because the two ways of receiving a body must agree on the reply's
// state and content.
class HttpReplyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("closed"); // the peer closes after the bytes
        QTest::addColumn<State>("state");
        // Compared only when the expected state is not Failed; in rows that fail, it is
        // informative only. The body is compared only for Complete.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const State done = State::Complete;
        const State failed = State::Failed;
        const State reading = State::Reading;
        QTest::newRow("content length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]") << false << done
                                        << 200 << QByteArray("[]");
        QTest::newRow("bytes after the body ignored") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]xyz")
                                                      << false << done << 200 << QByteArray("[]");
        // Five bytes are promised and two arrive, so the close makes the reply a failure. The next
        // row has the same bytes without the close and must go on waiting.
        QTest::newRow("short body then close")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n[]") << true << failed << 200 << QByteArray();
        QTest::newRow("short body, still open")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n[]") << false << reading << 200 << QByteArray();
        // A line may end in a line feed alone, in the status line, the headers and the blank line
        // after them.
        QTest::newRow("bare line feeds") << QByteArray("HTTP/1.1 401 Unauthorized\nContent-Length: 2\n\n{}") << false
                                         << done << 401 << QByteArray("{}");
        QTest::newRow("empty reason phrase")
            << QByteArray("HTTP/1.1 500 \r\nContent-Length: 0\r\n\r\n") << false << done << 500 << QByteArray();
        QTest::newRow("no reason phrase")
            << QByteArray("HTTP/1.0 404\r\nContent-Length: 1\r\n\r\nx") << false << done << 404 << QByteArray("x");
        // With neither a length nor chunks, only the close marks the end of the body, so here it
        // completes the reply instead of failing it.
        QTest::newRow("framed by the close")
            << QByteArray("HTTP/1.1 200 OK\r\n\r\n[1,2]") << true << done << 200 << QByteArray("[1,2]");
        // The size 2 has an extension, which is ignored, and gives "[1". The hex size A is ten
        // bytes, ",2,3,4,5,6". The last chunk gives "]". After the zero chunk a trailer line is
        // read and dropped, and the blank line ends the reply.
        QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                               "2;ext=1\r\n[1\r\nA\r\n,2,3,4,5,6\r\n1\r\n]\r\n0\r\nX-T: 1\r\n\r\n")
                                 << false << done << 200 << QByteArray("[1,2,3,4,5,6]");
        // The length of 99 must be ignored, or the parser would wait for bytes that do not come.
        // Chunked is recognised in any letter case and at the end of a list.
        QTest::newRow("chunked wins over a length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
                          "2\r\n[]\r\n0\r\n\r\n")
            << false << done << 200 << QByteArray("[]");
        QTest::newRow("chunked cut short") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n[]")
                                           << true << failed << 200 << QByteArray();
        // A line end must follow the two bytes of data. The x in its place means that the size and
        // the data disagree, so the position of the next chunk cannot be relied on.
        QTest::newRow("chunk without its line end")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n[]x\r\n0\r\n\r\n") << false
            << failed << 200 << QByteArray();
        QTest::newRow("chunk size not hex") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
                                            << false << failed << 200 << QByteArray();
        // This is 2^64 - 1, which does not fit a signed 64-bit size and would read as -1 if it
        // wrapped.
        QTest::newRow("chunk size too large")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n") << false
            << failed << 200 << QByteArray();
        // The 100 reply ends at its blank line and has no body. Status and body are those of the
        // reply after it.
        QTest::newRow("interim reply skipped")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\n{}") << false
            << done << 201 << QByteArray("{}");
        // Although 101 is also a 1xx status, it is not skipped: after it the connection would no
        // longer carry HTTP, so no final reply can be expected.
        QTest::newRow("switching protocols refused")
            << QByteArray("HTTP/1.1 101 Switching Protocols\r\n\r\n") << false << failed << 101 << QByteArray();
        // Complete at the end of the head, without a close. If it were treated as framed by the
        // close, the reply would hang on an open connection.
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << done << 204
                                    << QByteArray();
        // Two lengths that disagree leave the end of the body undecided, so the reply fails. Equal
        // ones, as in the next row, leave no doubt and are accepted.
        QTest::newRow("two different lengths")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n[] ") << false << failed
            << 200 << QByteArray();
        QTest::newRow("the same length twice")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\n[]") << false << done << 200
            << QByteArray("[]");
        QTest::newRow("negative length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n") << false
                                         << failed << 200 << QByteArray();
        // Larger than 2^63 - 1, about 9.22e18, so the number must be refused and not wrapped or
        // cut down.
        QTest::newRow("length beyond 64 bits")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n") << false << failed << 200
            << QByteArray();
        // A line that starts with a blank would continue the header before it. This old form of
        // folding is refused.
        QTest::newRow("folded header") << QByteArray("HTTP/1.1 200 OK\r\nX-A: 1\r\n  2\r\n\r\n") << false << failed
                                       << 200 << QByteArray();
        QTest::newRow("header without colon")
            << QByteArray("HTTP/1.1 200 OK\r\nbroken\r\n\r\n") << false << failed << 200 << QByteArray();
        // Fails on the first line already, with no need for the end of the head. The two-digit
        // status in the next row does the same.
        QTest::newRow("not http") << QByteArray("SSH-2.0-OpenSSH\r\n") << false << failed << 0 << QByteArray();
        QTest::newRow("status of two digits")
            << QByteArray("HTTP/1.1 20 OK\r\n") << false << failed << 0 << QByteArray();
        // A connection closed before any byte is a failure, not a reply with an empty body.
        QTest::newRow("nothing then close") << QByteArray() << true << failed << 0 << QByteArray();
        QTest::newRow("head cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-") << true << failed << 200
                                        << QByteArray();
        // No line end comes and the peer does not close, so only the length limit can stop the
        // parser from buffering without end.
        QTest::newRow("endless status line")
            << QByteArray("HTTP/1.1 200 ") + QByteArray(HttpReplyParser::maxLineLength + 1, 'x') << false << failed << 0
            << QByteArray();
    }
    void framing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, closed);
        QFETCH(State, state);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Whole, and split at every byte: the network may cut the reply anywhere.
        for (const qsizetype step : { bytes.size(), qsizetype(1) }) {
            HttpReplyParser parser;
            // The lower bound of 1 keeps the step positive even where bytes.size() is 0. In that
            // row the loop does not run, and the test goes straight to finish().
            for (qsizetype at = 0; at < bytes.size(); at += std::max<qsizetype>(step, 1)) {
                parser.feed(bytes.mid(at, std::max<qsizetype>(step, 1)));
            }
            // Comes after the last byte, since for a body framed by the close this call is what
            // completes it.
            if (closed) {
                parser.finish();
            }
            QCOMPARE(parser.state(), state);
            // Also covers replies still being read: the status is known once the head is in,
            // before the body is whole.
            if (state != State::Failed) {
                QCOMPARE(parser.status(), status);
            }
            if (state == State::Complete) {
                QCOMPARE(parser.body(), body);
            }
        }
        // With a sink, a success's body goes to it as it comes and is kept as
        // it came; any other body is read as without one.
        for (const qsizetype step : { bytes.size(), qsizetype(1) }) {
            // Declared before the parser, which is given a pointer to it. Locals are destroyed in
            // reverse order, so the sink outlives the parser.
            RecordingSink sink;
            HttpReplyParser parser;
            parser.setBodySink(&sink);
            for (qsizetype at = 0; at < bytes.size(); at += std::max<qsizetype>(step, 1)) {
                parser.feed(bytes.mid(at, std::max<qsizetype>(step, 1)));
            }
            if (closed) {
                parser.finish();
            }
            QCOMPARE(parser.state(), state);
            // For an unfinished or failed reply, what the sink has received is left open: some
            // bytes may have passed before the fault showed.
            if (state != State::Complete) {
                continue;
            }
            // A 201 body goes to the sink, while the body of a 401, 404 or 500 bypasses it and is
            // found in body() alone.
            const bool success = status >= 200 && status < 300 && status != 204; // a 204 has no body
            QCOMPARE(parser.bodySunk(), success);
            QCOMPARE(sink.starts, success ? 1 : 0);
            QCOMPARE(sink.bytes, success ? body : QByteArray());
            QCOMPARE(parser.body(), body);
            // The take comes last, so nothing reads body() after it.
            QCOMPARE(parser.takeWholeBody(), body);
        }
    }

    // A coded body is decoded as it arrives; one that cannot be decoded
    // completes the reply (its framing is intact) with an unreadable body.
    void codedBodies_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("coded");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<QByteArray>("body"); // empty: unreadable
        QByteArray text;
        for (int i = 0; i < 5000; ++i) {
            // Five thousand similar records give a text that compresses well and still spans many
            // feeding steps and chunks. The last comma is chopped off below, so that the whole is
            // a valid JSON array.
            text += R"({"id":)" + QByteArray::number(i) + R"(,"title":"খাতা কেনা"},)";
        }
        text = '[' + text.chopped(1) + ']';
        const QByteArray gz = TestCoding::gzip(text);
        const QByteArray zs = TestCoding::zstd(text);
        QByteArray corrupt = gz;
        // XOR with a mask that is not zero changes the byte whatever its value, so the damage is
        // certain.
        corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
        QByteArray badCrc = gz;
        // A gzip member ends with four bytes of CRC and four of length. Offset size - 6 falls in
        // the CRC, so the data itself still decodes and only the final check can find the fault.
        badCrc[badCrc.size() - 6] = char(badCrc[badCrc.size() - 6] ^ 1);
        QByteArray corruptZ = zs;
        corruptZ[corruptZ.size() / 2] = char(corruptZ[corruptZ.size() / 2] ^ 0x55);
        for (const bool chunked : { false, true }) {
            const char *framing = chunked ? "chunked" : "length";
            QTest::addRow("gzip, %s", framing) << QByteArray("gzip") << gz << chunked << text;
            // The older name of the same coding, in mixed case: codings are matched without regard
            // to case.
            QTest::addRow("x-gzip, %s", framing) << QByteArray("X-GZip") << gz << chunked << text;
            QTest::addRow("zstd, %s", framing) << QByteArray("zstd") << zs << chunked << text;
            // Members placed one after the other decode to one body, here the text followed by
            // "[]". Stopping after the first member would lose the rest without notice.
            QTest::addRow("two gzip members, %s", framing)
                << QByteArray("gzip") << gz + TestCoding::gzip("[]") << chunked << text + "[]";
            QTest::addRow("two zstd frames, %s", framing)
                << QByteArray("zstd") << zs + TestCoding::zstd("[]") << chunked << text + "[]";
            QTest::addRow("identity, %s", framing) << QByteArray("identity") << text << chunked << text;
            QTest::addRow("corrupt gzip, %s", framing) << QByteArray("gzip") << corrupt << chunked << QByteArray();
            QTest::addRow("gzip with a wrong CRC, %s", framing)
                << QByteArray("gzip") << badCrc << chunked << QByteArray();
            // Only part of the trailer is missing. The text may have been decoded in full by then,
            // yet without its final check the body counts as unreadable.
            QTest::addRow("gzip cut short, %s", framing)
                << QByteArray("gzip") << gz.left(gz.size() - 3) << chunked << QByteArray();
            // What follows a complete member must be another member.
            QTest::addRow("gzip and garbage, %s", framing)
                << QByteArray("gzip") << gz + "xyz" << chunked << QByteArray();
            QTest::addRow("corrupt zstd, %s", framing) << QByteArray("zstd") << corruptZ << chunked << QByteArray();
            QTest::addRow("zstd cut short, %s", framing)
                << QByteArray("zstd") << zs.left(zs.size() - 3) << chunked << QByteArray();
            // No bytes at all are not a valid zstd body. The empty expectation stands for
            // unreadable here, not for an empty text.
            QTest::addRow("zstd, empty, %s", framing) << QByteArray("zstd") << QByteArray() << chunked << QByteArray();
            // The data is valid zstd, but the header names another coding. The header decides, and
            // the data is not examined to find the real one.
            QTest::addRow("unknown coding, %s", framing) << QByteArray("br") << zs << chunked << QByteArray();
            QTest::addRow("two codings, %s", framing) << QByteArray("gzip, zstd") << zs << chunked << QByteArray();
        }
    }
    void codedBodies()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, coded);
        QFETCH(bool, chunked);
        QFETCH(QByteArray, body);
        // The entity tag contains the name of a coding and must still come back unchanged, quotes
        // included, whichever coding is in use.
        QByteArray bytes = "HTTP/1.1 200 OK\r\nContent-Encoding: " + coding + "\r\nETag: \"v1-zstd\"\r\n";
        if (chunked) {
            bytes += "Transfer-Encoding: chunked\r\n\r\n";
            // Chunk sizes are written in hex, so a full chunk of 1000 bytes is announced as 3e8.
            // An empty coded body adds no chunk here and consists of the closing zero chunk only.
            for (qsizetype at = 0; at < coded.size(); at += 1000) {
                const QByteArray chunk = coded.mid(at, 1000);
                bytes += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            }
            bytes += "0\r\n\r\n";
        } else {
            bytes += "Content-Length: " + QByteArray::number(coded.size()) + "\r\n\r\n" + coded;
        }
        // Steps of seven bytes cut through header lines, chunk sizes and coded data, so the
        // decoder has to keep its state from one feed() to the next.
        for (const qsizetype step : { bytes.size(), qsizetype(7) }) {
            HttpReplyParser parser;
            for (qsizetype at = 0; at < bytes.size(); at += step) {
                parser.feed(bytes.mid(at, step));
            }
            QCOMPARE(parser.state(), State::Complete);
            QCOMPARE(parser.status(), 200);
            QCOMPARE(parser.bodyUnreadable(), body.isEmpty());
            QCOMPARE(parser.body(), body);
            QCOMPARE(parser.entityTag(), QByteArray("\"v1-zstd\""));
        }
        // Into a sink, step by step as it is decoded: the same body, and the
        // same refusals. The body is kept as it came, to be decoded whole once more.
        for (const qsizetype step : { bytes.size(), qsizetype(7) }) {
            RecordingSink sink;
            HttpReplyParser parser;
            parser.setBodySink(&sink);
            for (qsizetype at = 0; at < bytes.size(); at += step) {
                parser.feed(bytes.mid(at, step));
            }
            QCOMPARE(parser.state(), State::Complete);
            QCOMPARE(parser.bodyUnreadable(), body.isEmpty());
            QVERIFY(parser.bodySunk());
            // What the sink got before the refusal is not checked. With a wrong CRC, for instance,
            // the fault shows only at the end, after decoded pieces may have been handed over.
            if (body.isEmpty()) {
                QVERIFY(parser.body().isEmpty());
                continue;
            }
            QCOMPARE(sink.starts, 1);
            // A coded body's decoded size is not known before it is decoded.
            QCOMPARE(sink.expected, coding == "identity" && !chunked ? qint64(coded.size()) : qint64(-1));
            QCOMPARE(sink.bytes, body);
            // With a sink, body() holds the coded bytes, whereas without one it holds the decoded
            // text. takeWholeBody() gives the decoded text from those kept bytes.
            QCOMPARE(parser.body(), coded);
            QCOMPARE(parser.takeWholeBody(), body);
        }
    }

    // The decoded size an uncoded body's length tells, for the sink to size its reader.
    void sinkIsToldTheLengthOfAnUncodedBody_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("length") << QByteArray("Content-Length: 5\r\n") << qint64(5);
        QTest::newRow("identity with a length")
            << QByteArray("Content-Encoding: identity\r\nContent-Length: 5\r\n") << qint64(5);
        // The 5 counts coded bytes and tells nothing about the decoded size, so the sink is told
        // -1.
        QTest::newRow("coded with a length")
            << QByteArray("Content-Encoding: gzip\r\nContent-Length: 5\r\n") << qint64(-1);
        QTest::newRow("chunked") << QByteArray("Transfer-Encoding: chunked\r\n") << qint64(-1);
        QTest::newRow("framed by the close") << QByteArray() << qint64(-1);
    }
    void sinkIsToldTheLengthOfAnUncodedBody()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, expected);
        RecordingSink sink;
        HttpReplyParser parser;
        parser.setBodySink(&sink);
        // Only the heads are fed, with no byte of the body. The sink must therefore be started as
        // soon as the final head ends, and the interim 100 reply must not start it.
        parser.feed("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n" + head + "\r\n");
        QCOMPARE(sink.starts, 1);
        QCOMPARE(sink.expected, expected);
    }

    // A small body that decodes to far more than the limit is refused while
    // it is decoded: the parser never holds much more than the limit.
    void decodingStopsAtTheLimit_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<bool>("sunk"); // the body goes to a body sink
        QTest::newRow("gzip") << QByteArray("gzip") << false;
        QTest::newRow("zstd") << QByteArray("zstd") << false;
        QTest::newRow("gzip into a sink") << QByteArray("gzip") << true;
        QTest::newRow("zstd into a sink") << QByteArray("zstd") << true;
    }
    void decodingStopsAtTheLimit()
    {
        QFETCH(QByteArray, coding);
        QFETCH(bool, sunk);
        // The sink only counts: the limit is on what the parser decodes in all.
        RecordingSink sink;
        sink.keep = false;
        // Null in the rows without a sink, where the parser keeps the decoded body itself.
        BodySink *const into = sunk ? &sink : nullptr;
        constexpr qint64 limit = 4 * 1024 * 1024;
        const QByteArray text(1024 * 1024 * 1024 / 4, '0'); // 256 MiB of one byte
        // The large text and its coded form are made before memory is first measured, so they do
        // not count as growth.
        const QByteArray coded = coding == "gzip" ? TestCoding::gzip(text) : TestCoding::zstd(text);
        const QByteArray atLimit = text.left(limit);
        const QByteArray codedAtLimit = coding == "gzip" ? TestCoding::gzip(atLimit) : TestCoding::zstd(atLimit);
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Encoding: " + coding + "\r\nContent-Length: ";

        // Exactly at the limit is fine.
        HttpReplyParser fits;
        // Limit and sink are both set before the first byte is fed.
        fits.setDecodedLimit(limit);
        fits.setBodySink(into);
        fits.feed(head + QByteArray::number(codedAtLimit.size()) + "\r\n\r\n" + codedAtLimit);
        QCOMPARE(fits.state(), State::Complete);
        QVERIFY(!fits.bodyUnreadable());
        QCOMPARE(sunk ? sink.count : fits.body().size(), limit);
        // Both parsers use the same sink. Without the reset, the limit's worth of bytes from the
        // first would be added to the count checked at the end.
        sink.count = 0;

        rusage before {};
        // ru_maxrss is the highest memory use so far and does not fall when memory is freed. The
        // difference between two readings is thus how far the peak rose in between.
        getrusage(RUSAGE_SELF, &before);
        HttpReplyParser parser;
        parser.setDecodedLimit(limit);
        parser.setBodySink(into);
        const QByteArray bytes = head + QByteArray::number(coded.size()) + "\r\n\r\n" + coded;
        // Feeding goes on after the limit is passed, since the parser still has to read up to
        // Content-Length for the reply to be complete.
        for (qsizetype at = 0; at < bytes.size(); at += 4096) {
            parser.feed(bytes.mid(at, 4096));
        }
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        // Passing the limit spoils the body, not the framing: the reply completes and is marked
        // unreadable.
        QCOMPARE(parser.state(), State::Complete);
        QVERIFY(parser.bodyUnreadable());
        QVERIFY(parser.body().isEmpty());
        // A sink was handed at most a step of decoding past the limit.
        QVERIFY(sink.count <= limit + 256 * 1024);
        // The process's peak memory did not grow by the decoded size (kilobytes).
        QVERIFY2(after.ru_maxrss - before.ru_maxrss < 64 * 1024,
            qPrintable(QString::number(after.ru_maxrss - before.ru_maxrss)));
    }
};

QTEST_GUILESS_MAIN(HttpReplyTest)
#include "tst_httpreply.moc"
