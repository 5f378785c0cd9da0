// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The home controller's rules against a real loopback HTTPS service: what each
// view fetches, what it stores, what it shows, the busy rule and the notices.

#include "shell/CashHomeState.h"
#include "ControllerFixture.h"
#include "HomeNames.h"
#include "cash_api/Records.h"
#include "protocol/Today.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A thrown value that is no exception class and carries no text.
struct MeterFault
{
};

// Drives the home controller without a window: the fixture gives each test a fresh controller and
// a scripted HTTPS service, and a test sets replies, runs a task to its end and compares the
// recorded requests with the state held. Where a test needs lists or a role it signs in first, and
// those requests are not in the record that follows. A notice spy is made just before the action
// under test, so its count covers that action alone.
class CashHomeStateTest : public QObject, private ControllerFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the loopback service's certificate is accepted by the
    // time a controller opens its HTTPS connection.
    void initTestCase() { HttpsTestServer::trustTestCa(); }
    void init() { startController(); }
    void cleanup() { stopController(); }

    void startsSignedOutOnTheLedgerOfToday()
    {
        QCOMPARE(m_home->view(), CashHomeState::View::Ledger);
        QCOMPARE(m_home->ledger()->period(), Ledger::Period::Day);
        QCOMPARE(m_home->ledger()->selectedDay(), Protocol::bangladeshToday());
        QVERIFY(m_home->entryList().isEmpty());
        QVERIFY(m_home->accounts()->accountList().isEmpty());
        QVERIFY(!m_home->busy());
        QVERIFY(!m_home->session()->signedIn());
        QVERIFY(!m_home->viewRowShown());
        QCOMPARE(m_home->viewRow()->rowCount(), 0);
        QVERIFY(!m_home->bottomBarShown());
        QCOMPARE(m_home->session()->signInLabel(), u"সাইন ইন"_s);
        QCOMPARE(m_home->api()->origin(), m_server->origin());
    }

    void viewRowFollowsTheRole_data()
    {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<QStringList>("keys");
        const QStringList everyView { u"ledger"_s, u"review"_s, u"accounts"_s, u"security"_s };
        const QStringList accountantViews { u"ledger"_s, u"security"_s };
        QTest::newRow("admin") << QByteArray("admin") << everyView;
        QTest::newRow("accountant") << QByteArray("accountant") << accountantViews;
        // The role is matched exactly: a different letter case or a trailing space gives the short
        // list, as for an accountant, not the admin's four views.
        QTest::newRow("capitalised Admin") << QByteArray("Admin") << accountantViews;
        QTest::newRow("admin with a space") << QByteArray("admin ") << accountantViews;
    }
    void viewRowFollowsTheRole()
    {
        QFETCH(QByteArray, role);
        QFETCH(QStringList, keys);
        QVERIFY(signIn(role));
        QStringList shown;
        QStringList bold;
        const ViewRowModel *row = m_home->viewRow();
        // This role is the model's data role and hides the account role fetched above; row is
        // captured as a pointer, so each call reads the live model.
        const auto read = [row](int index, ViewRowModel::Role role) { return row->data(row->index(index), role); };
        for (int index = 0; index < row->rowCount(); ++index) {
            shown.append(read(index, ViewRowModel::NameRole).toString());
            if (read(index, ViewRowModel::BoldRole).toBool()) {
                bold.append(read(index, ViewRowModel::NameRole).toString());
            }
        }
        QCOMPARE(shown, keys);
        QCOMPARE(bold, QStringList { u"ledger"_s });
        QCOMPARE(read(0, ViewRowModel::LabelRole).toString(), u"ক্যাশ শিট"_s);
        QCOMPARE(read(row->rowCount() - 1, ViewRowModel::LabelRole).toString(), u"পাসওয়ার্ড"_s);
    }

    void navFetchesWhatTheViewShows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("endpoint");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("bottomBar");
        QTest::newRow("ledger again") << u"ledger"_s << QByteArray("entries") << u"ledger"_s << true;
        QTest::newRow("review") << u"review"_s << QByteArray("entries") << u"review"_s << false;
        QTest::newRow("accounts") << u"accounts"_s << QByteArray("users") << u"accounts"_s << false;
        QTest::newRow("security") << u"security"_s << QByteArray("entries") << u"security"_s << false;
    }
    void navFetchesWhatTheViewShows()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, endpoint);
        QFETCH(QString, panel);
        QFETCH(bool, bottomBar);
        QVERIFY(signIn("admin"));
        m_script->reply("users", 200, ServiceScript::oneAccount);
        QCoro::waitFor(m_home->navTask(viewNamed(key)));

        QCOMPARE(m_script->endpoints(), QList<QByteArray> { endpoint });
        QCOMPARE(CashHomeState::viewName(m_home->view()), key);
        QCOMPARE(CashHomeState::viewName(m_home->panel()), panel);
        QCOMPARE(m_home->bottomBarShown(), bottomBar);
        // In the accounts row the endpoint is users and one account is stored; in the other rows
        // that list is not asked for and stays at 0.
        QCOMPARE(m_home->accounts()->accountCount(), endpoint == "users" ? 1 : 0);
        // The two entries come from the sign-in; in the accounts row nothing fetches them again,
        // so they must survive the change of view.
        QCOMPARE(m_home->entryCount(), 2);
    }

    void refreshOnTheAccountsViewFetchesBothLists()
    {
        QVERIFY(signIn("admin"));
        m_script->reply("users", 200, ServiceScript::oneAccount);
        QCoro::waitFor(m_home->navTask(CashHomeState::View::Accounts));
        m_script->clear();
        QCoro::waitFor(m_home->run([this]() { return m_home->refresh(); }));
        QCOMPARE(m_script->endpoints(), (QList<QByteArray> { "entries", "users" }));
    }

    void failedFetchKeepsViewAndLists_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("failing");
        QTest::newRow("entries of the review view") << u"review"_s << QByteArray("entries");
        QTest::newRow("accounts") << u"accounts"_s << QByteArray("users");
    }
    void failedFetchKeepsViewAndLists()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, failing);
        QVERIFY(signIn("admin"));
        QSignalSpy notices(m_home.get(), &CashHomeState::noticed);
        m_script->reply(failing, 500, R"({"error":"সার্ভারে সমস্যা হয়েছে।"})");
        QCoro::waitFor(m_home->navTask(viewNamed(key)));

        // The view changes even though its fetch failed; the lists keep what they held before, two
        // entries from the sign-in and no accounts.
        QCOMPARE(CashHomeState::viewName(m_home->view()), key);
        QCOMPARE(m_home->entryCount(), 2);
        QCOMPARE(m_home->accounts()->accountCount(), 0);
        QVERIFY(!m_home->busy());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), u"সার্ভারে সমস্যা হয়েছে।"_s);
    }

    void failedAccountFetchInRefreshStoresNeitherList()
    {
        QVERIFY(signIn("admin"));
        m_script->reply("users", 200, ServiceScript::oneAccount);
        QCoro::waitFor(m_home->navTask(CashHomeState::View::Accounts));
        // An empty list that arrives correctly: had the refresh stored it before the users reply
        // came, the entry count below would be 0 and not 2.
        m_script->reply("entries", 200, "[]");
        // This body carries no error text, so the notice falls back to a general sentence.
        m_script->reply("users", 500, "null");
        QSignalSpy notices(m_home.get(), &CashHomeState::noticed);
        QCoro::waitFor(m_home->run([this]() { return m_home->refresh(); }));

        QCOMPARE(m_home->entryCount(), 2);
        QCOMPARE(m_home->accounts()->accountCount(), 1);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), u"অনুরোধটি সম্পন্ন হয়নি।"_s);
    }

    void secondActionWhileBusyIsDropped()
    {
        TestReply slow = TestReply::json(200, ServiceScript::user("accountant"));
        // Long enough for the second sign-in and the navigation to arrive while the first is still
        // waiting.
        slow.delay = 1000ms;
        m_script->reply("login", slow);
        m_script->reply("entries", 200, "[]");
        QSignalSpy notices(m_home.get(), &CashHomeState::noticed);

        // A QCoro task starts at once and runs to its first wait, so the busy flag is already set
        // on the next line without turning the event loop.
        auto first = m_home->session()->loginTask();
        QVERIFY(m_home->busy());
        QCOMPARE(m_home->session()->signInLabel(), u"অপেক্ষা করুন…"_s);
        QCoro::waitFor(m_home->session()->loginTask());
        // Both dropped calls still give a task that ends, so waiting on them returns. Had this one
        // run, the view would be Security and entries would be asked for twice.
        QCoro::waitFor(m_home->navTask(CashHomeState::View::Security));
        QCoro::waitFor(std::move(first));

        // The session's first fetch asks for the heads (once a session, after
        // the book) and the book's closes too (this service has neither).
        // The organisation is asked once a session, after the heads.
        QCOMPARE(m_script->endpoints(), (QList<QByteArray> { "login", "entries", "heads", "organisation", "closes" }));
        QCOMPARE(m_home->view(), CashHomeState::View::Ledger);
        // Dropping is silent: the user gets no notice for an action ignored while busy.
        QCOMPARE(notices.count(), 0);
        QVERIFY(!m_home->busy());
        QCOMPARE(m_home->session()->signInLabel(), u"সাইন ইন"_s);
    }

    // kind picks the type thrown in the test below and text is the notice expected; 2 has no
    // branch there and reaches the last throw.
    void noticeShowsTheFailureText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("service failure") << 0 << u"সার্ভারের উত্তর পড়া যায়নি। আবার চেষ্টা করুন।"_s;
        QTest::newRow("record error") << 1 << u"তারিখটি সঠিক নয়।"_s;
        QTest::newRow("text") << 2 << u"পাসওয়ার্ড পরিবর্তন হয়েছে। আবার সাইন ইন করুন।"_s;
        QTest::newRow("standard exception") << 3 << u"vector::_M_range_check"_s;
        QTest::newRow("number") << 4 << u"42"_s;
        QTest::newRow("other value") << 5 << u"MeterFault"_s;
        QTest::newRow("standard text") << 6 << u"খাতা পাওয়া যায়নি"_s;
    }
    void noticeShowsTheFailureText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QSignalSpy notices(m_home.get(), &CashHomeState::noticed);
        // The body throws before any wait, so the task keeps the exception until it is awaited.
        // The captures live in the lambda, not in the coroutine's frame, and must not be read
        // after a wait that outlives it.
        QCoro::waitFor(m_home->run([kind, text]() -> QCoro::Task<> {
            if (kind == 0) {
                throw ApiFailure(text);
            }
            if (kind == 1) {
                throw RecordError(text);
            }
            if (kind == 3) {
                throw std::out_of_range(text.toStdString());
            }
            if (kind == 4) {
                throw 42;
            }
            if (kind == 5) {
                throw MeterFault {};
            }
            if (kind == 6) {
                throw text.toStdString();
            }
            throw text;
            // Never reached, but it makes the lambda a coroutine. Without it the throw would leave
            // the call itself instead of being stored in the returned task.
            co_return;
        }));
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), text);
        QVERIFY(!m_home->busy());
    }
};

// Builds a QCoreApplication without a window system; the event loop it supports is needed for the
// network replies and the waits.
QTEST_GUILESS_MAIN(CashHomeStateTest)
#include "tst_cashhomestate.moc"
