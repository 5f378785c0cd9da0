// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTest>

/// Starts the real velmora-server (`server` the binary) on a free loopback
/// port, with a fresh certificate authority made by `makeCerts` in `dir` and
/// trusted by this process, and a SQLite book in `dir` whose first
/// administrator "boss" holds `temporaryPassword`. Returns the origin the
/// service checks every POST against, or an empty text when it did not start.
inline QString startRealService(QProcess &process, const QString &server, const QString &makeCerts,
    const QString &dir, const QString &temporaryPassword)
{
    using namespace Qt::StringLiterals;
    QProcess certs;
    certs.start(makeCerts, { dir });
    if (!certs.waitForFinished(60000) || certs.exitCode() != 0) {
        return {};
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(dir + u"/ca.pem"_s);
    QSslConfiguration::setDefaultConfiguration(tls);

    QFile passwordFile(dir + u"/first-password"_s);
    if (!passwordFile.open(QIODevice::WriteOnly)) {
        return {};
    }
    passwordFile.write(temporaryPassword.toUtf8() + '\n');
    passwordFile.close();

    // The origin names the port, so the port is chosen before the service
    // starts; when another process takes it first, the service cannot bind it
    // and ends, and another one is chosen.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) {
            return {};
        }
        const quint16 port = probe.serverPort();
        probe.close();
        const QString origin = u"https://127.0.0.1:%1"_s.arg(port);
        for (const QString &file : { u"book.sqlite"_s, u"book.sqlite-wal"_s, u"book.sqlite-shm"_s }) {
            QFile::remove(dir + u'/' + file);
        }

        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(server,
            { u"--listen"_s, u"127.0.0.1:%1"_s.arg(port), u"--cert"_s, dir + u"/server.pem"_s, u"--key"_s,
                dir + u"/server-key.pem"_s, u"--origin"_s, origin, u"--db"_s, u"sqlite:"_s + dir + u"/book.sqlite"_s,
                u"--bootstrap-admin"_s, u"boss"_s, u"--bootstrap-password-file"_s, passwordFile.fileName() });
        if (!process.waitForStarted()) {
            return {};
        }
        // Serving once the port answers TLS with the certificate made above,
        // which no other process holds.
        const bool settled = QTest::qWaitFor(
            [&] {
                if (process.state() != QProcess::Running) {
                    return true;
                }
                QSslSocket socket;
                socket.connectToHostEncrypted(u"127.0.0.1"_s, port);
                return socket.waitForEncrypted(1000);
            },
            20000);
        if (settled && process.state() == QProcess::Running) {
            return origin;
        }
        process.kill();
        process.waitForFinished();
    }
    return {};
}
