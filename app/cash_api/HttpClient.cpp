// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HttpClient.h"

#include <QSslSocket>
#include <QTimer>

#include <chrono>

namespace {

// Which connections may carry which exchanges: scheme, host and port.
QString peerOf(const QUrl &url)
{
    const bool tls = url.scheme() != QLatin1String("http");
    return url.scheme() + u' ' + url.host() + u' ' + QString::number(url.port(tls ? 443 : 80));
}

} // namespace

HttpExchange::HttpExchange(QByteArray message, bool repeatable, std::chrono::milliseconds limit, HttpClient *client)
    : QObject(client)
    , m_client(client)
    , m_deadline(new QTimer(this))
    , m_message(std::move(message))
    , m_repeat(repeatable ? m_message : QByteArray())
{
    // The limit covers the whole exchange and is not reset by arriving data. A
    // precise timer: the default coarse one may fire up to 5 % early or late.
    m_deadline->setTimerType(Qt::PreciseTimer);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &HttpExchange::end);
    m_deadline->start(limit);
    m_clock.start();
    m_timing.started = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
}

void HttpExchange::start(const QUrl &url, QSslSocket *reused)
{
    m_url = url;
    m_reused = reused != nullptr;
    m_socket = reused ? reused : new QSslSocket(this);
    m_socket->setParent(this);
    connect(m_socket, &QSslSocket::readyRead, this, &HttpExchange::readReply);
    // The request goes out once, when the connection is ready; nothing ever writes it again.
    const auto write = [this] {
        m_socket->write(std::exchange(m_message, {}));
        // Out now rather than on the next turn of the event loop, which may
        // come only after the caller's own work.
        m_socket->flush();
        m_timing.sent = m_clock.nsecsElapsed();
    };
    connect(m_socket, &QSslSocket::disconnected, this, [this] { lost(true); });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The peer's close ends a reply framed by it; any other error leaves the reply incomplete.
        lost(error == QAbstractSocket::RemoteHostClosedError);
    });
    m_timing.reused = m_reused;
    if (reused) {
        write();
        return;
    }
    connect(m_socket, &QSslSocket::connected, this, [this] { m_timing.connected = m_clock.nsecsElapsed(); });
    const bool tls = url.scheme() != QLatin1String("http");
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    if (tls) {
        connect(m_socket, &QSslSocket::encrypted, this, [this, write] {
            m_timing.encrypted = m_clock.nsecsElapsed();
            write();
        });
        m_socket->connectToHostEncrypted(url.host(), port);
    } else {
        connect(m_socket, &QSslSocket::connected, this, write);
        m_socket->connectToHost(url.host(), port);
    }
}

void HttpExchange::lost(bool closed)
{
    if (m_finished) {
        return;
    }
    readReply();
    if (m_finished) {
        return;
    }
    if (m_reused && !m_heard && !m_repeat.isEmpty()) {
        // A kept connection the server had closed: the GET once more, on a new one.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_message = std::exchange(m_repeat, {});
        start(m_url, nullptr);
        return;
    }
    if (closed) {
        m_parser.finish();
    }
    end();
}

void HttpExchange::readReply()
{
    if (m_finished) {
        return;
    }
    const QByteArray bytes = m_socket->readAll();
    if (!bytes.isEmpty() && !m_heard) {
        m_timing.firstByte = m_clock.nsecsElapsed();
    }
    m_timing.replyBytes += bytes.size();
    m_heard = m_heard || !bytes.isEmpty();
    if (!bytes.isEmpty() && m_parser.feed(bytes) != HttpReplyParser::State::Reading) {
        end();
    }
}

void HttpExchange::end()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_deadline->stop();
    m_timing.lastByte = m_clock.nsecsElapsed();
    m_timing.decodingNs = m_parser.decodingNs();
    if (m_socket) {
        m_socket->disconnect(this);
        if (succeeded() && m_parser.connectionReusable() && m_client) {
            m_client->keepIdle(std::exchange(m_socket, nullptr), m_url);
        } else {
            m_socket->abort();
        }
    }
    Q_EMIT finished();
}

void HttpExchange::abandon()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_deadline->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    Q_EMIT abandoned();
}

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_idleTimer(new QTimer(this))
{
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &HttpClient::dropIdle);
}

HttpClient::~HttpClient()
{
    close();
}

HttpExchange *HttpClient::send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
    const QByteArray &body, std::chrono::milliseconds limit)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) {
        host = '[' + host + ']';
    }
    if (url.port() >= 0) {
        host += ':' + QByteArray::number(url.port());
    }
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) {
        target = "/";
    }
    // The query belongs to the request target too (history?id=N, activity?before=...).
    if (url.hasQuery()) {
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    }
    QByteArray message = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : headers) {
        message += name + ": " + value + "\r\n";
    }
    if (method != "GET" || !body.isEmpty()) {
        message += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    // Without keep-alive, one connection per exchange.
    message += (m_keepAlive ? QByteArray("\r\n") : QByteArray("Connection: close\r\n\r\n")) + body;

    auto *exchange = new HttpExchange(std::move(message), method == "GET", limit, this);
    if (m_closed) {
        // A shut client connects nowhere; the exchange fails on the next turn of the loop.
        QMetaObject::invokeMethod(exchange, &HttpExchange::end, Qt::QueuedConnection);
        return exchange;
    }
    exchange->start(url, takeIdle(url));
    m_exchanges.removeAll(nullptr);
    m_exchanges.append(exchange);
    return exchange;
}

void HttpClient::setKeepAlive(bool on)
{
    m_keepAlive = on;
    if (!on) {
        dropIdle();
    }
}

void HttpClient::keepIdle(QSslSocket *socket, const QUrl &url)
{
    if (!m_keepAlive || m_closed) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    dropIdle(); // one kept connection is enough for one request at a time
    m_idle = socket;
    m_idlePeer = peerOf(url);
    socket->setParent(this);
    // A close by the server, or bytes nobody asked for, end the idle connection.
    connect(socket, &QSslSocket::disconnected, this, &HttpClient::dropIdle);
    connect(socket, &QSslSocket::errorOccurred, this, &HttpClient::dropIdle);
    connect(socket, &QSslSocket::readyRead, this, &HttpClient::dropIdle);
    m_idleTimer->start(idleLimit);
}

QSslSocket *HttpClient::takeIdle(const QUrl &url)
{
    if (!m_idle || m_idlePeer != peerOf(url) || m_idle->state() != QAbstractSocket::ConnectedState
        || m_idle->bytesAvailable() > 0) {
        dropIdle();
        return nullptr;
    }
    m_idleTimer->stop();
    QSslSocket *socket = std::exchange(m_idle, nullptr);
    socket->disconnect(this);
    return socket;
}

void HttpClient::dropIdle()
{
    m_idleTimer->stop();
    if (QSslSocket *socket = std::exchange(m_idle, nullptr)) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void HttpClient::close()
{
    m_closed = true;
    dropIdle();
    for (const QPointer<HttpExchange> &exchange : std::exchange(m_exchanges, {})) {
        if (exchange) {
            exchange->abandon();
        }
    }
}
