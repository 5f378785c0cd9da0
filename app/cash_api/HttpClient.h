// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HttpReplyParser.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <chrono>

class QSslSocket;
class QTimer;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

/// One request and its reply over a connection of its own. The request is
/// written exactly once: when the connection ends before a complete reply, the
/// exchange fails and nothing is sent again, so an action can never reach the
/// service twice.
class HttpExchange : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] bool isFinished() const { return m_finished; }
    /// A complete reply arrived; otherwise no usable reply (connection, TLS, time-out).
    [[nodiscard]] bool succeeded() const { return m_parser.state() == HttpReplyParser::State::Complete; }
    [[nodiscard]] int status() const { return m_parser.status(); }
    [[nodiscard]] const QByteArray &body() const { return m_parser.body(); }
    [[nodiscard]] QByteArray takeBody() { return m_parser.takeBody(); }
    /// The body's coding could not be undone (see HttpReplyParser).
    [[nodiscard]] bool bodyUnreadable() const { return m_parser.bodyUnreadable(); }
    [[nodiscard]] const QByteArray &entityTag() const { return m_parser.entityTag(); }

    /// Ends the exchange at once without ever emitting finished().
    void abandon();

Q_SIGNALS:
    /// Emitted once, when a complete reply arrived or the exchange failed.
    void finished();
    /// Emitted once instead of finished() when abandon() ended the exchange.
    void abandoned();

private:
    friend class HttpClient;
    HttpExchange(QByteArray message, std::chrono::milliseconds limit, QObject *parent);
    void start(const QUrl &url);
    void readReply();
    void end();

    QSslSocket *m_socket = nullptr;
    QTimer *m_deadline = nullptr;
    QByteArray m_message;
    HttpReplyParser m_parser;
    bool m_finished = false;
};

/// The service client's HTTP/1.1 client over TLS: GET and POST with given
/// headers, the whole reply read into memory, one limit over the whole exchange
/// (connecting, sending, the complete reply) kept to the millisecond, and an
/// immediate shut-down. TLS verification uses the default configuration.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    /// Starts one exchange; the exchange is owned by the caller (a child of this
    /// client until then) and reports through finished(). `headers` go out in
    /// order after Host; a POST adds its Content-Length.
    HttpExchange *send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers, const QByteArray &body,
        std::chrono::milliseconds limit);

    /// Abandons every exchange in flight; later exchanges fail at once.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }

private:
    QList<QPointer<HttpExchange>> m_exchanges;
    bool m_closed = false;
};
