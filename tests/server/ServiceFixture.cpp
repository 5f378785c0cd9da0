// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ServiceFixture.h"

#include "auth/Secrets.h"
#include "book/EntryRules.h"

#include <QDateTime>
#include <QProcess>
#include <QUuid>

#include <httplib.h>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace velmora;

// Runs the cash service for tests behind a real HTTPS server on a loopback port, in a thread of
// its own. start() must come first, and a text it returns other than an empty one says what
// failed. Tests then send requests through the helpers, or write to the store directly where a
// request would be slow or impossible. reset() brings the book and the fixed accounts back between
// tests, using the password hashes start() kept. stop() takes the parts down in the reverse order
// of their making, and SecondInstance puts another server on the same database.
QString ServiceFixture::start(const http::HttpLimits &limits)
{
    ::signal(SIGPIPE, SIG_IGN); // as velmora-server does
    if (!secrets::initialise()) {
        return u"libsodium cannot start"_s;
    }
    if (!m_dir.isValid()) {
        return u"no temporary directory"_s;
    }
    QProcess certs;
    certs.start(QStringLiteral(VELMORA_MAKE_CERTS), { m_dir.path() });
    // waitForFinished() is false after sixty seconds and also when the program could not be
    // started, so exitCode() is asked only of a program that ended.
    if (!certs.waitForFinished(60000) || certs.exitCode() != 0) {
        return u"cannot make test certificates: "_s + QString::fromLocal8Bit(certs.readAllStandardError());
    }
    const QString db = qEnvironmentVariable("VELMORA_TEST_DB", u"sqlite"_s);
    // Without VELMORA_TEST_DB the book is an SQLite file in the temporary directory; another value
    // than "sqlite" is handed to the store as it is.
    m_dbSpec = db == u"sqlite" ? u"sqlite:"_s + m_dir.filePath(u"book.sqlite"_s) : db;
    m_store = std::make_unique<Store>(m_dbSpec);
    m_store->migrate();
    CashService::Settings settings;
    settings.origin = origin;
    // The tests change the book by hand and ask the health check at once.
    settings.sealCheck = std::chrono::seconds(0);
    m_service = std::make_unique<CashService>(*m_store, settings);

    // The fixed accounts exist from the start; reset() brings them back to this state.
    m_store->write([](QSqlDatabase &db) {
        // A database named by the environment can outlast the run, so accounts of an earlier run
        // are removed before the same names are created. Sessions go first because their rows
        // refer to accounts.
        sql(db, u"DELETE FROM sessions"_s);
        sql(db, u"DELETE FROM accounts"_s);
    });
    m_service->createAccount(u"anika"_s, password, u"admin"_s, false);
    m_service->createAccount(u"karim"_s, password, u"accountant"_s, false);
    m_service->createAccount(u"rahim"_s, password, u"accountant"_s, false);
    // The one account created with true, in line with the must_change = 1 that reset() writes back
    // for it.
    m_service->createAccount(u"newbie"_s, password, u"accountant"_s, true);
    QSqlDatabase c = m_store->connection();
    QSqlQuery rows = sql(c, u"SELECT username, password_hash FROM accounts"_s);
    while (rows.next()) {
        // Keeping the stored hashes lets reset() undo a password change without hashing the
        // password again.
        m_hashes[rows.value(0).toString().toStdString()] = rows.value(1).toString().toStdString();
    }

    m_server = std::make_unique<HttpsServer>(*m_service, m_dir.filePath(u"server.pem"_s).toStdString(),
        m_dir.filePath(u"server-key.pem"_s).toStdString(), limits);
    // Port 0 lets the system choose a free port, so test programs running side by side do not
    // collide; bind() returns the one chosen.
    m_port = m_server->bind("127.0.0.1", 0);
    if (m_port <= 0) {
        return u"cannot bind a loopback port"_s;
    }
    m_thread = std::thread([this] { m_server->run(); });
    // Keeps a test from sending its first request before the new thread is serving.
    m_server->waitUntilReady();
    return {};
}

// The thread is joined before anything is freed, because it runs inside the server, and destroying
// a joinable std::thread would end the process. Server, service and store then go in that order,
// each having been built on the next. The checks let this run after a start() that returned before
// making these parts.
void ServiceFixture::stop()
{
    if (m_server) {
        m_server->stop();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_server.reset();
    m_service.reset();
    m_store.reset();
}

// Works in a single write. The trail and the closes are not emptied, so tests must not expect them
// to start out empty.
void ServiceFixture::reset()
{
    m_store->write([this](QSqlDatabase &db) {
        sql(db, u"DELETE FROM sessions"_s);
        sql(db, u"DELETE FROM entries"_s);
        sql(db, u"DELETE FROM budgets"_s);
        sql(db, u"DELETE FROM heads"_s);
        sql(db, u"DELETE FROM organisation"_s);
        sql(db, u"DELETE FROM accounts WHERE username_key NOT IN ('anika', 'karim', 'rahim', 'newbie')"_s);
        for (const auto &[name, hash] : m_hashes) {
            // Undoes what a test may have done to a fixed account: a changed password, a
            // deactivation, or newbie's must_change flag being cleared.
            sql(db, u"UPDATE accounts SET password_hash = ?, active = 1, must_change = ? WHERE username = ?"_s,
                { QString::fromStdString(hash), name == "newbie" ? 1 : 0, QString::fromStdString(name) });
        }
        // Counts up instead of returning to a fixed number, so a generation read before the reset
        // does not match afterwards.
        sql(db, u"UPDATE book_state SET generation = generation + 1 WHERE id = 1"_s);
        // The closes are append-only: a book closed by the last test is opened
        // fully again, as an administrator would, with its event in the trail.
        const QString closed = u"(SELECT day FROM closes ORDER BY id DESC LIMIT 1) IS NOT NULL"_s;
        // The newest close decides: with a day the book is closed, with NULL or no row at all it
        // is open and nothing is inserted. This insert must come before the next one, which takes
        // its trail_seq from the newest trail row.
        sql(db, u"INSERT INTO trail (at, actor, action) SELECT 0, 'anika', 'reopen' WHERE "_s + closed);
        // The condition still holds here because the insert above touched only the trail. The new
        // row has a NULL day, so a second reset in a row adds nothing more.
        sql(db,
            u"INSERT INTO closes (action, day, actor, at, reason, trail_seq) SELECT 'reopen', NULL, 'anika', 0, "
            u"'reset', (SELECT MAX(seq) FROM trail) WHERE "_s
                + closed);
    });
}

Json ServiceFixture::signInBody(const std::string &userName, const std::string &secret)
{
    return Json { { "username", userName }, { "password", secret } };
}

// Calls the service in this process, without server or TLS, so a test can pick the peer address
// and use a service of its own.
velmora::ServiceReply ServiceFixture::signInDirect(
    velmora::CashService &service, const std::string &userName, const std::string &secret, const std::string &peer)
{
    return service.handle({ "POST", "/velmora/api/login", origin, "", signInBody(userName, secret).dump(), peer });
}

// Makes a signed-in session by writing its row, without a sign-in request or a password check. The
// table gets only the hash of the token; the plain token is returned for the Authorization header.
std::string ServiceFixture::session(const std::string &userName)
{
    const std::string token = secrets::newToken();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_store->write([&](QSqlDatabase &db) {
        sql(db, u"INSERT INTO sessions (token_hash, account_id, created_at, last_used) VALUES (?, ?, ?, ?)"_s,
            { QString::fromStdString(secrets::tokenHash(token)), QVariant::fromValue(accountId(userName)), now, now });
    });
    return token;
}

// Gives -1 when no account has this name.
std::int64_t ServiceFixture::accountId(const std::string &userName)
{
    QSqlDatabase db = m_store->connection();
    QSqlQuery row = sql(db, u"SELECT id FROM accounts WHERE username = ?"_s, { QString::fromStdString(userName) });
    return row.next() ? row.value(0).toLongLong() : -1;
}

static HttpReply toReply(const httplib::Result &result)
{
    HttpReply reply;
    // No HTTP reply came, for instance because the connection or the certificate check failed; the
    // caller gets a default-made HttpReply.
    if (!result) {
        return reply;
    }
    reply.status = result->status;
    reply.contentType = result->get_header_value("Content-Type");
    for (const auto &[name, value] : result->headers) {
        std::string lower = name;
        for (char &c : lower) {
            // Header names do not depend on case, so tests look them up in lower case. The cast
            // matters because std::tolower is undefined for a negative char.
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        reply.headers.emplace(std::move(lower), value);
    }
    reply.raw = result->body;
    // With exceptions switched off, a body that is not JSON gives a discarded value instead of a
    // throw; its text is still in raw.
    reply.json = Json::parse(reply.raw, nullptr, false);
    return reply;
}

// Each request gets a new client and so a connection of its own. The server's certificate is
// checked against the test CA, and a read gives up after 30 seconds.
static std::unique_ptr<httplib::SSLClient> client(int port, const std::string &ca)
{
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    c->set_ca_cert_path(ca.c_str());
    c->enable_server_certificate_verification(true);
    c->set_read_timeout(30, 0);
    return c;
}

// For requests the other helpers cannot express: any method, any path, and the given headers with
// no Accept, Authorization or Origin added here.
HttpReply ServiceFixture::send(const std::string &method, const std::string &path, const std::string &body,
    const std::multimap<std::string, std::string> &headers)
{
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.body = body;
    for (const auto &[name, value] : headers) {
        request.headers.emplace(name, value);
    }
    auto c = client(m_port, caFile());
    c->set_decompress(false); // the body exactly as it came
    return toReply(c->send(request));
}

// A port of 0 means the fixture's own server; passing the port of a SecondInstance reaches that
// one, which uses the same certificate.
HttpReply ServiceFixture::get(const std::string &endpoint, const std::string &token, int port)
{
    httplib::Headers headers = { { "Accept", "application/json" } };
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    return toReply(client(port ? port : m_port, caFile())->Get(("/velmora/api/" + endpoint).c_str(), headers));
}

HttpReply ServiceFixture::post(
    const std::string &endpoint, const Json &body, const std::string &token, const char *withOrigin, int port)
{
    return postRaw("/velmora/api/" + endpoint, body.dump(), token, withOrigin, port);
}

// The body is sent untouched, so it may be broken JSON. A null withOrigin leaves the Origin header
// out, which is not the same as sending an empty one.
HttpReply ServiceFixture::postRaw(
    const std::string &path, const std::string &body, const std::string &token, const char *withOrigin, int port)
{
    httplib::Headers headers = { { "Accept", "application/json" } };
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    if (withOrigin) {
        headers.emplace("Origin", withOrigin);
    }
    return toReply(client(port ? port : m_port, caFile())->Post(path.c_str(), headers, body, "application/json"));
}

// Each call draws a new request_id, so two calls are two separate requests. To repeat a request,
// send the same Json again.
Json ServiceFixture::newEntry(const std::string &kind, const std::string &amount)
{
    return Json { { "day", bangladeshToday().toString(u"yyyy-MM-dd"_s).toStdString() }, { "kind", kind },
        { "title", "অফিসের কাগজ কেনা" }, { "notes", "" }, { "amount", amount },
        { "request_id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() } };
}

Json ServiceFixture::createEntry(const std::string &token, const std::string &kind)
{
    const HttpReply reply = post("entries", newEntry(kind), token);
    // Any status but 201 gives a null Json, so a refused entry shows up in the caller's first
    // check.
    return reply.status == 201 ? reply.json : Json();
}

Json ServiceFixture::listed(const std::string &token, std::int64_t id)
{
    const HttpReply reply = get("entries", token);
    // An error reply need not be a list, so only an array is searched. A null Json means the entry
    // was not found or the list did not come.
    if (reply.json.is_array()) {
        for (const Json &entry : reply.json) {
            if (entry["id"] == id) {
                return entry;
            }
        }
    }
    return Json();
}

// Needs a ServiceFixture that has started: it uses that one's database, certificate files and
// accounts and creates no accounts itself. Store, service and server are its own, so the two share
// state only through the database.
QString SecondInstance::start(ServiceFixture &f)
{
    store = std::make_unique<Store>(f.dbSpec());
    store->migrate();
    CashService::Settings settings;
    settings.origin = ServiceFixture::origin;
    settings.sealCheck = std::chrono::seconds(0);
    service = std::make_unique<CashService>(*store, settings);
    server = std::make_unique<HttpsServer>(
        *service, f.dir().filePath(u"server.pem"_s).toStdString(), f.dir().filePath(u"server-key.pem"_s).toStdString());
    port = server->bind("127.0.0.1", 0);
    if (port <= 0) {
        return u"cannot bind a loopback port"_s;
    }
    thread = std::thread([this] { server->run(); });
    server->waitUntilReady();
    return {};
}

// Stops the server first so that run() can return and the join can end. Both happen before the
// members are destroyed, while the thread may still be using them. After a failed start() there is
// no thread to join.
SecondInstance::~SecondInstance()
{
    if (server) {
        server->stop();
    }
    if (thread.joinable()) {
        thread.join();
    }
}
