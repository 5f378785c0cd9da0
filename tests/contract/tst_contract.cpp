// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The client's service client against the real service, in one process over
// real HTTPS on loopback: what one half sends, the other must read. Each half
// has its own tests against stand-ins; this one keeps the two from drifting.

#include "HttpsServer.h"
#include "api/CashService.h"
#include "auth/Secrets.h"
#include "store/Store.h"

#include "cash_api/CashApi.h"
#include "cash_api/HttpClient.h"
#include "cash_api/Records.h"
#include "ledger/CashTotals.h"
#include "protocol/DayText.h"
#include "protocol/Today.h"
#include "protocol/Wire.h"

#include "AwaitTask.h"

#include <QCoroTask>
#include <QProcess>
#include <QSqlQuery>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <thread>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

const std::string password = "correct horse battery";

} // namespace

class ContractTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_origin;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<CashService> m_service;
    std::unique_ptr<HttpsServer> m_server;
    std::thread m_thread;

    /// A service client that trusts the test authority, as the client trusts the system's.
    std::unique_ptr<CashApi> client() { return std::make_unique<CashApi>(m_origin, new HttpClient); }

    template<typename T> static T wait(QCoro::Task<T> task) { return awaitTask(std::move(task)); }

    /// The failure text of a call that must fail, or an empty text when it did not.
    template<typename T> static QString failureOf(QCoro::Task<T> task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const ApiFailure &failure) {
            return failure.error();
        }
        return {};
    }

    static Json newEntry(const QString &kind, const QString &amount, const QString &title)
    {
        Json body = Json::object();
        body[Protocol::Key::day] = Protocol::dayString(Protocol::bangladeshToday()).toStdString();
        body[Protocol::Key::kind] = kind.toStdString();
        body[Protocol::Key::title] = title.toStdString();
        body[Protocol::Key::notes] = "";
        body[Protocol::Key::amount] = amount.toStdString();
        body[Protocol::Key::requestId] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        return body;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ::signal(SIGPIPE, SIG_IGN);
        QVERIFY(secrets::initialise());
        QVERIFY(m_dir.isValid());
        QProcess certs;
        certs.start(QStringLiteral(VELMORA_MAKE_CERTS), { m_dir.path() });
        QVERIFY(certs.waitForFinished(60000) && certs.exitCode() == 0);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        QVERIFY(tls.addCaCertificates(m_dir.filePath(u"ca.pem"_s)));
        QSslConfiguration::setDefaultConfiguration(tls);

        // The origin names the port, so the port is chosen before the service is made.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const int port = probe.serverPort();
        probe.close();
        m_origin = u"https://127.0.0.1:%1"_s.arg(port);

        m_store = std::make_unique<Store>(u"sqlite:"_s + m_dir.filePath(u"book.sqlite"_s));
        m_store->migrate();
        CashService::Settings settings;
        settings.origin = m_origin.toStdString();
        m_service = std::make_unique<CashService>(*m_store, settings);
        m_service->createAccount(u"anika"_s, password, u"admin"_s, false);
        m_service->createAccount(u"karim"_s, password, u"accountant"_s, false);
        m_service->createAccount(u"newbie"_s, password, u"accountant"_s, true);
        m_server = std::make_unique<HttpsServer>(*m_service, m_dir.filePath(u"server.pem"_s).toStdString(),
            m_dir.filePath(u"server-key.pem"_s).toStdString());
        QCOMPARE(m_server->bind("127.0.0.1", port), port);
        m_thread = std::thread([this] { m_server->run(); });
        m_server->waitUntilReady();
    }

    void cleanupTestCase()
    {
        if (m_server) {
            m_server->stop();
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    void signInGivesTheSessionTheClientReads_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("mustChange");
        QTest::newRow("administrator") << u"anika"_s << true << false;
        QTest::newRow("accountant") << u"karim"_s << false << false;
        QTest::newRow("temporary password") << u"newbie"_s << false << true;
    }
    void signInGivesTheSessionTheClientReads()
    {
        QFETCH(QString, userName);
        QFETCH(bool, admin);
        QFETCH(bool, mustChange);
        auto api = client();
        wait(api->login(userName, QString::fromStdString(password)));
        QVERIFY(api->signedIn());
        QCOMPARE(Records::isAdmin(*api->user()), admin);
        QCOMPARE(Records::mustChangePassword(*api->user()), mustChange);
        QCOMPARE(Records::text(*api->user(), Protocol::Key::username), userName);
    }

    void refusedSignInShowsTheServiceText()
    {
        auto api = client();
        const QString text = failureOf(api->login(u"karim"_s, u"wrong password"_s));
        QCOMPARE(text, u"ইউজারনেম বা পাসওয়ার্ড সঠিক নয়।"_s);
        QVERIFY(!api->signedIn());
    }

    // An entry written through the client comes back in the list in the form
    // the client's readers and the period totals take.
    void createdEntriesAreListedAndCounted()
    {
        auto api = client();
        wait(api->login(u"karim"_s, QString::fromStdString(password)));
        const ::EntryList before = wait(api->entryList());
        wait(api->request(
            QString::fromLatin1(Protocol::Endpoint::entries), newEntry(u"income"_s, u"১২৩৪.৫"_s, u"চাঁদা"_s)));
        wait(api->request(
            QString::fromLatin1(Protocol::Endpoint::entries), newEntry(u"expense"_s, u"100.25"_s, u"স্বাস্থ্য ক্যাম্প"_s)));
        const ::EntryList after = wait(api->entryList());
        QCOMPARE(after.size(), before.size() + 2);

        const CashTotals earlier = CashTotals::calculate(before, Protocol::bangladeshToday(), Ledger::Period::Day);
        const CashTotals totals = CashTotals::calculate(after, Protocol::bangladeshToday(), Ledger::Period::Day);
        QCOMPARE(totals.income - earlier.income, qint64(123450));
        QCOMPARE(totals.expense - earlier.expense, qint64(10025));
        QCOMPARE(totals.pendingAmount - earlier.pendingAmount, qint64(10025));
        QCOMPARE(totals.pendingCount - earlier.pendingCount, qint64(1));

        bool found = false;
        for (const Record &entry : wait(api->entries())) {
            if (Records::text(entry, Protocol::Key::title) == u"স্বাস্থ্য ক্যাম্প"_s) {
                found = true;
                QCOMPARE(Records::text(entry, Protocol::Key::status), u"pending"_s);
                QCOMPARE(Records::text(entry, Protocol::Key::kind), u"expense"_s);
            }
        }
        QVERIFY(found);
    }

    // The list compressed and validated reads exactly as the plain list; an
    // unchanged list comes back as a 304 and is the one held.
    void listExtensionsReadTheSameBook()
    {
        auto plain = client();
        plain->setListExtensions(false);
        auto coded = client();
        wait(plain->login(u"karim"_s, QString::fromStdString(password)));
        wait(coded->login(u"karim"_s, QString::fromStdString(password)));
        const auto dump = [](const ::EntryList &list) {
            std::string out;
            for (const auto &entry : list) {
                out += list.record(entry).dump() + '\n';
            }
            return QString::fromStdString(out);
        };
        for (int round = 0; round < 3; ++round) {
            wait(coded->request(
                QString::fromLatin1(Protocol::Endpoint::entries), newEntry(u"expense"_s, u"7"_s, u"কাগজ"_s)));
            const ::EntryList first = wait(coded->entryList());
            QCOMPARE(dump(first), dump(wait(plain->entryList())));
            const ::EntryList again = wait(coded->entryList());
            QVERIFY(again.isSharedWith(first)); // answered 304 from the list held
        }
    }

    // The service's refusal of a rule the client also checks reaches the user as the service's text.
    void ruleRefusalsCarryTheirText()
    {
        auto api = client();
        wait(api->login(u"karim"_s, QString::fromStdString(password)));
        const QString text = failureOf(
            api->request(QString::fromLatin1(Protocol::Endpoint::entries), newEntry(u"expense"_s, u"0"_s, u"শূন্য"_s)));
        QVERIFY(!text.isEmpty());
        QVERIFY(text != CashApi::requestFailedText());
        QVERIFY(api->signedIn());
    }

    // A session the service no longer knows is dropped by the first 401.
    void endedSessionIsDroppedByTheFirstRefusal()
    {
        auto api = client();
        wait(api->login(u"anika"_s, QString::fromStdString(password)));
        auto other = client();
        wait(other->login(u"anika"_s, QString::fromStdString(password)));
        m_store->write([](QSqlDatabase &db) { QSqlQuery(u"DELETE FROM sessions"_s, db).exec(); });

        QVERIFY(!failureOf(api->entries()).isEmpty());
        QVERIFY(!api->signedIn());
        QVERIFY(!api->token());
        // A 401 from any endpoint does the same.
        QVERIFY(!failureOf(other->accounts()).isEmpty());
        QVERIFY(!other->signedIn());
    }
};

QTEST_GUILESS_MAIN(ContractTest)
#include "tst_contract.moc"
