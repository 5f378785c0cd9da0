// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>

class QSslServer;
class QSslSocket;

/// One request as the server received it.
struct TestRequest
{
    QByteArray method; ///< "GET", "POST"
    QByteArray path; ///< "/velmora/api/entries"
    QList<QPair<QByteArray, QByteArray>> headers; ///< in the order sent, names as sent
    QByteArray body; ///< raw bytes

    /// The first header of that name (case-insensitive), or a null array.
    [[nodiscard]] QByteArray header(QByteArrayView name) const;
    [[nodiscard]] bool hasHeader(QByteArrayView name) const;
    /// The names of the headers, lower-cased, in order.
    [[nodiscard]] QList<QByteArray> headerNames() const;
};

/// What the server does with one request.
struct TestReply
{
    int status = 200;
    QByteArray body; ///< sent exactly as given, with a matching Content-Length (see framing)
    std::chrono::milliseconds delay { 0 }; ///< wait this long before answering (or dropping)
    bool drop = false; ///< close the connection instead of answering
    /// When set, the status line and headers go out at once and the body one
    /// byte per interval: a live but slow exchange.
    std::chrono::milliseconds trickle { 0 };
    QList<QPair<QByteArray, QByteArray>> headers; ///< further fields, after Content-Length

    /// How the body's end is told: by its length, in chunks, or by closing
    /// the connection after it.
    enum class Framing { Length, Chunked, Close };
    Framing framing = Framing::Length;
    /// With a length: close the connection after this many bytes of the body
    /// (-1: send it all), a reply cut off by a lost connection.
    qsizetype cutAfter = -1;

    static TestReply json(int status, QByteArray body) { return TestReply { status, std::move(body) }; }
};

/// The loopback HTTPS server that client and UI tests script per case: the
/// shared network fixture of the test suites.
///
/// It listens on 127.0.0.1 with a certificate for 127.0.0.1 and localhost
/// issued by a certificate authority made for this test process (with openssl,
/// into a temporary directory). The client trusts that authority through
/// trustTestCa(); verification stays on. setUntrusted(true) makes the server
/// present a certificate of a second authority that nobody trusts, for the TLS
/// failure case.
///
/// Replies come from the queue (enqueue) first, then from the handler; with
/// neither, a 404 with a JSON "error". Every request is recorded in order.
/// The server answers HTTP/1.1 with keep-alive and runs on the thread's event
/// loop, so a test must spin the loop while it waits (QCoro::waitFor does).
class HttpsTestServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<TestReply(const TestRequest &)>;

    explicit HttpsTestServer(QObject *parent = nullptr);
    ~HttpsTestServer() override;

    /// https://127.0.0.1:PORT, no trailing slash: the origin to give the client.
    [[nodiscard]] QString origin() const;
    [[nodiscard]] quint16 port() const;

    void enqueue(TestReply reply);
    void setHandler(Handler handler);
    /// New connections present a certificate from an untrusted authority.
    void setUntrusted(bool untrusted);

    [[nodiscard]] const QList<TestRequest> &requests() const { return m_requests; }
    /// Connections accepted so far.
    [[nodiscard]] int connectionCount() const { return m_connections; }
    /// Closes every open connection, as a server does to idle ones.
    void closeConnections();
    void clearRequests() { m_requests.clear(); }

    /// Adds the test authority to QSslConfiguration::defaultConfiguration(), so
    /// every later request of the process trusts the server's normal certificate.
    static void trustTestCa();
    [[nodiscard]] static QSslCertificate testCa();

    /// An origin on which nothing listens (connection refused).
    [[nodiscard]] static QString closedOrigin();

Q_SIGNALS:
    void requestReceived(const TestRequest &request);

private:
    void configure();
    void accept();
    void readFrom(QSslSocket *socket);
    void answer(QSslSocket *socket, const TestReply &reply);

    QSslServer *m_server = nullptr;
    std::deque<TestReply> m_queue;
    Handler m_handler;
    bool m_untrusted = false;
    QList<TestRequest> m_requests;
    int m_connections = 0;
};
