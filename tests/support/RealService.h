// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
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

    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) {
        return {};
    }
    const quint16 port = probe.serverPort();
    probe.close();
    const QString origin = u"https://127.0.0.1:%1"_s.arg(port);

    QFile passwordFile(dir + u"/first-password"_s);
    if (!passwordFile.open(QIODevice::WriteOnly)) {
        return {};
    }
    passwordFile.write(temporaryPassword.toUtf8() + '\n');
    passwordFile.close();

    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(server,
        { u"--listen"_s, u"127.0.0.1:%1"_s.arg(port), u"--cert"_s, dir + u"/server.pem"_s, u"--key"_s,
            dir + u"/server-key.pem"_s, u"--origin"_s, origin, u"--db"_s, u"sqlite:"_s + dir + u"/book.sqlite"_s,
            u"--bootstrap-admin"_s, u"boss"_s, u"--bootstrap-password-file"_s, passwordFile.fileName() });
    if (!process.waitForStarted()) {
        return {};
    }
    const bool listening = QTest::qWaitFor(
        [port] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            return socket.waitForConnected(200);
        },
        20000);
    return listening ? origin : QString();
}
