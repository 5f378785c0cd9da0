// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HttpsTestServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>

/// Scripts the loopback service by endpoint: each endpoint answers with its
/// own reply until the test changes it. The paths the client asked for are
/// kept in order, so a test can say exactly what was fetched.
class ServiceScript
{
public:
    explicit ServiceScript(HttpsTestServer &server)
        : m_server(server)
    {
        m_server.setHandler([this](const TestRequest &request) {
            const QByteArray endpoint = endpointOf(request);
            const auto found = m_replies.constFind(endpoint);
            if (found == m_replies.constEnd()) {
                return TestReply::json(404, R"({"error":"no scripted reply"})");
            }
            return *found;
        });
    }

    void reply(const QByteArray &endpoint, TestReply reply) { m_replies.insert(endpoint, std::move(reply)); }
    void reply(const QByteArray &endpoint, int status, const QByteArray &body)
    {
        reply(endpoint, TestReply::json(status, body));
    }

    /// The endpoints asked for so far, in order.
    [[nodiscard]] QList<QByteArray> endpoints() const
    {
        QList<QByteArray> names;
        for (const auto &request : m_server.requests()) {
            names.append(endpointOf(request));
        }
        return names;
    }
    /// The requests so far as "METHOD endpoint", in order.
    [[nodiscard]] QList<QByteArray> calls() const
    {
        QList<QByteArray> result;
        for (const auto &request : m_server.requests()) {
            result.append(request.method + ' ' + endpointOf(request));
        }
        return result;
    }
    void clear() { m_server.clearRequests(); }

    static QByteArray user(const QByteArray &role, const QByteArray &mustChange = "false")
    {
        return R"({"token":"token-1","username":"rahim","role":")" + role + R"(","mustChangePassword":)" + mustChange
            + "}";
    }
    static constexpr const char *twoEntries
        = R"([{"id":1,"version":1,"day":"2024-03-05","kind":"income","title":"চাঁদা","notes":"","amount":150000,"status":"approved"},)"
          R"({"id":2,"version":1,"day":"2024-03-05","kind":"expense","title":"চা","notes":"","amount":5000,"status":"pending"}])";
    static constexpr const char *oneAccount = R"([{"id":7,"username":"karim","role":"accountant","active":1}])";

private:
    static QByteArray endpointOf(const TestRequest &request)
    {
        return request.path.mid(QByteArrayLiteral("/velmora/api/").size());
    }

    HttpsTestServer &m_server;
    QHash<QByteArray, TestReply> m_replies;
};
