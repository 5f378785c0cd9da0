// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// velmora-server as operators run it: its command line, no acknowledged
// write lost when the process is killed with SIGKILL in the middle of a stream
// of writes, and a renewed certificate taken on SIGHUP.
#include "RawTlsClient.h"
#include "auth/Secrets.h"
#include "store/Statements.h"
#include "store/Store.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char *origin = "https://localhost:8443";

// Binding to port 0 makes the kernel pick an unused port, and getsockname reads back which one it
// was. The socket is closed before the number is returned, because the server has to bind that
// port itself.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port stays 0, the value that asks the kernel for a port of its choice.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // An in-out argument: getsockname reads the room available from it and writes back the size it
    // used.
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(s);
    // The port comes in network byte order. The bytes 0x1F 0x90, for example, become 8080 whatever
    // the byte order of the machine.
    return ntohs(address.sin_port);
}

} // namespace

// initTestCase makes the certificates, the port and the book that the tests share. Each test that
// serves runs its own process on that same port, so one server has to be gone before the next can
// listen. When a check fails midway, the destructor of the local QProcess kills the server and
// waits for its end.
class ServerDurabilityTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_port = 0;
    // The book start() serves when it is given no other: a SQLite file in m_dir, or what
    // VELMORA_TEST_DB names.
    QString m_db;

    // A new client for each call, so a request made after a restart cannot lean on a connection to
    // the process that was killed.
    std::unique_ptr<httplib::SSLClient> client()
    {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", m_port);
        // The authority made in m_dir. It also covers the server of the reload test, whose
        // directories hold copies of the same ca.pem and ca-key.pem.
        c->set_ca_cert_path(m_dir.filePath(u"ca.pem"_s).toStdString().c_str());
        c->enable_server_certificate_verification(true);
        c->set_connection_timeout(5, 0);
        return c;
    }
    // The result is empty when no answer came, so callers test it before they read a status. An
    // empty token sends no Authorization header, as login needs.
    httplib::Result post(const std::string &endpoint, const Json &body, const std::string &token = {})
    {
        httplib::Headers headers = { { "Origin", origin } };
        if (!token.empty()) {
            headers.emplace("Authorization", "Bearer " + token);
        }
        return client()->Post(("/velmora/api/" + endpoint).c_str(), headers, body.dump(), "application/json");
    }

    // Starts the service and waits until it answers.
    bool start(QProcess &server, const QStringList &extra = {}, const QString &db = {}, const QString &tlsDir = {})
    {
        // An empty tlsDir means m_dir, where initTestCase had the first pair made.
        const QDir tls(tlsDir.isEmpty() ? m_dir.path() : tlsDir);
        // The server's error output goes straight to the output of the test run, so it cannot be
        // read back from the QProcess. A test that checks that text has to start its server
        // without this helper.
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral(VELMORA_SERVER),
            QStringList { u"--listen"_s, u"127.0.0.1:%1"_s.arg(m_port), u"--cert"_s, tls.filePath(u"server.pem"_s),
                u"--key"_s, tls.filePath(u"server-key.pem"_s), u"--origin"_s, QString::fromLatin1(origin), u"--db"_s,
                db.isEmpty() ? m_db : db }
                + extra);
        // This only tells that the process was launched; whether it listens yet is found out by
        // the loop below.
        if (!server.waitForStarted()) {
            return false;
        }
        // At most 500 rounds with 20 ms of sleep, so about 10 seconds of waiting besides the time
        // the requests take.
        for (int i = 0; i < 500; ++i) {
            // Any HTTP answer will do, even the 401 a request without a token gets, because the
            // result is true as soon as a response arrived.
            if (client()->Get("/velmora/api/entries")) {
                return true;
            }
            // A server that gave up, over its arguments or its certificate for instance, ends the
            // wait now and not after all the rounds.
            if (server.state() != QProcess::Running) {
                return false;
            }
            QThread::msleep(20);
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(velmora::secrets::initialise());
        // Writers keep sending to the killed service.
        ::signal(SIGPIPE, SIG_IGN);
        QProcess certs;
        certs.start(QStringLiteral(VELMORA_MAKE_CERTS), { m_dir.path() });
        QVERIFY(certs.waitForFinished(60000) && certs.exitCode() == 0);
        m_port = freePort();
        const QString db = qEnvironmentVariable("VELMORA_TEST_DB", u"sqlite"_s);
        // The word "sqlite" stands for a new file in m_dir; another value is taken as a complete
        // book spec and used as it is.
        m_db = db == u"sqlite" ? u"sqlite:"_s + m_dir.filePath(u"book.sqlite"_s) : db;
        if (db != u"sqlite") {
            // A PostgreSQL book outlives the run: start it without the
            // accounts of an earlier one, so that the administrator is made anew.
            velmora::Store store(m_db);
            // Before the deletes, so that the tables exist even in a database nobody has used yet.
            store.migrate();
            store.write([](QSqlDatabase &book) {
                // Sessions carry the id of an account, so they go before the accounts do.
                velmora::sql(book, u"DELETE FROM sessions"_s);
                velmora::sql(book, u"DELETE FROM entries"_s);
                velmora::sql(book, u"DELETE FROM accounts"_s);
            });
        }
    }

    void helpDescribesEveryOption()
    {
        QProcess help;
        help.start(QStringLiteral(VELMORA_SERVER), { u"--help"_s });
        QVERIFY(help.waitForFinished());
        QCOMPARE(help.exitCode(), 0);
        const QString text = QString::fromUtf8(help.readAllStandardOutput());
        // Each text has to appear in the help word for word, placeholder included. The option is
        // also the failure message, which tells which one is missing.
        for (const char *option : { "--listen HOST:PORT", "--cert FILE", "--key FILE", "--origin", "--db sqlite:PATH",
                 "postgresql://", "--bootstrap-admin NAME", "--bootstrap-password-file FILE" }) {
            QVERIFY2(text.contains(QString::fromLatin1(option)), option);
        }
    }

    void badCommandLinesAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Lacks --origin, so it is a bad command line as it stands and serves as the first row.
        // The other rows add an origin, so that their own mistake is what is left to refuse.
        const QStringList base = { u"--listen"_s, u"127.0.0.1:1"_s, u"--cert"_s, u"c"_s, u"--key"_s, u"k"_s };
        QTest::newRow("no origin") << base;
        QTest::newRow("origin with path") << base + QStringList { u"--origin"_s, u"https://localhost:8443/x"_s };
        QTest::newRow("plain http origin") << base + QStringList { u"--origin"_s, u"http://localhost"_s };
        QTest::newRow("admin without password file")
            << base + QStringList { u"--origin"_s, u"https://localhost"_s, u"--bootstrap-admin"_s, u"boss"_s };
        QTest::newRow("unknown option") << base + QStringList { u"--origin"_s, u"https://localhost"_s, u"--fast"_s };
    }
    void badCommandLinesAreRefused()
    {
        QFETCH(QStringList, arguments);
        QProcess server;
        server.start(QStringLiteral(VELMORA_SERVER), arguments);
        QVERIFY(server.waitForFinished());
        // Code 2 sets a bad command line apart from a backup or restore that was understood and
        // refused, which ends with 1.
        QCOMPARE(server.exitCode(), 2);
    }

    // A closed day changed below the service is reported at start, and the
    // service serves on, saying so on its health check.
    void startReportsClosedDaysOffTheirSeal()
    {
        // A book of its own, since the rows written here would make the seals of the shared book
        // fail as well.
        const QString spec = u"sqlite:"_s + m_dir.filePath(u"sealed.sqlite"_s);
        {
            velmora::Store book(spec);
            book.migrate();
            book.write([](QSqlDatabase &db) {
                using velmora::sql;
                // The entry's day, 2024-03-05, lies within the days closed through 2024-03-31
                // below. It counts 5000 of income where the seal says 4000, and that difference is
                // what the service must find.
                sql(db,
                    u"INSERT INTO entries (version, day, kind, title, notes, amount, status, author, "
                    u"rejection_reason, created_at, updated_at, updated_by) VALUES (1, '2024-03-05', 'income', "
                    u"'চাঁদা', '', 5000, 'approved', 'boss', '', 0, 0, 'boss')"_s);
                // Goes in before the close, which takes max(seq) of the trail as its trail_seq.
                sql(db, u"INSERT INTO trail (at, actor, action) VALUES (0, 'boss', 'close')"_s);
                // The seal as the close kept it, before the amount was changed by hand to 5000.
                sql(db,
                    u"INSERT INTO closes (action, day, actor, at, entry_count, income, expense, balance, reason, "
                    u"trail_seq) VALUES ('close', '2024-03-31', 'boss', 0, 1, 4000, 0, 4000, '', "
                    u"(SELECT max(seq) FROM trail))"_s);
            });
        }
        // Started directly and not through start(), which would forward the error output this test
        // wants to read.
        QProcess server;
        server.start(QStringLiteral(VELMORA_SERVER),
            { u"--listen"_s, u"127.0.0.1:%1"_s.arg(m_port), u"--cert"_s, m_dir.filePath(u"server.pem"_s), u"--key"_s,
                m_dir.filePath(u"server-key.pem"_s), u"--origin"_s, QString::fromLatin1(origin), u"--db"_s, spec });
        QVERIFY(server.waitForStarted());
        int status = 0;
        std::string body;
        // Status 0 means that no answer has come yet; the first answer of any status ends the
        // loop.
        for (int i = 0; i < 500 && status == 0; ++i) {
            QVERIFY2(server.state() == QProcess::Running, server.readAllStandardError().constData());
            if (auto health = client()->Get("/velmora/health")) {
                status = health->status;
                body = health->body;
            } else {
                QThread::msleep(20);
            }
        }
        // Broken seals are told in the body and leave the status at 200, since the book itself
        // still answers.
        QCOMPARE(status, 200);
        QCOMPARE(QString::fromStdString(body), u"{\"ok\":true,\"seals_intact\":false}"_s);
        server.terminate();
        QVERIFY(server.waitForFinished());
        QCOMPARE(server.exitCode(), 0);
        const QString log = QString::fromUtf8(server.readAllStandardError());
        QVERIFY2(log.contains(u"the closed days no longer match their seals"_s), qPrintable(log));
    }

    // Four writers record the title of every write answered with 201, the server is killed under
    // them, and a second server on the same book must list each recorded title. The comparison
    // goes one way only: a write may be stored while its answer was lost in the kill, so more
    // titles stored than acknowledged is no error.
    void killedServiceLosesNoAcknowledgedWrite()
    {
        QFile passwordFile(m_dir.filePath(u"boss-password"_s));
        QVERIFY(passwordFile.open(QIODevice::WriteOnly));
        // The newline ends the line and is no part of the password: the login below sends the text
        // without it.
        passwordFile.write("first temporary password\n");
        passwordFile.close();

        QProcess server;
        QVERIFY(start(
            server, { u"--bootstrap-admin"_s, u"boss"_s, u"--bootstrap-password-file"_s, passwordFile.fileName() }));

        // The bootstrapped administrator must replace the temporary password first.
        auto login = post("login", Json { { "username", "boss" }, { "password", "first temporary password" } });
        QVERIFY(login && login->status == 200);
        Json reply = Json::parse(login->body);
        QCOMPARE(reply["mustChangePassword"].get<bool>(), true);
        auto changed = post("change-password",
            Json { { "currentPassword", "first temporary password" }, { "newPassword", "the real password" } },
            reply["token"]);
        QVERIFY(changed && changed->status == 200);
        // The token for the writers comes from a new login with the real password.
        login = post("login", Json { { "username", "boss" }, { "password", "the real password" } });
        QVERIFY(login && login->status == 200);
        const std::string token = Json::parse(login->body)["token"];

        // Guards `acknowledged` while the writers run. After the joins the main thread reads it
        // without the lock.
        std::mutex mutex;
        std::set<std::string> acknowledged;
        std::atomic<bool> stop { false };
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w) {
            // `w` is copied because the loop goes on changing it. The rest is captured by
            // reference and outlives the threads, which are joined in this function.
            writers.emplace_back([&, w] {
                auto c = client();
                const httplib::Headers headers = { { "Origin", origin }, { "Authorization", "Bearer " + token } };
                for (int n = 0; !stop; ++n) {
                    // Writer and counter make each title unique, as in "durability 2-17", so a
                    // title alone is enough to find its write again.
                    const std::string title = "durability " + std::to_string(w) + "-" + std::to_string(n);
                    const Json body { { "day", "2024-03-05" }, { "kind", "expense" }, { "title", title },
                        { "notes", "" }, { "amount", "10.50" },
                        { "request_id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() } };
                    auto result = c->Post("/velmora/api/entries", headers, body.dump(), "application/json");
                    // The connection failed or was cut before an answer, so nobody was promised
                    // this write and it is not recorded, whether it was stored or not.
                    if (!result) {
                        return; // the service is gone
                    }
                    if (result->status == 201) {
                        std::lock_guard lock(mutex);
                        acknowledged.insert(title);
                    }
                }
            });
        }
        // Kill it while the writers are still sending.
        for (int i = 0; i < 3000; ++i) {
            {
                std::lock_guard lock(mutex);
                if (acknowledged.size() >= 400) {
                    break;
                }
            }
            QThread::msleep(10);
        }
        ::kill(pid_t(server.processId()), SIGKILL);
        // Waits until the process is really gone, which frees the port for the second server.
        server.waitForFinished();
        // Ends a writer that for some reason still gets answers; the others return on their first
        // failed request.
        stop = true;
        for (auto &t : writers) {
            t.join();
        }
        // Checked after the joins: a failed check returns from the function, and destroying a
        // thread that was not joined would end the whole test program.
        QVERIFY2(acknowledged.size() >= 400, "the writers did not get going");

        QProcess again;
        // No bootstrap options this time, as the administrator is already in the book.
        QVERIFY(start(again));
        // The token from before the kill has to work still, so the session must have been stored
        // too.
        auto list = client()->Get("/velmora/api/entries", { { "Authorization", "Bearer " + token } });
        QVERIFY(list && list->status == 200);
        std::set<std::string> stored;
        for (const Json &entry : Json::parse(list->body)) {
            stored.insert(entry["title"].get<std::string>());
        }
        std::size_t lost = 0;
        for (const std::string &title : acknowledged) {
            // Adds 1 for a title that is not stored and 0 for one that is.
            lost += stored.count(title) == 0;
        }
        qInfo("acknowledged %zu writes before SIGKILL, %zu stored, %zu lost", acknowledged.size(), stored.size(), lost);
        QCOMPARE(lost, std::size_t(0));

        // SIGTERM stops the service cleanly.
        ::kill(pid_t(again.processId()), SIGTERM);
        QVERIFY(again.waitForFinished(10000));
        // A process that dies of an unhandled signal is reported as CrashExit, so NormalExit shows
        // that SIGTERM was handled.
        QCOMPARE(again.exitStatus(), QProcess::NormalExit);
        QCOMPARE(again.exitCode(), 0);
    }

    void hangUpReloadsCertificateKeepingConnections()
    {
        // The service's own pair in `live`; a renewed pair from the same
        // authority waits in `renewed`, to be moved in as an operator would.
        const QDir live(m_dir.filePath(u"reload-live"_s));
        const QDir renewed(m_dir.filePath(u"reload-renewed"_s));
        for (const QDir &dir : { live, renewed }) {
            QVERIFY(QDir().mkpath(dir.path()));
            // The authority is copied in before the tool runs, so that both pairs are signed by it
            // and a client that trusts one ca.pem accepts either pair.
            for (const QString &name : { u"ca.pem"_s, u"ca-key.pem"_s }) {
                QVERIFY(QFile::copy(m_dir.filePath(name), dir.filePath(name)));
            }
            QProcess certs;
            certs.start(QStringLiteral(VELMORA_MAKE_CERTS), { dir.path() });
            QVERIFY(certs.waitForFinished(60000) && certs.exitCode() == 0);
        }

        QProcess server;
        QVERIFY(start(server, {}, u"sqlite:"_s + m_dir.filePath(u"reload.sqlite"_s), live.path()));
        const pid_t pid = pid_t(server.processId());
        RawTlsClient::Tls verified;
        verified.caFile = live.filePath(u"ca.pem"_s).toStdString();
        // Has no token, so 401 is the expected answer and enough to show that the connection
        // works. HTTP/1.1 keeps a connection open unless told otherwise, which lets `kept` send
        // this again later.
        const std::string request = "GET /velmora/api/entries HTTP/1.1\r\nHost: localhost\r\n\r\n";
        // Gives null when either the connection or the verified handshake fails, so one check by
        // the caller covers both.
        const auto connect = [&] {
            auto c = std::make_unique<RawTlsClient>();
            return c->connect(m_port) && c->handshake(verified) ? std::move(c) : nullptr;
        };

        auto kept = connect();
        QVERIFY(kept);
        QVERIFY(kept->send(request));
        QCOMPARE(kept->read().status, 401);
        const std::string oldCertificate = kept->certificateFingerprint();

        for (const QString &name : { u"server.pem"_s, u"server-key.pem"_s }) {
            // POSIX rename replaces an existing file in one step, where QFile::rename refuses when
            // the target exists.
            QVERIFY(::rename(QFile::encodeName(renewed.filePath(name)).constData(),
                        QFile::encodeName(live.filePath(name)).constData())
                == 0);
        }
        QCOMPARE(::kill(pid, SIGHUP), 0);
        // The signal is taken by a thread of its own: new connections get the
        // new pair shortly after.
        std::string newCertificate;
        // Up to 250 rounds of 20 ms, about 5 seconds. Each probe must complete a verified
        // handshake, so the server has to go on accepting connections during the reload.
        for (int i = 0; i < 250 && (newCertificate.empty() || newCertificate == oldCertificate); ++i) {
            QThread::msleep(20);
            auto fresh = connect();
            QVERIFY(fresh);
            newCertificate = fresh->certificateFingerprint();
        }
        QVERIFY(newCertificate != oldCertificate);
        // The connection opened before the reload goes on with its own.
        QVERIFY(kept->send(request));
        QCOMPARE(kept->read().status, 401);
        QCOMPARE(server.state(), QProcess::Running);

        // A key that cannot be used leaves the renewed pair in use.
        QFile key(live.filePath(u"server-key.pem"_s));
        // Overwrites only the key, so the directory now holds a good certificate beside a key that
        // does not parse.
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("not a key\n");
        key.close();
        QCOMPARE(::kill(pid, SIGHUP), 0);
        // A reload that fails changes nothing a client could wait for, so the test gives the
        // signal a fixed half second to be handled.
        QThread::msleep(500);
        QCOMPARE(server.state(), QProcess::Running);
        auto after = connect();
        QVERIFY(after);
        QCOMPARE(after->certificateFingerprint(), newCertificate);
        QVERIFY(kept->send(request));
        QCOMPARE(kept->read().status, 401);

        ::kill(pid, SIGTERM);
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(server.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(ServerDurabilityTest)
#include "tst_serverdurability.moc"
