// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The client against the real velmora-server on loopback: an administrator
// records an expense through the entry dialog and sees it listed as pending,
// with the balances that follow from it.

#include "EntryListModel.h"
#include "EntryTile.h"
#include "ScreenFixture.h"
#include "cash_api/CashApi.h"

#include "cash_api/HttpClient.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "AwaitTask.h"

using namespace Qt::StringLiterals;

namespace {

const QString temporaryPassword = u"temporary-password-1"_s;
const QString password = u"a long enough password"_s;

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_origin;
    ScreenFixture m_screen;

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplication();
        QVERIFY(m_dir.isValid());
        QProcess certs;
        certs.start(QStringLiteral(VELMORA_MAKE_CERTS), { m_dir.path() });
        QVERIFY(certs.waitForFinished(60000) && certs.exitCode() == 0);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_dir.filePath(u"ca.pem"_s));
        QSslConfiguration::setDefaultConfiguration(tls);

        // A free loopback port, named in the origin the service checks every POST against.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        m_origin = u"https://127.0.0.1:%1"_s.arg(port);

        QFile passwordFile(m_dir.filePath(u"first-password"_s));
        QVERIFY(passwordFile.open(QIODevice::WriteOnly));
        passwordFile.write(temporaryPassword.toUtf8() + '\n');
        passwordFile.close();

        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral(VELMORA_SERVER),
            { u"--listen"_s, u"127.0.0.1:%1"_s.arg(port), u"--cert"_s, m_dir.filePath(u"server.pem"_s), u"--key"_s,
                m_dir.filePath(u"server-key.pem"_s), u"--origin"_s, m_origin, u"--db"_s,
                u"sqlite:"_s + m_dir.filePath(u"book.sqlite"_s), u"--bootstrap-admin"_s, u"boss"_s,
                u"--bootstrap-password-file"_s, passwordFile.fileName() });
        QVERIFY(m_server.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [port] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                return socket.waitForConnected(200);
            },
            20000));

        // The first administrator must change the temporary password first.
        CashApi api(m_origin, new HttpClient);
        awaitTask(api.login(u"boss"_s, temporaryPassword));
        Json change = Json::object();
        change["currentPassword"] = temporaryPassword.toStdString();
        change["newPassword"] = password.toStdString();
        awaitTask(api.request(u"change-password"_s, change));
    }
    void cleanupTestCase()
    {
        m_screen.stop();
        m_server.terminate();
        m_server.waitForFinished(10000);
    }

    void newExpenseIsListedAsPendingWithItsTotals()
    {
        const QString failure = m_screen.start(m_origin);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(m_screen.type(u"usernameField"_s, u"boss"_s));
        QVERIFY(m_screen.type(u"passwordField"_s, password));
        QVERIFY(m_screen.click(u"signInButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown(u"appBody"_s) && !m_screen.home()->busy(), 20000);
        QVERIFY(m_screen.shown(u"panel_ledger"_s));

        QVERIFY(m_screen.click(u"newEntryButton"_s));
        QTRY_VERIFY(m_screen.shown(u"saveButton"_s));
        QVERIFY(m_screen.type(u"titleField"_s, u"ক্যাশবাক্স মেরামত"_s));
        QVERIFY(m_screen.type(u"amountField"_s, u"২৫০.৭৫"_s));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.shown(u"entryDialog"_s), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.home()->busy(), 20000);

        auto *expenses = m_screen.find(u"expenseGroup"_s)->property("entries").value<EntryListModel *>();
        QCOMPARE(expenses->rowCount(), 1);
        const EntryTile tile = EntryTile::fromRecord(expenses->at(0));
        QCOMPARE(tile.title, u"ক্যাশবাক্স মেরামত"_s);
        QCOMPARE(tile.chipText, u"অনুমোদন বাকি"_s);
        QCOMPARE(tile.amountText, u"২৫০.৭৫৳"_s);
        QVERIFY(tile.detail.endsWith(u" · boss"_s));

        const auto card = [this](const QString &name, const QString &part) {
            return visibleItem(m_screen.find(name), part)->property("text").toString();
        };
        QCOMPARE(card(u"expenseCard"_s, u"metricValue"_s), u"২৫০.৭৫৳"_s);
        QCOMPARE(card(u"expenseCard"_s, u"metricCaption"_s), u"২৫০.৭৫৳ · ১টি অনুমোদন বাকি"_s);
        QCOMPARE(card(u"closingCard"_s, u"metricValue"_s), u"-২৫০.৭৫৳"_s);
        QCOMPARE(card(u"openingCard"_s, u"metricValue"_s), u"০.০০৳"_s);
        QCOMPARE(
            visibleItem(m_screen.find(u"expenseGroup"_s), u"groupTotal"_s)->property("text").toString(), u"২৫০.৭৫৳"_s);
    }
};

QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
