// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// How a reply is read off the connection: its framing, interim replies, and
// the malformed forms that must fail instead of yielding a body.
#include "cash_api/HttpReplyParser.h"

#include <QTest>

using State = HttpReplyParser::State;

Q_DECLARE_METATYPE(HttpReplyParser::State)

class HttpReplyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("closed"); // the peer closes after the bytes
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const State done = State::Complete;
        const State failed = State::Failed;
        const State reading = State::Reading;
        QTest::newRow("content length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]") << false << done
                                        << 200 << QByteArray("[]");
        QTest::newRow("bytes after the body ignored") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]xyz")
                                                      << false << done << 200 << QByteArray("[]");
        QTest::newRow("short body then close")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n[]") << true << failed << 200 << QByteArray();
        QTest::newRow("short body, still open")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n[]") << false << reading << 200 << QByteArray();
        QTest::newRow("bare line feeds") << QByteArray("HTTP/1.1 401 Unauthorized\nContent-Length: 2\n\n{}") << false
                                         << done << 401 << QByteArray("{}");
        QTest::newRow("empty reason phrase")
            << QByteArray("HTTP/1.1 500 \r\nContent-Length: 0\r\n\r\n") << false << done << 500 << QByteArray();
        QTest::newRow("no reason phrase")
            << QByteArray("HTTP/1.0 404\r\nContent-Length: 1\r\n\r\nx") << false << done << 404 << QByteArray("x");
        QTest::newRow("framed by the close")
            << QByteArray("HTTP/1.1 200 OK\r\n\r\n[1,2]") << true << done << 200 << QByteArray("[1,2]");
        QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                               "2;ext=1\r\n[1\r\nA\r\n,2,3,4,5,6\r\n1\r\n]\r\n0\r\nX-T: 1\r\n\r\n")
                                 << false << done << 200 << QByteArray("[1,2,3,4,5,6]");
        QTest::newRow("chunked wins over a length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
                          "2\r\n[]\r\n0\r\n\r\n")
            << false << done << 200 << QByteArray("[]");
        QTest::newRow("chunked cut short") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n[]")
                                           << true << failed << 200 << QByteArray();
        QTest::newRow("chunk without its line end")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n[]x\r\n0\r\n\r\n") << false
            << failed << 200 << QByteArray();
        QTest::newRow("chunk size not hex") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
                                            << false << failed << 200 << QByteArray();
        QTest::newRow("chunk size too large")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n") << false
            << failed << 200 << QByteArray();
        QTest::newRow("interim reply skipped")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\n{}") << false
            << done << 201 << QByteArray("{}");
        QTest::newRow("switching protocols refused")
            << QByteArray("HTTP/1.1 101 Switching Protocols\r\n\r\n") << false << failed << 101 << QByteArray();
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << done << 204
                                    << QByteArray();
        QTest::newRow("two different lengths")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n[] ") << false << failed
            << 200 << QByteArray();
        QTest::newRow("the same length twice")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\n[]") << false << done << 200
            << QByteArray("[]");
        QTest::newRow("negative length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n") << false
                                         << failed << 200 << QByteArray();
        QTest::newRow("length beyond 64 bits")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n") << false << failed << 200
            << QByteArray();
        QTest::newRow("folded header") << QByteArray("HTTP/1.1 200 OK\r\nX-A: 1\r\n  2\r\n\r\n") << false << failed
                                       << 200 << QByteArray();
        QTest::newRow("header without colon")
            << QByteArray("HTTP/1.1 200 OK\r\nbroken\r\n\r\n") << false << failed << 200 << QByteArray();
        QTest::newRow("not http") << QByteArray("SSH-2.0-OpenSSH\r\n") << false << failed << 0 << QByteArray();
        QTest::newRow("status of two digits")
            << QByteArray("HTTP/1.1 20 OK\r\n") << false << failed << 0 << QByteArray();
        QTest::newRow("nothing then close") << QByteArray() << true << failed << 0 << QByteArray();
        QTest::newRow("head cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-") << true << failed << 200
                                        << QByteArray();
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
            for (qsizetype at = 0; at < bytes.size(); at += std::max<qsizetype>(step, 1)) {
                parser.feed(bytes.mid(at, std::max<qsizetype>(step, 1)));
            }
            if (closed) {
                parser.finish();
            }
            QCOMPARE(parser.state(), state);
            if (state != State::Failed) {
                QCOMPARE(parser.status(), status);
            }
            if (state == State::Complete) {
                QCOMPARE(parser.body(), body);
            }
        }
    }
};

QTEST_GUILESS_MAIN(HttpReplyTest)
#include "tst_httpreply.moc"
