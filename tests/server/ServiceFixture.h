// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HttpsServer.h"
#include "api/CashService.h"
#include "store/Store.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <thread>

using Json = nlohmann::ordered_json;

/// A reply as the tests see it.
struct HttpReply
{
    int status = 0; // 0: no reply at all
    std::string contentType;
    std::multimap<std::string, std::string> headers; // every field of the reply, names in lower case
    std::string raw;
    Json json; // discarded value when the body is not JSON
    [[nodiscard]] std::string error() const
    {
        return json.is_object() && json.contains("error") && json["error"].is_string()
            ? json["error"].get<std::string>()
            : std::string("<no error>");
    }
    /// The value of field `name`; `absent` when the reply has none.
    [[nodiscard]] std::string header(const std::string &name, const std::string &absent = "<none>") const
    {
        std::string lower = name;
        for (char &c : lower) {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        const auto it = headers.find(lower);
        return it == headers.end() ? absent : it->second;
    }
};

/// The service on a loopback port over real HTTPS, on the database the test
/// run was given (VELMORA_TEST_DB: "sqlite" or a PostgreSQL URL), with a
/// client that trusts only the test CA.
class ServiceFixture
{
public:
    static constexpr const char *origin = "https://velmora.test";
    static constexpr const char *password = "correct horse battery";

    /// Starts everything; QFAILs through the returned text when it cannot.
    QString start(const velmora::http::HttpLimits &limits = {});
    void stop();

    /// Empties the book and the sessions and puts the fixed accounts back as
    /// they were made: "anika" (admin), "karim" and "rahim" (accountants),
    /// "newbie" (accountant who must change the password).
    void reset();

    /// A fresh session of `userName`, made the way sign-in makes one.
    std::string session(const std::string &userName);

    /// Any request with exactly the given headers (besides the HTTP library's own).
    HttpReply send(const std::string &method, const std::string &path, const std::string &body,
        const std::multimap<std::string, std::string> &headers);
    /// `port` 0: this fixture's service; another: a second instance's.
    HttpReply get(const std::string &endpoint, const std::string &token = {}, int port = 0);
    HttpReply post(const std::string &endpoint, const Json &body, const std::string &token = {},
        const char *withOrigin = origin, int port = 0);
    HttpReply postRaw(const std::string &path, const std::string &body, const std::string &token = {},
        const char *withOrigin = origin, int port = 0);

    /// The body of a sign-in.
    static Json signInBody(const std::string &userName, const std::string &secret = password);
    /// Signs `userName` in over HTTPS.
    HttpReply signIn(const std::string &userName, const std::string &secret = password)
    {
        return post("login", signInBody(userName, secret));
    }
    /// Signs `userName` in through `service` itself, as from `peer` (loopback
    /// has only the one address to send from).
    static velmora::ServiceReply signInDirect(velmora::CashService &service, const std::string &userName,
        const std::string &secret = password, const std::string &peer = "127.0.0.1");

    /// A valid new-entry body: an expense of today, unique request id.
    static Json newEntry(const std::string &kind = "expense", const std::string &amount = "125.50");
    /// Creates an entry as `token`'s user and returns its record.
    Json createEntry(const std::string &token, const std::string &kind = "expense");
    /// The entry with `id` in the list, or null.
    Json listed(const std::string &token, std::int64_t id);

    velmora::Store &store() { return *m_store; }
    /// The --db text of the book this fixture serves.
    const QString &dbSpec() const { return m_dbSpec; }
    int port() const { return m_port; }
    velmora::CashService &service() { return *m_service; }
    velmora::HttpsServer &server() { return *m_server; }
    std::int64_t accountId(const std::string &userName);
    const QTemporaryDir &dir() const { return m_dir; }
    const std::string caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")).toStdString(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<velmora::Store> m_store;
    std::unique_ptr<velmora::CashService> m_service;
    std::unique_ptr<velmora::HttpsServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    QString m_dbSpec;
    std::map<std::string, std::string> m_hashes; // password hashes of the fixed accounts
};

/// A second service on the fixture's book, as a second process would be:
/// its own Store (connections, writer thread), service and HTTPS front.
struct SecondInstance
{
    std::unique_ptr<velmora::Store> store;
    std::unique_ptr<velmora::CashService> service;
    std::unique_ptr<velmora::HttpsServer> server;
    std::thread thread;
    int port = 0;

    /// Starts it; an empty text, or what failed.
    QString start(ServiceFixture &f);
    ~SecondInstance();
};
