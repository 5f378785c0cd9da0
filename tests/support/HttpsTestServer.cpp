// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HttpsTestServer.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

namespace {

// Runs a scripted HTTPS server on the loopback address and makes the certificates it presents. Two
// certificate chains are built with openssl on first use and kept for the process; configure()
// picks which one the server shows. An accepted socket becomes a child of the server object, its
// bytes go through readFrom() until a request is complete, and answer() writes the reply taken
// from the queue, the handler or a 404 fallback. Bytes of an unfinished request stay on the socket
// as a dynamic property between reads. Progress depends on the event loop, since accepting,
// reading, delays and trickling are driven by signals and timers.
struct Identity
{
    QSslCertificate certificate;
    QSslKey key;
};

// The authority behind the untrusted identity is not stored, so no caller can add it to a trust
// list.
struct Credentials
{
    QSslCertificate trustedCa;
    Identity trusted; // issued by trustedCa
    Identity untrusted; // issued by an authority nobody trusts
};

// Blocks until the tool exits. A missing binary, a run of over 60 seconds, a crash and a nonzero
// exit code all end in the same exception.
void runOpenssl(const QString &directory, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    // Merging the channels puts openssl's error output into the text that readAll() adds to the
    // exception.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        throw std::runtime_error("openssl failed: " + process.readAll().toStdString());
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    return file.readAll();
}

// An authority and a server certificate for 127.0.0.1 and localhost issued by it.
Identity makeChain(const QString &dir, const QString &name, QSslCertificate *caOut)
{
    // The name prefixes each file, so both chains can share one directory: "trusted" gives
    // trusted-ca.key and "rogue" gives rogue-ca.key.
    const QString ca = name + QStringLiteral("-ca");
    const QString server = name + QStringLiteral("-server");
    // Without a passphrase (-nodes) openssl does not prompt, and QSslKey can load the key file
    // directly.
    const QStringList ec = { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
    runOpenssl(dir,
        QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + ec
            + QStringList { QStringLiteral("-keyout"), ca + QStringLiteral(".key"), QStringLiteral("-out"),
                ca + QStringLiteral(".crt"), QStringLiteral("-days"), QStringLiteral("3"), QStringLiteral("-subj"),
                QStringLiteral("/CN=Velmora test authority ") + name, QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign") });
    runOpenssl(dir,
        QStringList { QStringLiteral("req") } + ec
            + QStringList { QStringLiteral("-keyout"), server + QStringLiteral(".key"), QStringLiteral("-out"),
                server + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost") });
    QFile extensions(dir + QLatin1Char('/') + name + QStringLiteral(".ext"));
    if (!extensions.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write the certificate extensions");
    }
    extensions.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                     "basicConstraints=critical,CA:FALSE\n"
                     "keyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=serverAuth\n");
    // Closing flushes the text to disk before the openssl process below reads it.
    extensions.close();
    runOpenssl(dir,
        { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), server + QStringLiteral(".csr"),
            QStringLiteral("-CA"), ca + QStringLiteral(".crt"), QStringLiteral("-CAkey"), ca + QStringLiteral(".key"),
            QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("3"), QStringLiteral("-extfile"),
            name + QStringLiteral(".ext"), QStringLiteral("-out"), server + QStringLiteral(".crt") });

    *caOut = QSslCertificate(readFile(dir + QLatin1Char('/') + ca + QStringLiteral(".crt")), QSsl::Pem);
    // The algorithm given to QSslKey must match the -newkey type above, otherwise the key loads as
    // null and the check below throws.
    Identity identity { QSslCertificate(readFile(dir + QLatin1Char('/') + server + QStringLiteral(".crt")), QSsl::Pem),
        QSslKey(readFile(dir + QLatin1Char('/') + server + QStringLiteral(".key")), QSsl::Ec) };
    if (caOut->isNull() || identity.certificate.isNull() || identity.key.isNull()) {
        throw std::runtime_error("the test certificates could not be loaded");
    }
    return identity;
}

// Made once per process: key generation is the slow part of the fixture.
const Credentials &credentials()
{
    // If the lambda throws, the static stays uninitialised and the next call tries again.
    static const Credentials made = [] {
        // The directory and its key files are removed when the lambda returns; by then the
        // certificates and keys have been loaded into memory.
        QTemporaryDir dir;
        if (!dir.isValid()) {
            throw std::runtime_error("no temporary directory for the test certificates");
        }
        Credentials c;
        c.trusted = makeChain(dir.path(), QStringLiteral("trusted"), &c.trustedCa);
        QSslCertificate rogueCa;
        c.untrusted = makeChain(dir.path(), QStringLiteral("rogue"), &rogueCa);
        return c;
    }();
    return made;
}

QByteArray reasonPhrase(int status)
{
    static const QHash<int, QByteArray> phrases = { { 200, "OK" }, { 201, "Created" }, { 204, "No Content" },
        { 302, "Found" }, { 400, "Bad Request" }, { 401, "Unauthorized" }, { 403, "Forbidden" }, { 404, "Not Found" },
        { 409, "Conflict" }, { 500, "Internal Server Error" }, { 502, "Bad Gateway" }, { 503, "Service Unavailable" } };
    // A status outside the table still gets a well-formed status line, for example "HTTP/1.1 418
    // Status".
    return phrases.value(status, "Status");
}

// The bytes of one connection not yet consumed by a complete request.
constexpr char bufferProperty[] = "testServerBuffer";

} // namespace

QByteArray TestRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

// Tells a header sent with an empty value apart from an absent one, which an emptiness test on
// header() cannot do.
bool TestRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QList<QByteArray> TestRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &entry : headers) {
        names.append(entry.first.toLower());
    }
    return names;
}

HttpsTestServer::HttpsTestServer(QObject *parent)
    : QObject(parent)
    , m_server(new QSslServer(this))
{
    // The identity has to be in place before listen(), so that the first connection already finds
    // a certificate.
    configure();
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpsTestServer::accept);
    // Port 0 lets the system choose a free port, so servers in parallel tests do not collide;
    // port() reports the choice.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("the test server cannot listen: " + m_server->errorString().toStdString());
    }
}

HttpsTestServer::~HttpsTestServer() = default;

QString HttpsTestServer::origin() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port());
}

quint16 HttpsTestServer::port() const
{
    return m_server->serverPort();
}

void HttpsTestServer::enqueue(TestReply reply)
{
    m_queue.push_back(std::move(reply));
}

void HttpsTestServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void HttpsTestServer::setUntrusted(bool untrusted)
{
    m_untrusted = untrusted;
    configure();
}

void HttpsTestServer::trustTestCa()
{
    // defaultConfiguration() returns a copy, so the extended configuration must be set again to
    // take effect.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(testCa());
    QSslConfiguration::setDefaultConfiguration(configuration);
}

QSslCertificate HttpsTestServer::testCa()
{
    return credentials().trustedCa;
}

QString HttpsTestServer::closedOrigin()
{
    // Listening briefly yields a port number that was free; closing the probe leaves nobody
    // listening there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("https://127.0.0.1:%1").arg(port);
}

// Called at construction and on each setUntrusted(). Connections already established keep the
// identity they were opened with.
void HttpsTestServer::configure()
{
    const Identity &identity = m_untrusted ? credentials().untrusted : credentials().trusted;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients present no certificate
    m_server->setSslConfiguration(configuration);
}

void HttpsTestServer::closeConnections()
{
    // Finds the sockets that accept() has reparented to this object. disconnectFromHost() lets
    // data already written go out before closing.
    for (QSslSocket *socket : findChildren<QSslSocket *>(Qt::FindDirectChildrenOnly)) {
        socket->disconnectFromHost();
    }
}

void HttpsTestServer::accept()
{
    // Takes everything that is waiting, since several connections may be ready by the time this
    // runs.
    while (m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (!socket) {
            continue;
        }
        // Moves ownership from the QSslServer to this object, which closeConnections() relies on
        // to find the socket.
        socket->setParent(this);
        ++m_connections;
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Data that arrived before the connect above may not raise readyRead again, so it is read
        // here at once.
        if (socket->bytesAvailable() > 0) {
            readFrom(socket);
        }
    }
}

// Collects bytes until a whole request is present, and handles several requests if they arrive
// together. Until then nothing is recorded, and the next call parses the headers again from the
// start.
void HttpsTestServer::readFrom(QSslSocket *socket)
{
    QByteArray buffer = socket->property(bufferProperty).toByteArray() + socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            break;
        }
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        TestRequest request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Skips lines with no colon or with nothing before it.
            if (colon <= 0) {
                continue;
            }
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({ name, value });
            if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
                contentLength = value.toLongLong();
            }
        }
        // For "POST /x HTTP/1.1" with the single header "Content-Length: 5", headerEnd is 35 and
        // total is 35 + 4 + 5 = 44. With no length header the body counts as empty.
        const qsizetype total = headerEnd + 4 + contentLength;
        if (buffer.size() < total) {
            break;
        }
        request.body = buffer.mid(headerEnd + 4, contentLength);
        buffer.remove(0, total);

        m_requests.append(request);
        // The signal comes before the reply is chosen, so a directly connected slot can still
        // enqueue the answer to this very request.
        Q_EMIT requestReceived(request);
        TestReply reply;
        if (!m_queue.empty()) {
            reply = std::move(m_queue.front());
            m_queue.pop_front();
        } else if (m_handler) {
            reply = m_handler(request);
        } else {
            reply = TestReply::json(404, R"({"error":"no scripted reply"})");
        }
        answer(socket, reply);
    }
    // Keeps the incomplete rest for the next readyRead; without it a request split over two reads
    // would be lost.
    socket->setProperty(bufferProperty, buffer);
}

void HttpsTestServer::answer(QSslSocket *socket, const TestReply &reply)
{
    // A delayed reply may outlive both the socket and the caller's reply, so the lambda holds a
    // guarded pointer and its own copy.
    QPointer<QSslSocket> guard(socket);
    auto send = [guard, reply] {
        if (!guard) {
            return;
        }
        if (reply.drop) {
            // abort() closes at once without sending a response, unlike disconnectFromHost().
            guard->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status)
            + "\r\nContent-Type: application/json\r\n";
        switch (reply.framing) {
        case TestReply::Framing::Length:
            // States the full body size even when cutAfter shortens what is sent: with 10 bytes
            // and cutAfter 4 the client is promised 10 and receives 4, which is how it notices the
            // loss.
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            break;
        case TestReply::Framing::Chunked:
            head += "Transfer-Encoding: chunked\r\n";
            break;
        case TestReply::Framing::Close:
            break;
        }
        for (const auto &[name, value] : reply.headers) {
            head += name + ": " + value + "\r\n";
        }
        if (reply.framing == TestReply::Framing::Chunked) {
            QByteArray chunks;
            // A body of 2500 bytes becomes chunks with the hexadecimal sizes 3e8, 3e8 and 1f4,
            // followed by the closing zero chunk. This branch returns before cutAfter and trickle
            // are looked at.
            for (qsizetype at = 0; at < reply.body.size(); at += 1000) {
                const QByteArray chunk = reply.body.mid(at, 1000);
                chunks += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            }
            guard->write(head + "Connection: keep-alive\r\n\r\n" + chunks + "0\r\n\r\n");
            return;
        }
        if (reply.framing == TestReply::Framing::Close || reply.cutAfter >= 0) {
            const QByteArray body = reply.cutAfter >= 0 ? reply.body.left(reply.cutAfter) : reply.body;
            guard->write(head + "Connection: close\r\n\r\n" + body);
            guard->disconnectFromHost(); // after what was written has gone out
            return;
        }
        head += "Connection: keep-alive\r\n\r\n";
        if (reply.trickle.count() <= 0 || reply.body.isEmpty()) {
            guard->write(head + reply.body);
            return;
        }
        guard->write(head);
        // As a child of the socket, the timer dies with it when the connection ends midway.
        auto *timer = new QTimer(guard);
        // The lambda's captures are const, so the running count lives behind a shared pointer.
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, guard, [guard, timer, sent, body = reply.body] {
            guard->write(body.mid(*sent, 1));
            // Counts the byte just written: a body of 3 bytes takes three ticks, and the third
            // retires the timer.
            if (++*sent >= body.size()) {
                timer->deleteLater();
            }
        });
        timer->start(reply.trickle);
    };
    if (reply.delay.count() > 0) {
        // With the socket as context, the timer does not call send once the socket has been
        // destroyed.
        QTimer::singleShot(reply.delay, socket, send);
    } else {
        send();
    }
}
