// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HttpReplyParser.h"

#include <QByteArray>
#include <QList>
#include <QElapsedTimer>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <chrono>

class QSslSocket;
class QTimer;
class HttpClient;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

/// When the steps of one exchange ended, in ns from its start; -1 for a step
/// it did not take (a kept connection has no handshakes). For the benchmarks.
struct ExchangeTiming
{
    qint64 started = 0; ///< the exchange's start on the monotonic clock (ns), as std::chrono::steady_clock reads it
    bool reused = false; ///< sent on a kept connection
    qint64 connected = -1; ///< TCP connection up
    qint64 encrypted = -1; ///< TLS handshake done
    qint64 sent = -1; ///< request handed to the socket
    qint64 firstByte = -1; ///< first bytes of the reply read
    qint64 lastByte = -1; ///< the exchange ended
    qint64 replyBytes = 0; ///< the reply as it came (head and coded body)
    qint64 decodingNs = 0; ///< undoing the body's coding, within firstByte..lastByte
};

/// One request and its reply. The request is written exactly once: when the
/// connection ends before a complete reply, the exchange fails and nothing
/// is sent again, so an action can never reach the service twice. The one
/// exception is a GET sent on a kept-alive connection that the server closed
/// meanwhile (before any byte of a reply): a GET changes nothing, so it is
/// sent once more on a new connection, within the same time limit.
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
    /// A 2xx body goes to `sink` as it arrives (see HttpReplyParser::setBodySink);
    /// set before the reply's first bytes, that is before control returns to the event loop.
    void setBodySink(BodySink *sink) { m_parser.setBodySink(sink); }
    [[nodiscard]] bool bodySunk() const { return m_parser.bodySunk(); }
    [[nodiscard]] QByteArray takeWholeBody() { return m_parser.takeWholeBody(); }
    /// The body's coding could not be undone (see HttpReplyParser).
    [[nodiscard]] bool bodyUnreadable() const { return m_parser.bodyUnreadable(); }
    [[nodiscard]] const QByteArray &entityTag() const { return m_parser.entityTag(); }
    [[nodiscard]] const QByteArray &generation() const { return m_parser.generation(); }
    [[nodiscard]] const QByteArray &deltaBase() const { return m_parser.deltaBase(); }
    [[nodiscard]] const ExchangeTiming &timing() const { return m_timing; }

    /// Ends the exchange at once without ever emitting finished().
    void abandon();

Q_SIGNALS:
    /// Emitted once, when a complete reply arrived or the exchange failed.
    void finished();
    /// Emitted once instead of finished() when abandon() ended the exchange.
    void abandoned();

private:
    friend class HttpClient;
    HttpExchange(QByteArray message, bool repeatable, std::chrono::milliseconds limit, HttpClient *client);
    /// Sends on `reused`, a kept-alive connection to the same peer, or on a new one.
    void start(const QUrl &url, QSslSocket *reused);
    void readReply();
    /// The connection ended or failed; `closed`: by the peer, which frames a reply by its close.
    void lost(bool closed);
    void end();

    QPointer<HttpClient> m_client;
    QUrl m_url;
    QSslSocket *m_socket = nullptr;
    QTimer *m_deadline = nullptr;
    QByteArray m_message;
    QByteArray m_repeat; // the request once more, for a GET on a reused connection
    bool m_reused = false;
    bool m_heard = false; // any byte of the reply arrived
    HttpReplyParser m_parser;
    bool m_finished = false;
    QElapsedTimer m_clock;
    ExchangeTiming m_timing;
};

/// The service client's HTTP/1.1 client over TLS: GET and POST with given
/// headers, the whole reply read into memory, one limit over the whole exchange
/// (connecting, sending, the complete reply) kept to the millisecond, and an
/// immediate shut-down. TLS verification uses the default configuration.
///
/// A connection whose reply ended cleanly is kept for the next exchange to
/// the same peer for a short while (idleLimit, below the service's own 15 s),
/// which spares a refresh the TCP and TLS handshakes.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds idleLimit { 10000 };

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    /// Starts one exchange; the exchange is owned by the caller (a child of this
    /// client until then) and reports through finished(). `headers` go out in
    /// order after Host; a POST adds its Content-Length.
    HttpExchange *send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers, const QByteArray &body,
        std::chrono::milliseconds limit);

    /// Whether connections are kept for the next exchange (on by default).
    /// Off, every exchange has a connection of its own, closed after it.
    void setKeepAlive(bool on);
    [[nodiscard]] bool keepAlive() const { return m_keepAlive; }

    /// Abandons every exchange in flight; later exchanges fail at once.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }

private:
    friend class HttpExchange;
    /// Takes over the connection of a finished exchange until the next one, or the idle limit.
    void keepIdle(QSslSocket *socket, const QUrl &url);
    /// The idle connection to `url`'s peer, if there is one still open; it leaves the client.
    QSslSocket *takeIdle(const QUrl &url);
    void dropIdle();

    QList<QPointer<HttpExchange>> m_exchanges;
    QSslSocket *m_idle = nullptr;
    QString m_idlePeer;
    QTimer *m_idleTimer = nullptr;
    bool m_keepAlive = true;
    bool m_closed = false;
};
