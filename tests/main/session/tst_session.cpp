// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The session's rules against a real loopback HTTPS service: sign-in, sign-out,
// the forced change, a dropped session and dispose; and the password field.

#include "shell/CashHomeState.h"
#include "ControllerFixture.h"
#include "components/PasswordFieldState.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Qt Test runs init() and cleanup() around each test, so every one has its own controller. A test
// queues its replies on m_script before the request that needs them, then QCoro::waitFor spins an
// event loop until the task ends, so the checks after it see the settled state.
class SessionStateTest : public QObject, private ControllerFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, ahead of the first init(), so the test CA is in place before any controller makes
    // an HTTPS connection.
    void initTestCase() { HttpsTestServer::trustTestCa(); }
    // Also runs before each data row, so the five rows of onlyJsonTrueForcesAChange do not share a
    // session.
    void init() { startController(); }
    void cleanup() { stopController(); }

    void signInClearsPasswordKeepsNameAndFetchesEntries()
    {
        m_script->reply("login", 200, ServiceScript::user("accountant"));
        m_script->reply("entries", 200, ServiceScript::twoEntries);
        // The spaces show where trimming happens: the name goes out as "rahim" while the field
        // keeps "  rahim ", and the password goes out untouched, since a space may be part of it.
        m_home->session()->setUsernameInput(u"  rahim "_s);
        m_home->session()->setPasswordInput(u" secret "_s);
        QCoro::waitFor(m_home->session()->loginTask());

        QVERIFY(m_home->session()->signedIn());
        QCOMPARE(m_home->session()->passwordInput(), QString());
        QCOMPARE(m_home->session()->usernameInput(), u"  rahim "_s);
        // The session's first fetch asks for the heads (once a session, after
        // the book) and the book's closes too (this service has neither).
        // The organisation is asked once a session, after the heads.
        QCOMPARE(m_script->endpoints(), (QList<QByteArray> { "login", "entries", "heads", "organisation", "closes" }));
        // The endpoint list above starts with "login", so the first recorded request is the
        // sign-in body.
        const Json body = Json::parse(m_server->requests().first().body.toStdString());
        QCOMPARE(QString::fromStdString(body["username"].get<std::string>()), u"rahim"_s);
        QCOMPARE(QString::fromStdString(body["password"].get<std::string>()), u" secret "_s);
        QCOMPARE(m_home->entryCount(), 2);
        QCOMPARE(m_home->view(), CashHomeState::View::Ledger);
        QVERIFY(m_home->viewRowShown());
        QVERIFY(m_home->bottomBarShown());
        QVERIFY(!m_home->busy());
    }

    void emptyInputsAreStillSent()
    {
        // No input is set here: the refusal has to come from the service, not from a check in the
        // client.
        m_script->reply("login", 401, R"({"error":"ইউজারনেম বা পাসওয়ার্ড ভুল।"})");
        QCoro::waitFor(m_home->session()->loginTask());
        QCOMPARE(m_script->endpoints(), QList<QByteArray> { "login" });
        const Json body = Json::parse(m_server->requests().first().body.toStdString());
        // Comparing the whole text also pins the order of the keys and that no other field is
        // sent.
        QCOMPARE(body.dump(), R"({"username":"","password":"","remember":false})");
    }

    void forcedChangeShowsOnlyThePasswordPanel()
    {
        m_script->reply("login", 200, ServiceScript::user("admin", "true"));
        QCoro::waitFor(m_home->session()->loginTask());

        QVERIFY(m_home->session()->signedIn());
        QVERIFY(m_home->session()->forcedChange());
        // Until the password is changed nothing of the book is asked for, so no "entries" request
        // follows the login.
        QCOMPARE(m_script->endpoints(), QList<QByteArray> { "login" });
        QCOMPARE(m_home->view(), CashHomeState::View::Security);
        QCOMPARE(m_home->panel(), CashHomeState::View::Security);
        QVERIFY(!m_home->viewRowShown());
        // The row's model itself is empty, so no view could be picked even if the row were drawn.
        QCOMPARE(m_home->viewRow()->rowCount(), 0);
        QVERIFY(!m_home->bottomBarShown());
        QCOMPARE(m_home->session()->passwordInput(), QString());
    }

    void onlyJsonTrueForcesAChange_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("forced");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("number 1") << QByteArray("1") << false;
        // The value goes into the reply as raw JSON, so the inner quotes make this a string and
        // not the boolean of the first row.
        QTest::newRow("text true") << QByteArray(R"("true")") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void onlyJsonTrueForcesAChange()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, forced);
        m_script->reply("login", 200, ServiceScript::user("accountant", value));
        // Used by the four unforced rows only; the forced row must never ask for it, as the last
        // check says.
        m_script->reply("entries", 200, "[]");
        QCoro::waitFor(m_home->session()->loginTask());
        QVERIFY(m_home->session()->signedIn());
        QCOMPARE(m_home->session()->forcedChange(), forced);
        QCOMPARE(CashHomeState::viewName(m_home->view()), forced ? u"security"_s : u"ledger"_s);
        QCOMPARE(m_script->endpoints().contains("entries"), !forced);
    }

    void refusedSignInKeepsBothInputs()
    {
        m_script->reply("login", 401, R"({"error":"ইউজারনেম বা পাসওয়ার্ড ভুল।"})");
        QSignalSpy notices(m_home.get(), &CashHomeState::noticed);
        m_home->session()->setUsernameInput(u"rahim"_s);
        m_home->session()->setPasswordInput(u"wrong"_s);
        QCoro::waitFor(m_home->session()->loginTask());

        QVERIFY(!m_home->session()->signedIn());
        QCOMPARE(m_home->session()->usernameInput(), u"rahim"_s);
        QCOMPARE(m_home->session()->passwordInput(), u"wrong"_s);
        QCOMPARE(notices.count(), 1);
        // The notice carries the service's own "error" text unchanged.
        QCOMPARE(notices.first().first().toString(), u"ইউজারনেম বা পাসওয়ার্ড ভুল।"_s);
        QVERIFY(!m_home->busy());
    }

    void signInWithFailingFirstRefreshStaysSignedIn()
    {
        m_script->reply("login", 200, ServiceScript::user("accountant"));
        // Status 200 with an object where a list belongs: the fetch fails on its content, after
        // the sign-in has already succeeded, and must not undo it.
        m_script->reply("entries", 200, R"({"not":"a list"})");
        QSignalSpy notices(m_home.get(), &CashHomeState::noticed);
        QCoro::waitFor(m_home->session()->loginTask());

        QVERIFY(m_home->session()->signedIn());
        QCOMPARE(m_home->view(), CashHomeState::View::Ledger);
        QCOMPARE(m_home->entryCount(), 0);
        QCOMPARE(notices.count(), 1);
        QVERIFY(!notices.first().first().toString().isEmpty());
    }

    void reply401DropsTheSession()
    {
        QVERIFY(signIn());
        // Set after signIn(), so the session starts normally and only the fetch made by navTask()
        // meets the 401.
        m_script->reply("entries", 401, R"({"error":"সেশন শেষ হয়েছে।"})");
        QSignalSpy notices(m_home.get(), &CashHomeState::noticed);
        QCoro::waitFor(m_home->navTask(CashHomeState::View::Ledger));

        QVERIFY(!m_home->session()->signedIn());
        QVERIFY(!m_home->viewRowShown());
        QVERIFY(!m_home->bottomBarShown());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), u"সেশন শেষ হয়েছে।"_s);
    }

    void signOutEmptiesBothLists()
    {
        // Entries come with the sign-in and accounts with the Accounts view, so sign-out has two
        // lists to empty.
        QVERIFY(signIn("admin"));
        m_script->reply("users", 200, ServiceScript::oneAccount);
        QCoro::waitFor(m_home->navTask(CashHomeState::View::Accounts));
        QCoro::waitFor(m_home->ledger()->choosePeriodTask(Ledger::Period::Month));
        m_home->ledger()->setSearchInput(u"চা"_s);
        m_script->reply("logout", 200, "{}");
        QCoro::waitFor(m_home->session()->signOutTask());

        QVERIFY(!m_home->session()->signedIn());
        QCOMPARE(m_home->entryCount(), 0);
        QCOMPARE(m_home->accounts()->accountCount(), 0);
        QCOMPARE(m_home->view(), CashHomeState::View::Ledger);
        // The name was typed by signIn(). It, the period and the search text outlive a sign-out,
        // whereas dispose() clears the name and the search.
        QCOMPARE(m_home->session()->usernameInput(), u"rahim"_s);
        QCOMPARE(m_home->ledger()->period(), Ledger::Period::Month);
        QCOMPARE(m_home->ledger()->searchInput(), u"চা"_s);
    }

    void failedSignOutKeepsTheSession()
    {
        QVERIFY(signIn());
        // Despite the 200 this exchange breaks off: the expected notice is the one for a failed
        // connection, and without an answer the session and its two entries stay.
        m_script->reply("logout", TestReply { 200, {}, 0ms, true });
        QSignalSpy notices(m_home.get(), &CashHomeState::noticed);
        QCoro::waitFor(m_home->session()->signOutTask());

        QVERIFY(m_home->session()->signedIn());
        QCOMPARE(m_home->entryCount(), 2);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().first().toString(), u"সংযোগ করা যায়নি। ইন্টারনেট সংযোগ পরীক্ষা করুন।"_s);
    }

    void disposeClearsInputsAndSendsNothing()
    {
        QVERIFY(signIn());
        m_home->session()->setUsernameInput(u"rahim"_s);
        m_home->ledger()->setSearchInput(u"চা"_s);
        m_home->dispose();
        QCOMPARE(m_home->session()->usernameInput(), QString());
        QCOMPARE(m_home->session()->passwordInput(), QString());
        QCOMPARE(m_home->ledger()->searchInput(), QString());
        // Destroying the controller and then running the event loop for 100 ms gives a late
        // request, such as a logout, time to show up.
        m_home.reset();
        QTest::qWait(100);
        // Holds only because signIn() leaves no endpoints of its own in the record.
        QVERIFY(m_script->endpoints().isEmpty());
    }

    void actionFinishingAfterDisposeTouchesNothing()
    {
        TestReply slow = TestReply::json(200, ServiceScript::user("accountant"));
        slow.delay = 1000ms;
        m_script->reply("login", slow);
        QSignalSpy notices(m_home.get(), &CashHomeState::noticed);
        QSignalSpy screen(m_home.get(), &CashHomeState::screenChanged);
        QSignalSpy busy(m_home.get(), &CashHomeState::busyChanged);
        QSignalSpy lists(m_home.get(), &CashHomeState::listsChanged);
        // login() returns at once, unlike waiting on loginTask(), so the test can dispose while
        // the exchange is still open.
        m_home->session()->login();
        // Waits until the request has reached the service; disposing earlier could stop it from
        // being sent and the test would prove nothing.
        QTRY_COMPARE(m_server->requests().size(), 1);
        m_home->dispose();
        // dispose() may emit these signals itself, so counting starts after it. The notices are
        // not cleared: dispose() must not raise one either.
        screen.clear();
        busy.clear();
        lists.clear();
        // The closed client abandons the exchange: nothing of it comes back,
        // not even after the service would have answered.
        QTest::qWait(1500);
        QCOMPARE(notices.count(), 0);
        // Counts cannot be negative, so a sum of 0 means that none of the three signals fired.
        QCOMPARE(screen.count() + busy.count() + lists.count(), 0);
        QVERIFY(!m_home->session()->signedIn());
    }
};

/// The password field's show/hide state.
class PasswordFieldStateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsHiddenAndFlipsOnEachPress()
    {
        PasswordFieldState state;
        QVERIFY(!state.visible());
        // The tooltip names what the next press will do, not the present state: hidden offers to
        // show, visible offers to hide.
        QCOMPARE(state.tooltip(), u"পাসওয়ার্ড দেখুন"_s);
        QCOMPARE(state.icon(), QString(QChar(0xe8f4)));
        state.toggle();
        QVERIFY(state.visible());
        QCOMPARE(state.tooltip(), u"পাসওয়ার্ড লুকান"_s);
        QCOMPARE(state.icon(), QString(QChar(0xe8f5)));
        state.toggle();
        QVERIFY(!state.visible());
    }

    void disabledFieldKeepsItsState()
    {
        PasswordFieldState state;
        state.toggle();
        state.setEnabled(false);
        // This press must be ignored, not stored: shown stays shown, and the one press after
        // enabling hides it again.
        state.toggle();
        QVERIFY(state.visible());
        state.setEnabled(true);
        state.toggle();
        QVERIFY(!state.visible());
    }
};

// Two test classes share this program, so it has its own main. The application object comes first
// because the waits in the tests need its event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        // The block destroys the first test object before the second one runs.
        SessionStateTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        PasswordFieldStateTest test;
        // qExec returns 0 only when nothing failed, so OR keeps an earlier failure: 2 from the
        // first class and 0 here still exit with 2.
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_session.moc"
