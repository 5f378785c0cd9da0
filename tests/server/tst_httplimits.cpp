// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The service's HTTPS front as an attacker on the network meets it: bodies
// past the size limit however framed, oversized headers, slow and idle
// connections, connection caps, pipelining, TLS versions and suites, a
// second listener on the port, certificate reload and a graceful stop.
#include "RawTlsClient.h"
#include "ServiceFixture.h"

#include "HttpsServer.h"
#include "ServiceErrors.h"
#include "tools/DemoBook.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace velmora;

namespace {

// Gives QCOMPARE a QString, which it can print when a check fails.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Short enough to wait out in a test, and long enough that the checks allowing one second end well
// before it.
constexpr auto deadline = 3s; // every phase's deadline in this suite

// Limits small enough for one test process to reach. The tests repeat some of these numbers in
// their own counts, so a change here has to be carried over to them.
http::HttpLimits suiteLimits()
{
    http::HttpLimits limits;
    limits.handshake = limits.header = limits.body = limits.idle = deadline;
    // The cap per address lies below the overall one, so a single address cannot use up all 60
    // places.
    limits.maxConnectionsPerAddress = 40;
    limits.maxConnections = 60;
    // The handshake caps equal the connection caps, so connections that never start TLS can reach
    // the connection caps themselves. preHandshakeFloodDoesNotCrowdOutClients lowers them for a
    // server of its own.
    limits.maxHandshakes = 60;
    limits.maxHandshakesPerAddress = 40;
    limits.maxListReplies = 32;
    return limits;
}

// Packs the data in one go, for use as a body with Content-Encoding gzip or deflate.
std::string compressed(const std::string &data, bool gzip)
{
    z_stream z {};
    // The window bits choose the wrapper: 15 gives the zlib format, which HTTP calls deflate, and
    // 15 + 16 = 31 gives gzip.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound() gives room for the worst case, which is why the single deflate() call with
    // Z_FINISH below can complete the stream without a loop.
    std::string out(deflateBound(&z, data.size()), '\0');
    // zlib declares its input pointer without const but does not write through it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case; cut it to the bytes really written before it is
    // sent.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Frames the data as an HTTP chunked body with up to 4096 bytes in a chunk. Each size line is
// hexadecimal, so a full chunk starts with "1000", and the chunk of size 0 ends the body. Empty
// data gives that last chunk alone.
std::string chunked(const std::string &data)
{
    std::string out;
    for (size_t at = 0; at < data.size(); at += 4096) {
        const std::string piece = data.substr(at, 4096);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// The resident memory of this process (the service runs in it), in KiB.
long residentKiB()
{
    long pages = 0;
    long resident = 0;
    // The first two fields of statm are the total and the resident size, both in pages. If the
    // file cannot be read, the result stays 0.
    std::ifstream("/proc/self/statm") >> pages >> resident;
    // With pages of 4096 bytes the factor is 4096 / 1024 = 4 KiB a page.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. The inner check is nested
// because a preprocessor without __has_feature could not parse it in the same condition.
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

} // namespace

// The client connections and the service live in one process, which is why the memory test can
// measure the service from here. Most tests use the fixture's server; those that stop a server or
// need other limits run an HttpsServer of their own on the same service, so the session token is
// good there as well.
class HttpLimitsTest : public QObject
{
    Q_OBJECT

private:
    ServiceFixture f;
    // karim's session token, taken anew by init() for each data row. head() puts it into each
    // request it builds.
    std::string m_token;

    // Builds the request line and the Host, Authorization and Origin fields. The header is left
    // open: the caller's extra text has to bring the blank line that ends it, or the service goes
    // on waiting for more fields.
    std::string head(const std::string &method, const std::string &path, const std::string &extra = {})
    {
        return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + m_token
            + "\r\nOrigin: " + ServiceFixture::origin + "\r\n" + extra;
    }
    // Settings that check the server's certificate against the fixture's authority, so a handshake
    // made with them also proves who issued the certificate.
    RawTlsClient::Tls verified() const
    {
        RawTlsClient::Tls tls;
        tls.caFile = f.caFile();
        return tls;
    }
    // A fresh TLS connection from `from`; empty when refused.
    std::unique_ptr<RawTlsClient> open(const std::string &from = "127.0.0.1")
    {
        auto client = std::make_unique<RawTlsClient>();
        if (!client->connect(f.port(), from) || !client->handshake(verified())) {
            return nullptr;
        }
        return client;
    }
    // A connection left in one of the slow or idle states.
    std::unique_ptr<RawTlsClient> slow(const QString &mode, const std::string &from = "127.0.0.1")
    {
        // Stops at the stage the mode names. A mode not listed below ends as an idle TLS
        // connection, because nothing more is sent after the handshake.
        auto client = std::make_unique<RawTlsClient>();
        if (!client->connect(f.port(), from)) {
            return nullptr;
        }
        if (mode == u"bare TCP") {
            return client;
        }
        if (!client->handshake(verified())) {
            return nullptr;
        }
        if (mode == u"trickled header") {
            // The blank line that would end the header is missing, so the service still waits for
            // more fields.
            client->send("GET /velmora/api/entries HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        } else if (mode == u"short body") {
            // Announces 100 bytes and sends 7 of them, so the request stays 93 bytes short.
            client->send(head("POST", "/velmora/api/entries", "Content-Length: 100\r\n\r\n{\"day\":"));
        }
        return client;
    }
    void checkError(const RawTlsClient::Reply &reply, int status, const char *text)
    {
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.header("content-type")), u"application/json"_s);
        QCOMPARE(q(Json::parse(reply.body, nullptr, false).value("error", std::string())), QString::fromUtf8(text));
    }

private Q_SLOTS:
    // A write to a connection the other side has closed raises SIGPIPE, which by default ends the
    // process. These tests provoke such writes, so the signal is ignored and the write reports an
    // error instead.
    void initTestCase()
    {
        ::signal(SIGPIPE, SIG_IGN);
        const QString failure = f.start(suiteLimits());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { f.stop(); }
    // A fresh session for each row matters here because pipelinedRequestsAreAnsweredInOrder signs
    // its own session out.
    void init()
    {
        f.reset();
        m_token = f.session("karim");
    }

    // --- bodies ---

    void bodyLimitHoldsHoweverFramed_data()
    {
        QTest::addColumn<QString>("framing");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        for (const QString framing : { u"Content-Length"_s, u"chunked"_s, u"gzip"_s, u"deflate"_s }) {
            const bool compressedBody = framing == u"gzip" || framing == u"deflate";
            for (const int size : { 64 * 1024, 64 * 1024 + 1, 1024 * 1024 }) {
                // The limit is inclusive: 65536 bytes are accepted and 65537 are not. A compressed
                // body is refused for its encoding at each of the sizes, so its status does not
                // depend on them.
                const int status = compressedBody ? 415 : size <= 64 * 1024 ? 201 : 413;
                QTest::addRow("%s, %d bytes", qPrintable(framing), size) << framing << size << status;
            }
        }
    }
    void bodyLimitHoldsHoweverFramed()
    {
        QFETCH(QString, framing);
        QFETCH(int, size);
        QFETCH(int, status);
        std::string body = ServiceFixture::newEntry().dump();
        // Padding an acceptable entry to the exact size means that size alone decides: the same
        // JSON is stored at 65536 bytes and refused at 65537.
        body.resize(size_t(size), ' '); // JSON allows the trailing blanks
        std::string request = head("POST", "/velmora/api/entries", "Content-Type: application/json\r\n");
        if (framing == u"chunked") {
            // The framing does not count towards the limit. A body of 65536 bytes makes 16 chunks
            // with 8 bytes of framing each and 5 bytes at the end, so 65669 bytes are sent and the
            // request must still succeed.
            request += "Transfer-Encoding: chunked\r\n\r\n" + chunked(body);
        } else if (framing == u"Content-Length") {
            request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        } else {
            // A long run of blanks packs into very little, so the announced length is far below
            // the limit even for 1 MiB. Only a check of the encoding can refuse it.
            const std::string packed = compressed(body, framing == u"gzip");
            request += "Content-Encoding: " + framing.toStdString()
                + "\r\nContent-Length: " + std::to_string(packed.size()) + "\r\n\r\n" + packed;
        }
        auto client = open();
        QVERIFY(client);
        const auto reply = client->exchange(request);
        QCOMPARE(reply.status, status);
        // The field has to be on refusals as well as on successful replies, so it is checked
        // before the cases part.
        QCOMPARE(q(reply.header("strict-transport-security")), u"max-age=31536000"_s);
        if (status == 413) {
            checkError(reply, 413, texts::tooLarge);
        } else if (status == 415) {
            checkError(reply, 415, texts::unsupportedEncoding);
        }
        // Exactly one entry after a success and none after a refusal, so a body that was refused
        // was not stored on the way.
        QCOMPARE(f.get("entries", m_token).json.size(), size_t(status == 201 ? 1 : 0));
    }

    void announcedBodiesAreJudgedAtOnce_data()
    {
        QTest::addColumn<QString>("framing");
        QTest::addColumn<int>("status");
        // Ten times 1024 * 1024 bytes. The announcement alone has to bring the refusal, since no
        // byte of the body follows.
        QTest::newRow("10 MiB announced, nothing sent") << u"Content-Length: 10485760\r\n"_s << 413;
        QTest::newRow("POST without a length") << QString() << 400;
        QTest::newRow("compressed transfer coding") << u"Transfer-Encoding: gzip, chunked\r\n"_s << 415;
        QTest::newRow("length and chunked at once") << u"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n"_s << 400;
    }
    void announcedBodiesAreJudgedAtOnce()
    {
        QFETCH(QString, framing);
        QFETCH(int, status);
        auto client = open();
        QVERIFY(client);
        // The framing field, if there is one, is followed by the blank line that ends the header.
        // Nothing is sent after it.
        QVERIFY(client->send(head("POST", "/velmora/api/entries", framing.toStdString() + "\r\n")));
        // Well within the body deadline: nobody waits for a body.
        QCOMPARE(client->read(1s).status, status);
    }

    // A request whose chunked body carries a second request: a front that
    // frames the body by its length instead would run the inner one.
    void ambiguousFramingIsRefused_data()
    {
        QTest::addColumn<QString>("codings"); // Transfer-Encoding fields, '|' between two fields
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<bool>("http10");
        const QStringList codings = { u"chunked"_s, u"chunked, chunked"_s, u"chunked,chunked"_s, u"Chunked, CHUNKED"_s,
            u"chunked, chunked, chunked"_s, u"chunked|chunked"_s };
        // Six codings, with and without a length, in two HTTP versions make 24 rows. Only plain
        // "chunked" without a length in HTTP/1.1 is to be read as a body.
        for (const QString &coding : codings) {
            for (const bool withLength : { false, true }) {
                for (const bool http10 : { false, true }) {
                    QTest::addRow("%s, %s, %s", qPrintable(coding), withLength ? "Content-Length" : "no length",
                        http10 ? "HTTP/1.0" : "HTTP/1.1")
                        << coding << withLength << http10;
                }
            }
        }
    }
    void ambiguousFramingIsRefused()
    {
        QFETCH(QString, codings);
        QFETCH(bool, withLength);
        QFETCH(bool, http10);
        const std::string entry = ServiceFixture::newEntry().dump();
        // A complete request with a valid entry and session. If anything ran it, an entry would
        // appear in the list, which the last check would notice.
        const std::string inner = head(
            "POST", "/velmora/api/entries", "Content-Length: " + std::to_string(entry.size()) + "\r\n\r\n" + entry);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", inner.size());
        // HTTP/1.0 closes after a reply unless asked to keep the connection. Asking for it means
        // that the close checked below is the service's decision on the framing and not that
        // default.
        std::string request = head("POST", "/velmora/api/entries", "Connection: keep-alive\r\n");
        if (http10) {
            request.replace(request.find("HTTP/1.1"), 8, "HTTP/1.0");
        }
        // The '|' puts codings into separate Transfer-Encoding fields, which must be treated like
        // a list in a single one.
        for (const QString &field : codings.split(u'|')) {
            request += "Transfer-Encoding: " + field.toStdString() + "\r\n";
        }
        if (withLength) {
            // The length covers just the chunk's size line. A reader that went by it would take
            // the body as finished there and see the inner request as the next one on the
            // connection.
            request += "Content-Length: " + std::to_string(std::strlen(size)) + "\r\n"; // the size line only
        }
        request += "\r\n" + std::string(size) + inner + "\r\n0\r\n\r\n";
        auto client = open();
        QVERIFY(client);
        const auto reply = client->exchange(request);
        // In this one row the framing is clear, so the connection may stay open. In the others
        // nobody can tell where the body ends, and so the connection has to be closed after the
        // refusal.
        const bool sound = codings == u"chunked" && !withLength && !http10;
        if (sound) {
            // The inner request is the body: not an entry, and nothing runs it.
            QCOMPARE(reply.status, 400);
            QVERIFY(!client->closedByServer(300ms));
        } else {
            checkError(reply, 400, texts::unreadableRequest);
            QCOMPARE(q(reply.header("connection")), u"close"_s);
            // Status 0 means that no further reply came.
            QVERIFY2(client->read(1s).status == 0, "a second reply: the inner request ran");
            QVERIFY(client->closedByServer(3s));
        }
        QCOMPARE(f.get("entries", m_token).json.size(), size_t(0));
    }

    // Requests a proxy in front could read otherwise than the service does.
    void nonconformingRequestsAreRefused_data()
    {
        QTest::addColumn<QString>("request"); // TOKEN: the session's token
        QTest::addColumn<int>("status"); // of the first reply, within a second
        const QString auth = u"Authorization: Bearer TOKEN\r\n"_s;
        const QString get = u"GET /velmora/api/entries HTTP/1.1\r\n"_s;
        const QString post = u"POST /velmora/api/entries HTTP/1.1\r\nHost: h\r\nOrigin: https://velmora.test\r\n"_s;
        QTest::newRow("HTTP/1.1 without Host") << get + auth + u"\r\n"_s << 400;
        // HTTP/1.0 does not require a Host field, so the same request that fails as HTTP/1.1 is
        // answered here.
        QTest::newRow("HTTP/1.0 without Host") << u"GET /velmora/api/entries HTTP/1.0\r\n"_s + auth + u"\r\n"_s << 200;
        QTest::newRow("two Host fields") << get + u"Host: a\r\nHost: b\r\n"_s + auth + u"\r\n"_s << 400;
        QTest::newRow("two Authorization fields")
            << get + u"Host: h\r\n"_s + auth + u"Authorization: Bearer 00\r\n\r\n"_s << 400;
        QTest::newRow("two Origin fields")
            << post + auth + u"Origin: https://velmora.test\r\nContent-Length: 2\r\n\r\n{}"_s << 400;
        // Two lengths are refused even when they agree.
        QTest::newRow("two Content-Length fields")
            << post + auth + u"Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}"_s << 400;
        QTest::newRow("folded header line") << get + u"Host: h\r\n"_s + auth + u"X-A: one\r\n two\r\n\r\n"_s << 400;
        // The lone line feed after the size is not taken for a line end. The rows after this one
        // try the same at the last chunk and after the chunk's data.
        QTest::newRow("chunk-size line ended by LF")
            << post + auth + u"Transfer-Encoding: chunked\r\n\r\n2\n{}"_s << 400;
        QTest::newRow("last chunk ended by LF") << post + auth + u"Transfer-Encoding: chunked\r\n\r\n0\n\n"_s << 400;
        QTest::newRow("chunk data not ended by CRLF")
            << post + auth + u"Transfer-Encoding: chunked\r\n\r\n2\r\n{}\n0\r\n\r\n"_s << 400;
        // A full URL as target is valid HTTP/1.1 and is answered like the plain path.
        QTest::newRow("absolute-form target")
            << u"GET https://velmora.test/velmora/api/entries HTTP/1.1\r\nHost: h\r\n"_s + auth + u"\r\n"_s << 200;
        QTest::newRow("authority-form target")
            << u"GET velmora.test:443 HTTP/1.1\r\nHost: h\r\n"_s + auth + u"\r\n"_s << 400;
        // 100 is the interim reply that invites the body. The test never sends one, so no entry
        // can come of it.
        QTest::newRow("expect 100-continue, signed in")
            << post + auth + u"Expect: 100-continue\r\nContent-Length: 2\r\n\r\n"_s << 100;
        // The session is judged before the body is asked for, so the first reply is the refusal
        // and not 100. The row after this one shows the same for an endpoint that does not exist.
        QTest::newRow("expect 100-continue, no session")
            << post + u"Authorization: Bearer 00\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n"_s << 401;
        QTest::newRow("expect 100-continue, unknown endpoint") << u"POST /velmora/api/nothing HTTP/1.1\r\nHost: h\r\n"_s
                + auth + u"Expect: 100-continue\r\nContent-Length: 2\r\n\r\n"_s
                                                               << 404;
    }
    void nonconformingRequestsAreRefused()
    {
        QFETCH(QString, request);
        QFETCH(int, status);
        auto client = open();
        QVERIFY(client);
        QVERIFY(client->send(request.replace(u"TOKEN"_s, q(m_token)).toStdString()));
        // Well within every deadline: nothing waits for more bytes.
        const auto reply = client->read(1s);
        QCOMPARE(reply.status, status);
        // After a request it could not read, the service cannot know where the next one starts, so
        // it has to close the connection.
        if (status == 400) {
            checkError(reply, 400, texts::unreadableRequest);
            QVERIFY(client->closedByServer(3s));
        }
        if (status == 401) {
            QVERIFY(client->closedByServer(3s)); // the body is never read
        }
        QCOMPARE(f.get("entries", m_token).json.size(), size_t(0));
    }

    // --- headers ---

    void headerLimits_data()
    {
        QTest::addColumn<int>("fields"); // besides the request's own four
        QTest::addColumn<int>("valueSize");
        QTest::addColumn<int>("status");
        // The request's own four are Host, Authorization, Origin and Accept: 96 + 4 = 100 fields
        // pass, and 97 + 4 = 101 do not.
        QTest::newRow("100 fields") << 96 << 8 << 200;
        QTest::newRow("101 fields") << 97 << 8 << 431;
        // One long field each, accepted at 15 KiB and refused at 17 KiB, so here the size of the
        // header decides and not the number of fields.
        QTest::newRow("15 KiB") << 1 << 15 * 1024 << 200;
        QTest::newRow("17 KiB") << 1 << 17 * 1024 << 431;
        // About 21 MB of header, far past both limits. The refusal has to reach the client
        // although so much of the request is of no use to the service.
        QTest::newRow("400,000 fields") << 400000 << 40 << 431;
    }
    void headerLimits()
    {
        QFETCH(int, fields);
        QFETCH(int, valueSize);
        QFETCH(int, status);
        std::string extra;
        for (int i = 0; i < fields; ++i) {
            extra += "X-F" + std::to_string(i) + ": " + std::string(size_t(valueSize), 'v') + "\r\n";
        }
        auto client = open();
        QVERIFY(client);
        const auto reply = client->exchange(head("GET", "/velmora/api/entries", "Accept: */*\r\n" + extra + "\r\n"));
        QCOMPARE(reply.status, status);
        if (status == 431) {
            checkError(reply, 431, texts::headerTooLarge);
        }
    }

    // --- connections ---

    void slowConnectionsDoNotHoldOthers_data()
    {
        QTest::addColumn<QString>("mode");
        for (const char *mode : { "bare TCP", "idle TLS", "trickled header", "short body" }) {
            QTest::newRow(mode) << QString::fromLatin1(mode);
        }
    }
    void slowConnectionsDoNotHoldOthers()
    {
        QFETCH(QString, mode);
        std::vector<std::unique_ptr<RawTlsClient>> held;
        // Also below the cap of 40 per address, so that the held connections and the request after
        // them are all admitted.
        for (int i = 0; i < 32; ++i) { // far past the I/O threads and the workers
            held.push_back(slow(mode));
            QVERIFY(held.back());
        }
        QElapsedTimer clock;
        clock.start();
        const HttpReply reply = f.get("entries", m_token);
        QCOMPARE(reply.status, 200);
        // One second is a third of the deadline, so a request that had to wait for the held
        // connections to time out would normally miss it.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(u"%1 ms"_s.arg(clock.elapsed())));
    }

    void deadlinesEndSlowConnections_data()
    {
        QTest::addColumn<QString>("mode");
        for (const char *mode : { "bare TCP", "idle TLS", "trickled header", "short body", "idle keep-alive" }) {
            QTest::newRow(mode) << QString::fromLatin1(mode);
        }
    }
    // Checks both sides of the deadline: the connection must end within three times its length,
    // and it must not end much too early.
    void deadlinesEndSlowConnections()
    {
        QFETCH(QString, mode);
        std::unique_ptr<RawTlsClient> client;
        // slow() has no such mode. The reply is read first, so the connection is idle between two
        // requests and not before its first.
        if (mode == u"idle keep-alive") {
            client = open();
            QVERIFY(client);
            QVERIFY(client->send(head("GET", "/velmora/api/entries", "\r\n")));
            QCOMPARE(client->read().status, 200);
        } else {
            client = slow(mode);
        }
        QVERIFY(client);
        QElapsedTimer clock;
        clock.start();
        // One byte every 300 ms keeps every single read short: only a deadline
        // over the whole phase ends the connection.
        const bool trickling = mode == u"trickled header" || mode == u"short body";
        bool closed = false;
        // Three times the deadline, 9000 ms, leaves room for a busy machine.
        while (!closed && clock.elapsed() < 3 * deadline / 1ms) {
            if (trickling) {
                // At one byte every 300 ms at most about 30 bytes go out in 9 s. The body still
                // lacks 93, so it cannot become complete and end the wait in that way.
                client->send(mode == u"short body" ? "1" : "X");
            }
            // Waiting for the close is also what paces the loop.
            closed = client->closedByServer(300ms);
        }
        QVERIFY2(closed, qPrintable(u"still open after %1 ms"_s.arg(clock.elapsed())));
        // The phase began a little before the clock was started, so 1000 ms are allowed for that:
        // with a deadline of 3 s the close may not come before 2000 ms.
        QVERIFY(clock.elapsed() >= deadline / 1ms - 1000);
    }

    // Sign-ins with new names and wrong passwords from many addresses, each
    // a password hash, while a signed-in client reads the list: its requests
    // never wait in line behind the hashes.
    void signInFloodDoesNotHoldUpSignedInRequests()
    {
        constexpr int flooders = 16; // twice the workers
        constexpr int gets = 10;
        std::atomic<bool> flooding { true };
        std::atomic<int> hashed { 0 }; // sign-ins answered 401: a hash each
        std::vector<std::thread> threads;
        for (int i = 0; i < flooders; ++i) {
            threads.emplace_back([&, i] {
                const std::string from = "127.0.1." + std::to_string(i + 1);
                for (int n = 0; flooding; ++n) {
                    RawTlsClient client;
                    if (!client.connect(f.port(), from) || !client.handshake(verified())) {
                        continue;
                    }
                    // Thread number and counter make a name that is not repeated, such as
                    // flood3x7.
                    const std::string body = Json {
                        { "username", "flood" + std::to_string(i) + "x" + std::to_string(n) },
                        { "password", "not the password" }
                    }.dump();
                    const auto reply
                        = client.exchange(head("POST", "/velmora/api/login",
                                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body),
                            60s);
                    // Adds 1 for a 401 and 0 for anything else, so sign-ins refused without a hash
                    // or cut off do not count.
                    hashed += reply.status == 401;
                }
            });
        }
        // Measuring starts after 8 hashes. Before that the requests might be answered on an idle
        // service and prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(hashed >= flooders / 2, 120000); // the flood is under way
        std::vector<int> hashesPerGet;
        int answered = 0;
        for (int i = 0; i < gets; ++i) {
            const int before = hashed;
            answered += f.get("entries", m_token).status == 200;
            // The hashes that finished while this one GET was under way. Counting them instead of
            // taking the time keeps the result independent of the machine's speed.
            hashesPerGet.push_back(hashed - before);
        }
        // The flag has to be cleared before the joins, or the threads would never leave their
        // loops. The joins come before the checks below, because a failed check returns at once
        // and destroying a thread that is not joined ends the process.
        flooding = false;
        for (std::thread &t : threads) {
            t.join();
        }
        QCOMPARE(answered, gets);
        // Queued behind the sign-ins, a GET would wait for about as many
        // hashes as there are workers; beside them, for none.
        std::sort(hashesPerGet.begin(), hashesPerGet.end());
        // The sixth of ten sorted values. Taking the median lets a few unlucky requests pass
        // without failing the test.
        const int median = hashesPerGet[gets / 2];
        QVERIFY2(median <= 2, qPrintable(u"%1 hashes done while a GET waited (median)"_s.arg(median)));
    }

    void connectionsAreCappedPerAddressAndOverall()
    {
        const auto limits = suiteLimits();
        std::vector<std::unique_ptr<RawTlsClient>> held;
        // Connections that never start TLS are enough to fill the cap of 40 for one address.
        for (size_t i = 0; i < limits.maxConnectionsPerAddress; ++i) {
            held.push_back(slow(u"bare TCP"_s, "127.0.0.5"));
            QVERIFY(held.back());
        }
        // The connection succeeds at first even over the cap, as the system completes it before
        // the service sees it. The refusal shows as a close soon afterwards.
        auto over = slow(u"bare TCP"_s, "127.0.0.5");
        QVERIFY(over);
        QVERIFY2(over->closedByServer(1s), "a connection over the per-address cap was kept");
        // Other addresses are still served, up to the overall cap.
        QVERIFY(open("127.0.0.6"));
        // 40 are held already, so 20 from another address bring the total to 60. The client
        // checked just before was not kept and takes no place.
        for (size_t i = held.size(); i < limits.maxConnections; ++i) {
            held.push_back(slow(u"bare TCP"_s, "127.0.0.7"));
            QVERIFY(held.back());
        }
        QTest::qWait(200); // the last ones accepted
        // At the overall cap, a new connection takes the slot of the oldest
        // one that has not finished its handshake.
        over = slow(u"bare TCP"_s, "127.0.0.8");
        QVERIFY(over);
        // The first one held is the oldest, so it is the one that has to make room.
        QVERIFY2(held.front()->closedByServer(2s), "the oldest connection in its handshake was kept");
        QVERIFY2(!over->closedByServer(300ms), "a new connection was refused while older ones could make room");
        held.clear();
        // The service needs a moment to notice the closed connections, so the address is tried
        // again until it is served.
        QTRY_VERIFY_WITH_TIMEOUT(open("127.0.0.5") != nullptr, 5000);
    }

    // Many addresses open plain TCP connections that never start TLS, far
    // more than the connection cap, and reopen them when closed; meanwhile a
    // client makes GETs, each on a new connection: none is refused.
    void preHandshakeFloodDoesNotCrowdOutClients()
    {
        // The tight handshake caps would get in the way of other tests, so they apply to a server
        // of this test's own.
        http::HttpLimits limits = suiteLimits();
        limits.maxHandshakes = 16;
        limits.maxHandshakesPerAddress = 8;
        HttpsServer server(f.service(), f.dir().filePath(u"server.pem"_s).toStdString(),
            f.dir().filePath(u"server-key.pem"_s).toStdString(), limits);
        // Port 0 lets the system choose a free port, and bind() gives the one it chose.
        const int port = server.bind("127.0.0.1", 0);
        QVERIFY(port > 0);
        // run() does not return until the server is stopped, so it gets a thread of its own.
        // waitUntilReady() then holds the test back until connections can be served.
        std::thread runner([&] { server.run(); });
        server.waitUntilReady();
        constexpr int addresses = 12;
        constexpr int perAddress = 8; // 96 in all, past the cap of 60
        std::vector<std::unique_ptr<RawTlsClient>> flood;
        auto reopen = [&] {
            // The first call makes 96 empty places and later calls leave the size alone.
            flood.resize(addresses * perAddress);
            for (size_t i = 0; i < flood.size(); ++i) {
                // Only places never filled or closed by the server are opened again, which keeps
                // up the pressure between the GETs.
                if (!flood[i] || flood[i]->closedByServer(0ms)) {
                    flood[i] = std::make_unique<RawTlsClient>();
                    // Going round the 12 addresses gives each of them 8 connections, no more than
                    // the cap per address, so it is the overall cap that is put under pressure.
                    flood[i]->connect(port, "127.0.3." + std::to_string(1 + i % addresses));
                }
            }
        };
        constexpr int gets = 8;
        int answered = 0;
        for (int i = 0; i < gets; ++i) {
            reopen();
            QTest::qWait(50); // the flood accepted before the client comes
            RawTlsClient client;
            if (client.connect(port) && client.handshake(verified())) {
                // Successes are counted and judged only after the server has stopped, because a
                // failed check here would return with the runner thread still going.
                answered += client.exchange(head("GET", "/velmora/api/entries", "\r\n"), 30s).status == 200;
            }
        }
        flood.clear();
        server.stop();
        runner.join();
        QCOMPARE(answered, gets);
    }

    // Readers that ask for the list and then stop reading, with a change
    // before each: what each reply holds of its own stays small, as the
    // replies share the list's unchanged parts; past the cap on list replies
    // the oldest are closed; the memory comes back once they are gone.
    void slowReadersDoNotPinCopiesOfTheList()
    {
        constexpr int bookSize = 20000;
        constexpr int readers = 40; // past the suite's cap of 32 list replies
        // 40 readers against a cap of 32 replies: the 8 oldest are expected to be closed.
        constexpr int shed = readers - 32;
        // Both ends of a TLS connection take about 180 KiB here; a copy of the
        // list's index alone would take 312 KiB.
        constexpr long perReaderKiB = 400;
        constexpr long leftOverKiB = 4096;
        // The entries go straight into the store, since making 20000 of them by requests would
        // take far longer.
        seedBulkEntries(f.store(), QDate::currentDate(), bookSize);
        // The entries in a list reply, counted without parsing it, so that this
        // process's own memory stays as it was.
        auto listed = [](const RawTlsClient::Reply &reply) {
            // Only a complete reply counts. One cut off amid the list lacks the closing bracket
            // and gives 0, and so does any status other than 200.
            const std::string &body = reply.body;
            if (reply.status != 200 || !body.starts_with("[{\"id\":") || !body.ends_with("}]")) {
                return size_t(0);
            }
            size_t n = 0;
            // Each entry is counted by the start of its object. The step past the last match keeps
            // find() from returning the same one again.
            for (size_t at = 0; (at = body.find("{\"id\":", at)) != std::string::npos; ++at) {
                ++n;
            }
            return n;
        };
        {
            // One reader first, so what every connection needs anyway is in use.
            auto warm = open("127.0.4.1");
            QVERIFY(warm && warm->send(head("GET", "/velmora/api/entries", "\r\n")));
            QCOMPARE(listed(warm->read(30s)), size_t(bookSize));
        }
        // Taken after the first reader has been served, so memory needed once for the list and for
        // connections is not charged to the slow readers.
        const long before = residentKiB();
        std::vector<std::unique_ptr<RawTlsClient>> held;
        for (int i = 0; i < readers; ++i) {
            // The change gives each reader a list of its own length: reader 0 asks when there are
            // 20001 entries and reader 39 when there are 20040.
            f.createEntry(m_token); // the book changes before each request
            // Four addresses with 10 readers each stay below the connection caps, so only the cap
            // on list replies can close a reader.
            auto client = open("127.0.4." + std::to_string(1 + i % 4));
            QVERIFY(client);
            QVERIFY(client->send(head("GET", "/velmora/api/entries", "\r\n")));
            // Once the reply has begun, the reader takes no more of it, and the service is left
            // holding the rest.
            QVERIFY2(client->readAtLeast(1024, 30s), "the reply did not begin");
            held.push_back(std::move(client));
        }
        // Measured before any reader goes on reading, while the unfinished replies are still held.
        const long during = residentKiB();
        // The oldest were cut off amid their reply; every other reader gets
        // the list as it was when it asked.
        for (int i = 0; i < readers; ++i) {
            const auto reply = held[size_t(i)]->read(30s);
            // Reader 8 is the first to get its list, with 20000 + 8 + 1 = 20009 entries. A later
            // count would mean that the reply did not keep to the state at the time of the
            // request.
            QCOMPARE(listed(reply), i < shed ? size_t(0) : size_t(bookSize + i + 1));
            QCOMPARE(reply.status, i < shed ? 0 : 200);
        }
        held.clear();
        // The service has let go of them when a new reader is answered in full.
        auto after = open("127.0.4.1");
        QVERIFY(after && after->send(head("GET", "/velmora/api/entries", "\r\n")));
        QCOMPARE(listed(after->read(30s)), size_t(bookSize + readers));
        // This connection has to go as well before the memory is measured, or it would count as
        // left over.
        after.reset();
        // The average over all 40 readers, the 8 closed ones included.
        const long grown = (during - before) / readers;
        qInfo("resident: %ld KiB before, %ld KiB with %d slow readers (%ld KiB each), %ld KiB after they closed",
            before, during, readers, grown, residentKiB());
        // Skipped only here, so the checks of the replies themselves still run under the
        // sanitizer.
        if (addressSanitizer) {
            QSKIP("the sanitizer keeps freed memory in quarantine: resident memory says nothing here");
        }
        QVERIFY2(grown < perReaderKiB, qPrintable(u"%1 KiB per slow reader"_s.arg(grown)));
        // Memory is given back some time after the connections close, so the value is read again
        // for up to 10 s. 4 MiB above the start are tolerated.
        QTRY_VERIFY2_WITH_TIMEOUT(residentKiB() < before + leftOverKiB,
            qPrintable(u"%1 KiB left after the readers closed"_s.arg(residentKiB() - before)), 10000);
    }

    // Three requests go out in one piece before any reply is read. Their expected statuses differ
    // enough to show the order: the unknown endpoint's 404 has to come between the two 200s, and
    // the logout must not take effect before the list is answered.
    void pipelinedRequestsAreAnsweredInOrder()
    {
        auto client = open();
        QVERIFY(client);
        QVERIFY(client->send(head("GET", "/velmora/api/entries", "\r\n") + head("GET", "/velmora/api/ledger", "\r\n")
            + head("POST", "/velmora/api/logout", "Content-Length: 0\r\n\r\n")));
        QCOMPARE(client->read().status, 200);
        QCOMPARE(client->read().status, 404);
        QCOMPARE(client->read().status, 200);
        // The same connection goes on serving; the session has ended.
        QVERIFY(client->send(head("GET", "/velmora/api/entries", "\r\n")));
        QCOMPARE(client->read().status, 401);
    }

    // --- TLS ---

    void tlsVersionsAndSuites_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("ciphers");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("TLS 1.3") << int(TLS1_3_VERSION) << QString() << true;
        // The accepted TLS 1.2 suites agree their key with ECDHE and sign with an ECDSA
        // certificate. The refused ones below lack an authenticated cipher mode or the ephemeral
        // key exchange.
        QTest::newRow("TLS 1.2 AES-GCM") << int(TLS1_2_VERSION) << u"ECDHE-ECDSA-AES128-GCM-SHA256"_s << true;
        QTest::newRow("TLS 1.2 ChaCha20") << int(TLS1_2_VERSION) << u"ECDHE-ECDSA-CHACHA20-POLY1305"_s << true;
        QTest::newRow("TLS 1.2 CBC") << int(TLS1_2_VERSION) << u"ECDHE-ECDSA-AES128-SHA256:ECDHE-ECDSA-AES128-SHA"_s
                                     << false;
        QTest::newRow("TLS 1.2 without forward secrecy") << int(TLS1_2_VERSION) << u"AES128-GCM-SHA256"_s << false;
        QTest::newRow("TLS 1.1") << int(TLS1_1_VERSION) << u"ALL"_s << false;
        QTest::newRow("TLS 1.0") << int(TLS1_VERSION) << u"ALL"_s << false;
    }
    void tlsVersionsAndSuites()
    {
        QFETCH(int, version);
        QFETCH(QString, ciphers);
        QFETCH(bool, accepted);
        RawTlsClient client;
        QVERIFY(client.connect(f.port()));
        RawTlsClient::Tls tls = verified();
        // Setting both ends pins the client to a single version, so it cannot settle on another
        // one and hide a refusal.
        tls.minVersion = tls.maxVersion = version;
        tls.ciphers = ciphers.toStdString();
        QCOMPARE(client.handshake(tls), accepted);
        if (accepted) {
            // A finished handshake is followed by a real request, to show that the connection also
            // carries data.
            QVERIFY(client.send(head("GET", "/velmora/api/entries", "\r\n")));
            QCOMPARE(client.read().status, 200);
        }
    }

    void serverOrderOfSuitesIsKept()
    {
        RawTlsClient client;
        QVERIFY(client.connect(f.port()));
        RawTlsClient::Tls tls = verified();
        // The cipher list governs TLS 1.2 and older; the suites of TLS 1.3 are set separately.
        // Without this bound the two sides would agree on TLS 1.3 and the list would have no say.
        tls.maxVersion = TLS1_2_VERSION;
        tls.ciphers = "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-AES128-GCM-SHA256";
        QVERIFY(client.handshake(tls));
        // The client names this suite last, so its selection shows that the server's preference
        // decides.
        QCOMPARE(q(client.cipher()), u"ECDHE-ECDSA-AES128-GCM-SHA256"_s);
    }

    void certificateReloadKeepsOpenConnections()
    {
        auto before = open();
        QVERIFY(before);
        // Kept so that the fingerprint after the reload can be shown to differ, which proves that
        // the new certificate is the one in use.
        const std::string oldCertificate = before->certificateFingerprint();
        // A renewed certificate from the same authority.
        QVERIFY(QFile::remove(f.dir().filePath(u"server.pem"_s)));
        QVERIFY(QFile::remove(f.dir().filePath(u"server-key.pem"_s)));
        QProcess certs;
        // The path of the tool comes from the build as a string macro. It writes a new pair into
        // the fixture's directory.
        certs.start(QStringLiteral(VELMORA_MAKE_CERTS), { f.dir().path() });
        QVERIFY(certs.waitForFinished(60000) && certs.exitCode() == 0);
        // An empty string means that the reload succeeded; otherwise the reason is returned.
        QCOMPARE(q(f.server().reloadCertificate()), QString());

        auto after = open();
        // open() checks against the authority's file, so this handshake also shows that the
        // renewed certificate is accepted under it.
        QVERIFY(after);
        QVERIFY(after->certificateFingerprint() != oldCertificate);
        // The connection opened before the reload must still be served; only new ones get the new
        // certificate.
        QVERIFY(before->send(head("GET", "/velmora/api/entries", "\r\n")));
        QCOMPARE(before->read().status, 200);

        // A broken key is refused and the renewed pair stays in use.
        const QString key = f.dir().filePath(u"server-key.pem"_s);
        QFile file(key);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Kept in memory so that the key can be put back at the end.
        const QByteArray good = file.readAll();
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a key");
        file.close();
        // A non-empty result is the refusal. The next connection then has to show the renewed
        // certificate, not a missing one and not the first.
        QVERIFY(!f.server().reloadCertificate().empty());
        auto still = open();
        QVERIFY(still);
        QCOMPARE(still->certificateFingerprint(), after->certificateFingerprint());
        // The tests below build their own servers from these files, so the broken key must not
        // stay in place.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(good);
        file.close();
    }

    // --- the listening socket ---

    void secondListenerOnThePortIsRefused()
    {
        HttpsServer second(f.service(), f.dir().filePath(u"server.pem"_s).toStdString(),
            f.dir().filePath(u"server-key.pem"_s).toStdString());
        // bind() reports failure as -1 and leaves the reason in bindError(). Sharing the port
        // quietly would split the clients between two servers.
        QCOMPARE(second.bind("127.0.0.1", f.port()), -1);
        QVERIFY2(second.bindError().find("in use") != std::string::npos, second.bindError().c_str());
    }

    void stopAnswersRequestsInFlight()
    {
        HttpsServer server(f.service(), f.dir().filePath(u"server.pem"_s).toStdString(),
            f.dir().filePath(u"server-key.pem"_s).toStdString());
        const int port = server.bind("127.0.0.1", 0);
        QVERIFY(port > 0);
        std::thread runner([&] { server.run(); });
        server.waitUntilReady();
        const std::string body = ServiceFixture::newEntry().dump();
        // One connection is in the middle of a request when the server stops and the other has
        // sent none. The two have to be treated differently.
        RawTlsClient inFlight;
        RawTlsClient waiting;
        QVERIFY(inFlight.connect(port) && inFlight.handshake(verified()));
        QVERIFY(waiting.connect(port) && waiting.handshake(verified()));
        // The service asks for the body once it has read the head: from then
        // on the body is being read when the stop comes.
        QVERIFY(inFlight.send(head("POST", "/velmora/api/entries",
            "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n")));
        // The interim reply is the signal that the service has reached the body, so the test needs
        // no guess at the timing.
        QCOMPARE(inFlight.read(30s).status, 100);
        QVERIFY(inFlight.send(body.substr(0, 10)));
        // stop() must not wait for open requests, because the rest of the body is sent by this
        // same thread afterwards.
        server.stop();
        QVERIFY2(waiting.closedByServer(2s), "a connection without a request was kept at the stop");
        QVERIFY(inFlight.send(body.substr(10)));
        const auto reply = inFlight.read();
        QCOMPARE(reply.status, 201);
        // The reply tells the client not to send anything more on this connection, which the stop
        // is about to end.
        QCOMPARE(q(reply.header("connection")), u"close"_s);
        // run() returns once the last request is done. Joining before the list is read means that
        // the entry was stored by a server that has finished.
        runner.join();
        QCOMPARE(f.get("entries", m_token).json.size(), size_t(1));
    }

    void restartIsNotHeldUpByClosedConnections()
    {
        const std::string cert = f.dir().filePath(u"server.pem"_s).toStdString();
        const std::string key = f.dir().filePath(u"server-key.pem"_s).toStdString();
        // Declared outside the block, because the port has to outlive the first server so that the
        // second can ask for the same one.
        int port = 0;
        {
            HttpsServer first(f.service(), cert, key);
            port = first.bind("127.0.0.1", 0);
            QVERIFY(port > 0);
            std::thread runner([&] { first.run(); });
            first.waitUntilReady();
            RawTlsClient client;
            QVERIFY(client.connect(port) && client.handshake(verified()));
            QVERIFY(client.send(head("GET", "/velmora/api/entries", "\r\n")));
            // The reply is read and the connection then left open, so that it is the server's side
            // that closes it at the stop.
            QCOMPARE(client.read().status, 200);
            first.stop(); // closes the kept-alive connection first: TIME_WAIT is on this side
            runner.join();
            QVERIFY(client.closedByServer(1s));
        }
        HttpsServer again(f.service(), cert, key);
        // While a closed connection lingers in TIME_WAIT, the system refuses its port to a plain
        // bind, which would keep a restarted service off its port for a while. Getting the same
        // number back shows that this does not happen.
        QCOMPARE(again.bind("127.0.0.1", port), port);
    }
};

// Needs no display either, since it runs on a QCoreApplication.
QTEST_GUILESS_MAIN(HttpLimitsTest)
#include "tst_httplimits.moc"
