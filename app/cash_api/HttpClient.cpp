// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HttpClient.h"

#include <QSslSocket>
#include <QTimer>

HttpExchange::HttpExchange(QByteArray message, std::chrono::milliseconds limit, QObject *parent)
    : QObject(parent)
    , m_socket(new QSslSocket(this))
    , m_deadline(new QTimer(this))
    , m_message(std::move(message))
{
    // The limit covers the whole exchange and is not reset by arriving data. A
    // precise timer: the default coarse one may fire up to 5 % early or late.
    m_deadline->setTimerType(Qt::PreciseTimer);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &HttpExchange::end);
    m_deadline->start(limit);
}

void HttpExchange::start(const QUrl &url)
{
    const bool tls = url.scheme() != QLatin1String("http");
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    connect(m_socket, &QSslSocket::readyRead, this, &HttpExchange::readReply);
    // The request goes out once, when the connection is ready; nothing ever writes it again.
    const auto write = [this] { m_socket->write(std::exchange(m_message, {})); };
    connect(m_socket, &QSslSocket::disconnected, this, [this] {
        readReply();
        m_parser.finish();
        end();
    });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        readReply();
        // The peer's close ends a reply framed by it; any other error leaves the reply incomplete.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            m_parser.finish();
        }
        end();
    });
    if (tls) {
        connect(m_socket, &QSslSocket::encrypted, this, write);
        m_socket->connectToHostEncrypted(url.host(), port);
    } else {
        connect(m_socket, &QSslSocket::connected, this, write);
        m_socket->connectToHost(url.host(), port);
    }
}

void HttpExchange::readReply()
{
    if (m_finished) {
        return;
    }
    const QByteArray bytes = m_socket->readAll();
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
    m_socket->disconnect(this);
    m_socket->abort();
    Q_EMIT finished();
}

void HttpExchange::abandon()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_deadline->stop();
    m_socket->disconnect(this);
    m_socket->abort();
    Q_EMIT abandoned();
}

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
{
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
    // One connection per exchange: a reused connection that the server has
    // closed meanwhile would fail a request that was never sent, and sending it
    // again is exactly what must never happen.
    message += "Connection: close\r\n\r\n" + body;

    auto *exchange = new HttpExchange(std::move(message), limit, this);
    if (m_closed) {
        // A shut client connects nowhere; the exchange fails on the next turn of the loop.
        QMetaObject::invokeMethod(exchange, &HttpExchange::end, Qt::QueuedConnection);
        return exchange;
    }
    exchange->start(url);
    m_exchanges.removeAll(nullptr);
    m_exchanges.append(exchange);
    return exchange;
}

void HttpClient::close()
{
    m_closed = true;
    for (const QPointer<HttpExchange> &exchange : std::exchange(m_exchanges, {})) {
        if (exchange) {
            exchange->abandon();
        }
    }
}
