// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The client's service client against the real service, in one process over
// real HTTPS on loopback: what one half sends, the other must read. Each half
// has its own tests against stand-ins; this one keeps the two from drifting.
// On the book VELMORA_TEST_DB names ("sqlite", the default, or a PostgreSQL
// URL); VELMORA_TEST_LIST_EXTENSIONS=off makes the clients speak the plain
// protocol, but where a test is about the extensions themselves.

#include "HttpsServer.h"
#include "ServiceErrors.h"
#include "api/CashService.h"
#include "auth/Secrets.h"
#include "book/BookClose.h"
#include "store/Statements.h"
#include "store/Store.h"

#include "cash_api/CashApi.h"
#include "cash_api/HttpClient.h"
#include "cash_api/Records.h"
#include "format/Format.h"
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
    QString m_dbSpec;
    CashService::Settings m_settings;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<CashService> m_service;
    std::unique_ptr<HttpsServer> m_server;
    std::thread m_thread;

    /// A service client that trusts the test authority, as the client trusts the system's.
    std::unique_ptr<CashApi> client()
    {
        auto api = std::make_unique<CashApi>(m_origin, new HttpClient);
        api->setListExtensions(qEnvironmentVariable("VELMORA_TEST_LIST_EXTENSIONS") != u"off");
        return api;
    }
    std::unique_ptr<CashApi> client(bool listExtensions)
    {
        auto api = client();
        api->setListExtensions(listExtensions);
        return api;
    }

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

        const QString db = qEnvironmentVariable("VELMORA_TEST_DB", u"sqlite"_s);
        m_dbSpec = db == u"sqlite" ? u"sqlite:"_s + m_dir.filePath(u"book.sqlite"_s) : db;
        m_store = std::make_unique<Store>(m_dbSpec);
        m_store->migrate();
        // A PostgreSQL test book is shared with the server tests: start it empty.
        m_store->write([](QSqlDatabase &db) {
            sql(db, u"DELETE FROM sessions"_s);
            sql(db, u"DELETE FROM entries"_s);
            sql(db, u"DELETE FROM budgets"_s);
            sql(db, u"DELETE FROM heads"_s);
            sql(db, u"DELETE FROM organisation"_s);
            sql(db, u"DELETE FROM accounts"_s);
            // The closes are append-only: a book left closed is opened fully, as an administrator would.
            const QString closed = u"(SELECT day FROM closes ORDER BY id DESC LIMIT 1) IS NOT NULL"_s;
            sql(db, u"INSERT INTO trail (at, actor, action) SELECT 0, 'anika', 'reopen' WHERE "_s + closed);
            sql(db,
                u"INSERT INTO closes (action, day, actor, at, reason, trail_seq) SELECT 'reopen', NULL, 'anika', 0, "
                u"'start', (SELECT MAX(seq) FROM trail) WHERE "_s
                    + closed);
        });
        // The origin names the port, so the port is chosen before the service
        // is made; when another process takes it before the service binds it,
        // another one is chosen.
        for (int attempt = 0; attempt < 20 && !m_server; ++attempt) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            const int port = probe.serverPort();
            probe.close();
            m_origin = u"https://127.0.0.1:%1"_s.arg(port);
            m_settings.origin = m_origin.toStdString();
            m_service = std::make_unique<CashService>(*m_store, m_settings);
            m_server = std::make_unique<HttpsServer>(*m_service, m_dir.filePath(u"server.pem"_s).toStdString(),
                m_dir.filePath(u"server-key.pem"_s).toStdString());
            if (m_server->bind("127.0.0.1", port) != port) {
                m_server.reset();
            }
        }
        QVERIFY2(m_server, "no loopback port could be bound");
        m_service->createAccount(u"anika"_s, password, u"admin"_s, false);
        m_service->createAccount(u"karim"_s, password, u"accountant"_s, false);
        m_service->createAccount(u"newbie"_s, password, u"accountant"_s, true);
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
        auto plain = client(false);
        auto coded = client(true);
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

    // Across every kind of change (by this client, by another, by another
    // instance of the service on the same book, several between two fetches,
    // some while the list is being fetched), the list laid over from deltas
    // is, byte for byte, the one a full fetch decodes to.
    void listFromDeltasIsTheWholeList()
    {
        auto karim = client(true);
        auto plain = client(false);
        auto admin = client(true);
        wait(karim->login(u"karim"_s, QString::fromStdString(password)));
        wait(plain->login(u"karim"_s, QString::fromStdString(password)));
        wait(admin->login(u"anika"_s, QString::fromStdString(password)));
        // A second instance on the same book, as another process would be.
        Store otherStore(m_dbSpec);
        otherStore.migrate();
        CashService other(otherStore, m_settings);
        const std::string bearer = "Bearer " + admin->token()->toStdString();
        const auto otherWrites = [&](const char *endpoint, const Json &body) {
            const ServiceReply reply = other.handle({ "POST", std::string(Protocol::apiPrefix) + endpoint,
                m_settings.origin, bearer, body.dump(), "127.0.0.1" });
            return reply.body && (reply.status == 200 || reply.status == 201) ? Json::parse(*reply.body) : Json();
        };
        const auto create = [](CashApi &api, const QString &kind, const QString &day) {
            Json body = newEntry(kind, u"12.5"_s, u"খাতা "_s + day);
            body[Protocol::Key::day] = day.toStdString();
            return wait(api.request(QString::fromLatin1(Protocol::Endpoint::entries), body));
        };
        const auto key = [](const Json &record) {
            return Json { { Protocol::Key::id, record[Protocol::Key::id] },
                { Protocol::Key::version, record[Protocol::Key::version] } };
        };
        const auto post = [](CashApi &api, const char *endpoint, const Json &body) {
            return wait(api.request(QString::fromLatin1(endpoint), body));
        };
        const QString today = Protocol::dayString(Protocol::bangladeshToday());
        const QString earlier = Protocol::dayString(Protocol::bangladeshToday().addDays(-40));
        const QString earliest = Protocol::dayString(Protocol::bangladeshToday().addDays(-400));
        ::EntryList held;
        const auto same = [&](const char *step, bool delta) {
            held = wait(karim->entryList());
            QVERIFY2(karim->lastListTiming().delta == delta, step);
            const ::EntryList whole = wait(plain->entryList());
            QVERIFY2(held == whole, step);
        };
        const auto recordOf = [&](qsizetype index) { return held.record(held.at(index)); };

        for (int i = 0; i < 12; ++i) {
            create(*karim, i % 2 ? u"income"_s : u"expense"_s, i % 3 ? earlier : today);
        }
        same("first fetch", false);
        same("unchanged", false);
        create(*karim, u"expense"_s, earlier);
        same("one new entry", true);
        create(*karim, u"income"_s, earliest);
        create(*karim, u"expense"_s, today);
        same("two new entries, first and last", true);
        Json edit = newEntry(u"expense"_s, u"99"_s, u"সম্পাদিত"_s);
        edit.erase(Protocol::Key::requestId);
        edit[Protocol::Key::day] = earliest.toStdString();
        edit.update(key(recordOf(held.size() - 1)));
        post(*karim, Protocol::Endpoint::edit, edit);
        same("edited onto another day", true);
        post(*karim, Protocol::Endpoint::remove, key(recordOf(3)));
        same("deleted", true);
        for (qsizetype i = 0, reviewed = 0; i < held.size() && reviewed < 2; ++i) {
            if (Records::status(held.at(i)) == Protocol::Status::Pending) {
                Json review = key(recordOf(i));
                if (reviewed++ == 0) {
                    post(*admin, Protocol::Endpoint::approve, review);
                } else {
                    review[Protocol::Key::reason] = "রসিদ নেই";
                    post(*admin, Protocol::Endpoint::reject, review);
                }
            }
        }
        same("approved and rejected", true);
        // An entry under a head, and one moved under it by an edit: the list carries the new key.
        Json headBody = Json::object();
        headBody[Protocol::Key::name] = "চুক্তির খাত";
        headBody[Protocol::Key::kind] = "both";
        const Json head = post(*admin, Protocol::Endpoint::heads, headBody);
        Json underHead = newEntry(u"income"_s, u"5"_s, u"খাতের চাঁদা"_s);
        underHead[Protocol::Key::head] = head[Protocol::Key::id];
        post(*karim, Protocol::Endpoint::entries, underHead);
        same("an entry under a head", true);
        for (qsizetype i = 0; i < held.size(); ++i) {
            const Json record = recordOf(i);
            if (record[Protocol::Key::kind] == "expense" && !record.contains(Protocol::Key::head)) {
                Json moved = newEntry(u"expense"_s, u"42"_s, u"খাতে সরানো"_s);
                moved.erase(Protocol::Key::requestId);
                moved.update(key(record));
                moved[Protocol::Key::head] = head[Protocol::Key::id];
                QVERIFY(post(*karim, Protocol::Endpoint::edit, moved)[Protocol::Key::head] == head[Protocol::Key::id]);
                break;
            }
        }
        same("moved under a head", true);
        // Another client, several writes between two fetches.
        const Json made = create(*admin, u"expense"_s, earlier);
        create(*admin, u"income"_s, today);
        post(*admin, Protocol::Endpoint::approve, key(made));
        post(*admin, Protocol::Endpoint::remove, key(recordOf(0)));
        same("another client's writes", true);
        // Another instance's, and this client's, between two fetches.
        const Json elsewhere = otherWrites(Protocol::Endpoint::entries, newEntry(u"expense"_s, u"3"_s, u"অন্যখানে"_s));
        QVERIFY(elsewhere.is_object());
        QVERIFY(otherWrites(Protocol::Endpoint::reject,
            Json { { Protocol::Key::id, elsewhere[Protocol::Key::id] },
                { Protocol::Key::version, elsewhere[Protocol::Key::version] }, { Protocol::Key::reason, "না" } })
                    .is_object());
        QVERIFY(otherWrites(Protocol::Endpoint::remove, key(recordOf(1))).is_object());
        create(*karim, u"expense"_s, earliest);
        same("another instance's writes", true);

        // Writes of the other instance between the fetches and amid them: each
        // list laid over is the one its tag names, so none of them is ever
        // missed. The test says when each write lands: in even rounds before
        // the fetch, which must then come as a delta; in odd rounds on another
        // thread while the fetch is under way, so either order may come.
        int written = 0;
        const auto write = [&] {
            const Json entry = otherWrites(Protocol::Endpoint::entries, newEntry(u"income"_s, u"1"_s, u"চলমান"_s));
            if (written++ % 3 == 0 && entry.is_object()) {
                otherWrites(Protocol::Endpoint::remove, key(entry));
            }
        };
        for (int round = 0; round < 20; ++round) {
            if (round % 2 == 0) {
                write();
                held = wait(karim->entryList());
                QVERIFY2(karim->lastListTiming().delta, qPrintable(u"round %1"_s.arg(round)));
            } else {
                std::jthread writer(write); // joined however the fetch ends
                held = wait(karim->entryList());
            }
        }
        // The last round's write may have come with its own fetch: one more
        // lands before the fetch that must bring the rest as a delta.
        write();
        same("after writes amid the fetches", true);

        // More changes than a delta carries (a quarter of the list, or 64): the whole list.
        const int many = std::max(65, int(held.size()) / 4 + 1);
        for (int i = 0; i < many; ++i) {
            otherWrites(Protocol::Endpoint::entries, newEntry(u"expense"_s, u"2"_s, u"অনেক"_s));
        }
        same("many changes", false);
        same("and unchanged", false);
        create(*karim, u"income"_s, today);
        same("and one more", true);
    }

    // Heads and budgets as the client reads them: the list of heads in order,
    // an entry's "head" only when it has one, the budgets of a fiscal year,
    // and the refusals as the service's texts.
    void headsAndBudgetsReachTheClient()
    {
        namespace Key = Protocol::Key;
        namespace Endpoint = Protocol::Endpoint;
        auto admin = client();
        auto karim = client();
        wait(admin->login(u"anika"_s, QString::fromStdString(password)));
        wait(karim->login(u"karim"_s, QString::fromStdString(password)));
        const auto post = [](CashApi &api, const char *endpoint, const Json &body) {
            return wait(api.request(QString::fromLatin1(endpoint), body));
        };
        Json body = Json::object();
        body[Key::name] = "অফিস ভাড়া (চুক্তি)";
        body[Key::kind] = "expense";
        body[Key::order] = 2;
        const Json rent = post(*admin, Endpoint::heads, body);
        body[Key::name] = "বেতন (চুক্তি)";
        body[Key::order] = 1;
        const Json salary = post(*admin, Endpoint::heads, body);
        const Json heads = wait(karim->request(QString::fromLatin1(Endpoint::heads)));
        QVERIFY(heads[Key::items].is_array());
        std::vector<Json> ours;
        for (const Json &head : heads[Key::items]) {
            if (head[Key::id] == rent[Key::id] || head[Key::id] == salary[Key::id]) {
                ours.push_back(head);
            }
        }
        QCOMPARE(ours.size(), std::size_t(2));
        QVERIFY(ours[0] == salary && ours[1] == rent);
        QVERIFY(rent[Key::active] == 1 && rent[Key::kind] == "expense" && rent[Key::name] == "অফিস ভাড়া (চুক্তি)");

        Json entry = newEntry(u"expense"_s, u"15000"_s, u"জানুয়ারির ভাড়া"_s);
        entry[Key::head] = rent[Key::id];
        const Json underHead = post(*karim, Endpoint::entries, entry);
        const Json plain = post(*karim, Endpoint::entries, newEntry(u"expense"_s, u"50"_s, u"চা"_s));
        for (const Record &listed : wait(karim->entries())) {
            if (listed[Key::id] == underHead[Key::id]) {
                QVERIFY(listed[Key::head] == rent[Key::id]);
            } else if (listed[Key::id] == plain[Key::id]) {
                QVERIFY(!listed.contains(Key::head));
            }
        }

        Json budget = Json::object();
        budget[Key::head] = rent[Key::id];
        budget[Key::fiscalYear] = 2026;
        budget[Key::amount] = "১৮০০০০";
        QVERIFY(post(*admin, Endpoint::budget, budget)[Key::amount] == 18000000);
        const Json budgets = wait(karim->request(QString::fromLatin1(Endpoint::budgets) + u"?fiscal_year=2026"_s));
        QCOMPARE(budgets[Key::items].size(), std::size_t(1));
        QVERIFY(budgets[Key::items][0][Key::head] == rent[Key::id]);
        QVERIFY(budgets[Key::items][0][Key::amount] == 18000000);

        QCOMPARE(failureOf(karim->request(QString::fromLatin1(Endpoint::heads), body)),
            QString::fromUtf8(texts::noPermission));
        Json off = Json::object();
        off[Key::id] = rent[Key::id];
        off[Key::active] = false;
        QVERIFY(post(*admin, Endpoint::headActive, off)[Key::active] == 0);
        entry[Key::requestId] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        QCOMPARE(failureOf(karim->request(QString::fromLatin1(Endpoint::entries), entry)),
            QString::fromUtf8(texts::headOff));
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
        m_store->write([](QSqlDatabase &db) { sql(db, u"DELETE FROM sessions"_s); });

        QVERIFY(!failureOf(api->entries()).isEmpty());
        QVERIFY(!api->signedIn());
        QVERIFY(!api->token());
        // A 401 from any endpoint does the same.
        QVERIFY(!failureOf(other->accounts()).isEmpty());
        QVERIFY(!other->signedIn());
    }

    // A close, its refusals and a re-open reach the client as the service
    // writes them; the seal is the client's own totals through the day, and
    // the day in the refusals is written as the client writes a day.
    void closingTheBookReachesTheClient()
    {
        auto admin = client();
        auto karim = client();
        wait(admin->login(u"anika"_s, QString::fromStdString(password)));
        wait(karim->login(u"karim"_s, QString::fromStdString(password)));
        const QString closes = QString::fromLatin1(Protocol::Endpoint::closes);
        const QString closeEndpoint = QString::fromLatin1(Protocol::Endpoint::close);
        const QDate through = Protocol::bangladeshToday().addDays(-3);
        const QString day = Protocol::dayString(through);
        const auto onDay = [&](const QString &kind, const QString &amount, const QDate &date) {
            Json body = newEntry(kind, amount, u"হিসাব"_s);
            body[Protocol::Key::day] = Protocol::dayString(date).toStdString();
            return body;
        };
        const QString entries = QString::fromLatin1(Protocol::Endpoint::entries);
        wait(karim->request(entries, onDay(u"income"_s, u"৫০০"_s, through.addDays(-2))));
        wait(karim->request(entries, onDay(u"income"_s, u"40"_s, through.addDays(1))));
        const Json pending = wait(karim->request(entries, onDay(u"expense"_s, u"120.50"_s, through)));
        const Json rejected = wait(karim->request(entries, onDay(u"expense"_s, u"9"_s, through.addDays(-1))));

        // The refusal counts the pending expenses as the client's totals do
        // (the other cases of this suite leave some in these days too).
        Json body = Json::object();
        body[Protocol::Key::day] = day.toStdString();
        const CashTotals before
            = CashTotals::calculateDays(wait(karim->entryList()), Protocol::firstEntryDay(), through);
        QVERIFY(before.pendingCount >= 2);
        QString count = QString::number(before.pendingCount);
        for (QChar &digit : count) {
            digit = QChar(u'০' + (digit.unicode() - u'0'));
        }
        QCOMPARE(failureOf(admin->request(closeEndpoint, body)),
            QString::fromUtf8(texts::closePending).arg(Format::readableDay(day), count));
        QCOMPARE(failureOf(karim->request(closeEndpoint, body)), QString::fromUtf8(texts::noPermission));
        for (const Record &entry : wait(admin->entries())) {
            if (Records::text(entry, Protocol::Key::status) == u"pending"
                && Records::text(entry, Protocol::Key::day) <= day) {
                Json review = Json::object();
                review[Protocol::Key::id] = entry[Protocol::Key::id];
                review[Protocol::Key::version] = entry[Protocol::Key::version];
                const bool reject = entry[Protocol::Key::id] == rejected[Protocol::Key::id];
                if (reject) {
                    review[Protocol::Key::reason] = "রসিদ নেই";
                }
                wait(admin->request(
                    QString::fromLatin1(reject ? Protocol::Endpoint::reject : Protocol::Endpoint::approve), review));
            }
        }

        const Json closed = wait(admin->request(closeEndpoint, body));
        const CashTotals totals
            = CashTotals::calculateDays(wait(karim->entryList()), Protocol::firstEntryDay(), through);
        QCOMPARE(closed[Protocol::Key::count].get<qint64>(), qint64(totals.periodEntries.size()));
        QCOMPARE(closed[Protocol::Key::income].get<qint64>(), totals.income);
        QCOMPARE(closed[Protocol::Key::expense].get<qint64>(), totals.expense);
        QCOMPARE(closed[Protocol::Key::balance].get<qint64>(), totals.closing);
        QCOMPARE(totals.pendingCount, qint64(0));
        QVERIFY(totals.rejectedCount >= 1);
        Q_UNUSED(pending);

        const Json list = wait(karim->request(closes));
        QCOMPARE(QString::fromStdString(list[Protocol::Key::closedThrough].get<std::string>()), day);
        QCOMPARE(QString::fromStdString(list[Protocol::Key::items][0].dump()), QString::fromStdString(closed.dump()));
        QCOMPARE(BookClose::readableDay(day), Format::readableDay(day));
        QCOMPARE(failureOf(karim->request(entries, onDay(u"income"_s, u"1"_s, through))),
            QString::fromUtf8(texts::dayClosed).arg(Format::readableDay(day)));

        Json reopen = Json::object();
        reopen[Protocol::Key::day] = nullptr;
        reopen[Protocol::Key::reason] = " ভুল হিসাব ";
        QCOMPARE(failureOf(karim->request(QString::fromLatin1(Protocol::Endpoint::reopen), reopen)),
            QString::fromUtf8(texts::noPermission));
        const Json reopened = wait(admin->request(QString::fromLatin1(Protocol::Endpoint::reopen), reopen));
        QCOMPARE(QString::fromStdString(reopened[Protocol::Key::reason].get<std::string>()), u" ভুল হিসাব "_s);
        QVERIFY(wait(karim->request(closes))[Protocol::Key::closedThrough].is_null());
        QVERIFY(!failureOf(admin->request(QString::fromLatin1(Protocol::Endpoint::reopen), reopen)).isEmpty());
        wait(karim->request(entries, onDay(u"income"_s, u"1"_s, through)));
        QVERIFY(admin->signedIn());
        QVERIFY(karim->signedIn());
    }

    // The organisation an administrator sets reaches every user as typed
    // (the name trimmed, the address's lines kept); an accountant's change is refused.
    void organisationReachesEveryUser()
    {
        auto admin = client();
        auto karim = client();
        wait(admin->login(u"anika"_s, QString::fromStdString(password)));
        wait(karim->login(u"karim"_s, QString::fromStdString(password)));
        QVERIFY(wait(karim->organisation()).has_value());
        const QString name = u" সবুজ স্বনির্ভর ক্ষুদ্রঋণ সংস্থা "_s;
        const QString address = u"বাড়ি ১২, রোড ৫\nধানমন্ডি, ঢাকা"_s;
        QCOMPARE(failureOf(karim->setOrganisation(name, address)), QString::fromUtf8(texts::noPermission));
        const CashApi::Organisation set = wait(admin->setOrganisation(name, address));
        QCOMPARE(set, (CashApi::Organisation { name.trimmed(), address }));
        QCOMPARE(wait(karim->organisation()), std::optional(set));
        QCOMPARE(failureOf(admin->setOrganisation(u"সবুজ\nসংস্থা"_s, address)),
            QString::fromUtf8(texts::organisationNameControl));
    }

    // An administrator's reset reaches the client as the temporary password,
    // which signs in held on the forced change; the account's sessions are
    // over; a refusal reaches the user as the service's text.
    void passwordResetGivesAPasswordThatSignsInHeld()
    {
        auto admin = client();
        wait(admin->login(u"anika"_s, QString::fromStdString(password)));
        Json account = Json::object();
        account[Protocol::Key::username] = "reset.me";
        account[Protocol::Key::password] = password;
        account[Protocol::Key::role] = "accountant";
        wait(admin->request(QString::fromLatin1(Protocol::Endpoint::users), account));
        // The account's own password first, so that only the reset can force the change.
        auto user = client();
        wait(user->login(u"reset.me"_s, QString::fromStdString(password)));
        Json change = Json::object();
        change[Protocol::Key::currentPassword] = password;
        change[Protocol::Key::newPassword] = "a password of its own";
        wait(user->request(QString::fromLatin1(Protocol::Endpoint::changePassword), change));
        wait(user->login(u"reset.me"_s, u"a password of its own"_s));
        QVERIFY(!Records::mustChangePassword(*user->user()));

        const QString temporary = wait(admin->resetPassword(u"reset.me"_s));
        QVERIFY(temporary.size() >= 12);
        QCOMPARE(failureOf(user->entries()), QString::fromUtf8(texts::sessionEnded));
        QVERIFY(!user->signedIn());
        wait(user->login(u"reset.me"_s, temporary));
        QVERIFY(Records::mustChangePassword(*user->user()));

        QCOMPARE(failureOf(admin->resetPassword(u"anika"_s)), QString::fromUtf8(texts::ownPasswordReset));
        QCOMPARE(failureOf(admin->resetPassword(u"nobody"_s)), QString::fromUtf8(texts::accountNotFound));
        auto accountant = client();
        wait(accountant->login(u"karim"_s, QString::fromStdString(password)));
        QCOMPARE(failureOf(accountant->resetPassword(u"reset.me"_s)), QString::fromUtf8(texts::noPermission));
        QVERIFY(admin->signedIn());
        QVERIFY(accountant->signedIn());
    }
};

QTEST_GUILESS_MAIN(ContractTest)
#include "tst_contract.moc"
