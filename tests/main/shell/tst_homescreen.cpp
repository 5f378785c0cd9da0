// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The real home screen, offscreen, driven through objectNames against the
// loopback HTTPS service: sign-in, the signed-in frame and the password field.

#include "ScreenFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Works the screen as a user would: a test scripts the service's replies, types and clicks on
// items found by objectName, then reads both what the items show and what the controller holds.
// The signIn helper leaves a signed-in frame and an empty request record, so later comparisons
// list only what the test itself caused. Effects that need the event loop are polled with the QTRY
// macros, and slow replies hold the busy state open long enough to look at it. The program brings
// its own main, which chooses the offscreen platform before the application is made.
class HomeScreenTest : public ScreenTest
{
    Q_OBJECT

private:
    CashHomeState *home() const { return m_screen.home(); }

private Q_SLOTS:
    void startsOnTheSignInScreen()
    {
        QCOMPARE(m_screen.view->rootObject()->property("title").toString(), u"ভেলমোরা"_s);
        QCOMPARE(m_screen.view->rootObject()->property("supportedLocales").toStringList(),
            (QStringList { u"bn_BD"_s, u"en"_s }));
        QCOMPARE(m_screen.view->rootObject()->property("themeAnimationDuration").toInt(), 200);
        QCOMPARE(m_screen.text(u"titleText"_s), u"ভেলমোরা"_s);
        QVERIFY(m_screen.shown(u"logo"_s));
        QVERIFY(m_screen.shown(u"signInScreen"_s));
        QCOMPARE(m_screen.text(u"welcomeText"_s), u"স্বাগতম"_s);
        QCOMPARE(m_screen.text(u"taglineText"_s), u"ভেলমোরার অনলাইন ক্যাশবই"_s);
        QCOMPARE(m_screen.find(u"usernameField"_s)->property("label").toString(), u"ইউজারনেম"_s);
        QCOMPARE(m_screen.find(u"passwordField"_s)->property("label").toString(), u"পাসওয়ার্ড"_s);
        QCOMPARE(m_screen.text(u"signInButton"_s), u"সাইন ইন"_s);
        QVERIFY(!m_screen.shown(u"signOutButton"_s));
        QVERIFY(!m_screen.shown(u"bottomBar"_s));
        QVERIFY(!m_screen.shown(u"viewRow"_s));
        QVERIFY(!m_screen.shown(u"progressBar"_s));
        QVERIFY(m_screen.find(u"signInCard"_s)->width() <= 430);
        QVERIFY(m_screen.server->requests().isEmpty());
    }

    void typingAtStartGoesIntoTheUserName()
    {
        // The literal has six characters with its closing zero, so the loop meets that zero too
        // and the test on c skips it. No field is clicked first: the keys arrive at the window and
        // must find the focus already in the user name field.
        for (const char c : "rahim") {
            if (c) {
                QTest::keyClick(m_screen.view.get(), c);
            }
        }
        QCOMPARE(home()->session()->usernameInput(), u"rahim"_s);
        QVERIFY(home()->session()->passwordInput().isEmpty());
    }

    void signInCardScrollsInAShortWindow()
    {
        // A 720 high window still holds the whole card.
        m_screen.view->resize(1280, 720);
        m_screen.settle();
        QQuickItem *screen = m_screen.find(u"signInScreen"_s);
        QQuickItem *card = m_screen.find(u"signInCard"_s);
        // Centred: the space left over is split evenly, so a 430 wide card in a 1280 wide screen
        // would start at 425.
        QCOMPARE(card->x(), (screen->width() - card->width()) / 2);
        QCOMPARE(screen->property("contentHeight").toDouble(), screen->height());

        m_screen.view->resize(360, 300);
        // In the narrow window the card gives up its usual width and leaves 32 in all at the
        // sides: 360 - 32 = 328. The new size arrives with later events, hence the wait.
        QTRY_COMPARE(card->width(), 360.0 - 32);
        QVERIFY(screen->property("contentHeight").toDouble() > screen->height());
        // With too little height the card starts 24 below the top of the content, so its upper
        // edge stays reachable.
        QCOMPARE(card->y(), 24.0);
        // A negative vertical speed moves the content up, so contentY grows from 0; the movement
        // is animated and has to be polled.
        QMetaObject::invokeMethod(screen, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -2000));
        QTRY_VERIFY(screen->property("contentY").toDouble() > 0);
        QVERIFY(m_screen.shown(u"signInButton"_s));
    }

    void signInShowsTheFrameAndKeepsTheNameAsTyped()
    {
        m_screen.script->reply("login", 200, ServiceScript::user("accountant"));
        m_screen.script->reply("entries", 200, ServiceScript::twoEntries);
        QVERIFY(m_screen.type(u"usernameField"_s, u"  rahim "_s));
        QVERIFY(m_screen.type(u"passwordField"_s, u"secret"_s));
        QVERIFY(m_screen.click(u"signInButton"_s));

        QTRY_VERIFY(m_screen.shown(u"appBody"_s));
        // Also waits for the whole chain of first fetches, or the request list below could be
        // compared while it is still growing.
        QTRY_VERIFY(!home()->busy());
        // The session's first fetch asks for the heads (once a session, after
        // the book) and the book's closes too (this service has neither).
        // The organisation is asked once a session, after the heads.
        QCOMPARE(m_screen.script->endpoints(), (QList<QByteArray> { "login", "entries", "heads", "organisation", "closes" }));
        QVERIFY(m_screen.shown(u"signOutButton"_s));
        QCOMPARE(m_screen.text(u"signOutButton"_s), u"সাইন আউট"_s);
        QVERIFY(m_screen.shown(u"viewRow"_s));
        QVERIFY(m_screen.shown(u"bottomBar"_s));
        QCOMPARE(m_screen.text(u"newEntryButton"_s), u"নতুন এন্ট্রি"_s);
        QVERIFY(m_screen.shown(u"panel_ledger"_s));
        // A successful sign-in drops the password from the session while the name stays.
        QCOMPARE(home()->session()->passwordInput(), QString());

        // Signed out again, the form shows the name as typed and an empty password.
        m_screen.script->reply("logout", 200, "{}");
        QVERIFY(m_screen.click(u"signOutButton"_s));
        QTRY_VERIFY(m_screen.shown(u"signInScreen"_s));
        QCOMPARE(m_screen.text(u"usernameField"_s), u"  rahim "_s);
        QCOMPARE(m_screen.text(u"passwordField"_s), QString());
    }

    void refusedSignInKeepsBothFields()
    {
        m_screen.script->reply("login", 401, R"({"error":"ইউজারনেম বা পাসওয়ার্ড ভুল।"})");
        QVERIFY(m_screen.type(u"usernameField"_s, u"rahim"_s));
        QVERIFY(m_screen.type(u"passwordField"_s, u"wrong"_s));
        QVERIFY(m_screen.click(u"signInButton"_s));

        QTRY_VERIFY(m_screen.shown(u"snackBarText"_s));
        QCOMPARE(m_screen.text(u"snackBarText"_s), u"ইউজারনেম বা পাসওয়ার্ড ভুল।"_s);
        QTRY_COMPARE(m_screen.text(u"signInButton"_s), u"সাইন ইন"_s);
        QVERIFY(m_screen.shown(u"signInScreen"_s));
        QCOMPARE(m_screen.text(u"usernameField"_s), u"rahim"_s);
        // The wrong password stays too, so the user can correct it, unlike after a successful
        // sign-in, which empties it.
        QCOMPARE(m_screen.text(u"passwordField"_s), u"wrong"_s);
        QVERIFY(m_screen.enabled(u"passwordField"_s));
    }

    void forcedChangeShowsOnlyThePasswordPlaceholder()
    {
        // The second argument makes the account one that must change its password first. The frame
        // then offers just the password panel and sign-out: no view row, no bottom bar and no
        // entries held.
        QVERIFY(m_screen.signIn("accountant", "true"));
        QVERIFY(m_screen.shown(u"panel_security"_s));
        QCOMPARE(m_screen.find(u"panel_security"_s)->property("title").toString(), u"অস্থায়ী পাসওয়ার্ড পরিবর্তন করুন"_s);
        QVERIFY(!m_screen.shown(u"viewRow"_s));
        QVERIFY(!m_screen.shown(u"bottomBar"_s));
        QVERIFY(m_screen.shown(u"signOutButton"_s));
        QCOMPARE(home()->entryCount(), 0);
    }

    void enterSignsInOnlyFromThePasswordField()
    {
        m_screen.script->reply("login", 401, R"({"error":"ভুল"})");
        QVERIFY(m_screen.type(u"usernameField"_s, u"rahim"_s));
        m_screen.key(Qt::Key_Return); // in the focused user name field
        // Nothing is expected to happen, so there is no condition to poll for; a fixed pause gives
        // a wrongly sent request the time to arrive.
        QTest::qWait(200);
        QVERIFY(m_screen.server->requests().isEmpty());

        QVERIFY(m_screen.type(u"passwordField"_s, u"secret"_s));
        m_screen.key(Qt::Key_Return); // in the focused password field
        QTRY_COMPARE(m_screen.script->endpoints(), QList<QByteArray> { "login" });
    }

    void busyFormIsDisabledAndSaysPleaseWait()
    {
        TestReply slow = TestReply::json(401, R"({"error":"ভুল"})");
        // The refusal is held back for 1.5 seconds, which is the time the checks up to the second
        // sign-in have to run in.
        slow.delay = 1500ms;
        m_screen.script->reply("login", slow);
        QVERIFY(m_screen.type(u"usernameField"_s, u"rahim"_s));
        QVERIFY(m_screen.type(u"passwordField"_s, u"secret"_s));
        QVERIFY(m_screen.click(u"signInButton"_s));

        QTRY_VERIFY(home()->busy());
        QCOMPARE(m_screen.text(u"signInButton"_s), u"অপেক্ষা করুন…"_s);
        QVERIFY(!m_screen.enabled(u"signInButton"_s));
        QVERIFY(!m_screen.enabled(u"usernameField"_s));
        QVERIFY(!m_screen.enabled(u"passwordField"_s));
        QVERIFY(!m_screen.enabled(u"passwordFieldToggle"_s));
        // On the sign-in form waiting is shown by the button's text; the bar belongs to the
        // signed-in frame.
        QVERIFY(!m_screen.shown(u"progressBar"_s));

        // A second sign-in while the first runs is dropped.
        home()->session()->login();
        // The click helper must return true on a disabled button as well, so its result says
        // nothing about the press being accepted. The single login in the record at the end does.
        QVERIFY(m_screen.click(u"signInButton"_s));

        QTRY_VERIFY(!home()->busy());
        QCOMPARE(m_screen.text(u"signInButton"_s), u"সাইন ইন"_s);
        QVERIFY(m_screen.enabled(u"usernameField"_s));
        QCOMPARE(m_screen.script->endpoints(), QList<QByteArray> { "login" });
    }

    void busyFrameShowsTheProgressBar()
    {
        QVERIFY(m_screen.signIn());
        TestReply slow = TestReply::json(200, "[]");
        slow.delay = 1500ms;
        m_screen.script->reply("entries", slow);
        // No room is kept for the bar while idle: the panel area follows the view row.
        m_screen.settle();
        // Free space between the view row and the panel area, in scene coordinates since the two
        // may have different parents: a row at 60 that is 40 high and an area at 104 give 104 - 60
        // - 40 = 4.
        const auto gap = [this] {
            QQuickItem *row = m_screen.find(u"viewRow"_s);
            return m_screen.find(u"panelArea"_s)->mapToScene(QPointF()).y() - row->mapToScene(QPointF()).y()
                - row->height();
        };
        QCOMPARE(gap(), 0.0);
        QVERIFY(m_screen.click(u"nav_ledger"_s));
        QTRY_VERIFY(m_screen.shown(u"progressBar"_s));
        m_screen.settle();
        QCOMPARE(gap(), 4.0);
        QVERIFY(!m_screen.enabled(u"signOutButton"_s));
        QVERIFY(!m_screen.enabled(u"newEntryButton"_s));
        QVERIFY(!m_screen.enabled(u"nav_security"_s));
        QVERIFY(m_screen.click(u"nav_security"_s));
        QTRY_VERIFY(!m_screen.shown(u"progressBar"_s));
        // The security view would fetch the entries as well, so a press that got through would
        // show here as a second entries request.
        QCOMPARE(m_screen.script->endpoints(), QList<QByteArray> { "entries" });
        QCOMPARE(home()->view(), CashHomeState::View::Ledger);
    }

    // A 401 to an ordinary fetch ends the session and brings the form back; the service's own text
    // goes to the snack bar.
    void reply401ReturnsToSignIn()
    {
        QVERIFY(m_screen.signIn());
        m_screen.script->reply("entries", 401, R"({"error":"আবার সাইন ইন করুন।"})");
        QVERIFY(m_screen.click(u"nav_ledger"_s));
        QTRY_VERIFY(m_screen.shown(u"signInScreen"_s));
        QVERIFY(!m_screen.shown(u"signOutButton"_s));
        QVERIFY(!m_screen.shown(u"bottomBar"_s));
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), u"আবার সাইন ইন করুন।"_s);
    }

    // The screen changes only at the rebuilds: the sign-in form stays,
    // disabled, while the first fetch after a successful sign-in runs.
    void signInFormStaysUntilTheSignInHasEnded()
    {
        m_screen.script->reply("login", 200, ServiceScript::user("accountant"));
        TestReply slow = TestReply::json(200, ServiceScript::twoEntries);
        slow.delay = 800ms;
        m_screen.script->reply("entries", slow);
        QVERIFY(m_screen.type(u"usernameField"_s, u"rahim"_s));
        QVERIFY(m_screen.type(u"passwordField"_s, u"secret"_s));
        QVERIFY(m_screen.click(u"signInButton"_s));

        // Seeing entries in the record means the login reply has been handled and the slow fetch
        // is open. The form must still stand in this gap, although the sign-in itself has
        // succeeded.
        QTRY_COMPARE(m_screen.script->endpoints(), (QList<QByteArray> { "login", "entries" }));
        QVERIFY(home()->busy());
        QVERIFY(m_screen.shown(u"signInScreen"_s));
        QVERIFY(!m_screen.shown(u"appBody"_s));
        QVERIFY(!m_screen.shown(u"signOutButton"_s));
        QCOMPARE(m_screen.text(u"signInButton"_s), u"অপেক্ষা করুন…"_s);
        QVERIFY(!m_screen.enabled(u"signInButton"_s));

        QTRY_VERIFY(!home()->busy());
        // Checked without polling: the frame must already be there when the busy flag falls.
        QVERIFY(m_screen.shown(u"appBody"_s));
        QVERIFY(!m_screen.shown(u"signInScreen"_s));
        QCOMPARE(home()->entryCount(), 2);
    }

    // A 401 met by the password panel drops the session, but the screen keeps
    // the panel with its error until the next rebuild shows the sign-in form.
    void droppedSessionShowsAtTheNextRebuild()
    {
        QVERIFY(m_screen.signIn());
        QVERIFY(m_screen.click(u"nav_security"_s));
        QTRY_VERIFY(m_screen.shown(u"changePasswordButton"_s));
        // Opening the panel also fetches the entries, and an action begun before that ends could
        // be dropped.
        QTRY_VERIFY(!home()->busy());
        m_screen.script->reply("change-password", 401, R"({"error":"সেশন শেষ হয়েছে।"})");
        QVERIFY(m_screen.type(u"currentPasswordField"_s, u"old password"_s));
        QVERIFY(m_screen.type(u"newPasswordField"_s, u"new password 12"_s));
        QVERIFY(m_screen.type(u"repeatPasswordField"_s, u"new password 12"_s));
        QVERIFY(m_screen.click(u"changePasswordButton"_s));
        QTRY_VERIFY(m_screen.shown(u"passwordPanelError"_s));
        QCOMPARE(m_screen.text(u"passwordPanelError"_s), u"সেশন শেষ হয়েছে।"_s);
        QVERIFY(!home()->session()->signedIn());
        QVERIFY(m_screen.shown(u"appBody"_s));
        QVERIFY(!m_screen.shown(u"signInScreen"_s));

        home()->ledger()->pickDay(home()->ledger()->selectedDay().addDays(-1)); // any change that rebuilds
        QTRY_VERIFY(m_screen.shown(u"signInScreen"_s));
        QVERIFY(!m_screen.shown(u"appBody"_s));
    }

    // The view row's buttons live through busy flips, so the keyboard focus
    // stays on the button that was pressed.
    void viewButtonKeepsTheFocusThroughTheAction_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("keepsFocus"); // a new panel may take the focus for its first field
        QTest::newRow("the view shown") << u"ledger"_s << true;
        QTest::newRow("another view") << u"security"_s << false;
    }
    void viewButtonKeepsTheFocusThroughTheAction()
    {
        QFETCH(QString, key);
        QFETCH(bool, keepsFocus);
        QVERIFY(m_screen.signIn());
        TestReply slow = TestReply::json(200, ServiceScript::twoEntries);
        // Keeps the action busy long enough for the polling below to catch it.
        slow.delay = 300ms;
        m_screen.script->reply("entries", slow);
        QQuickItem *button = m_screen.find(u"nav_"_s + key);
        QVERIFY(button);
        // The pointer turns null if the button is deleted, so a row rebuilt during the action is
        // noticed and a dead item is not used.
        const QPointer<QQuickItem> pressed(button);
        button->forceActiveFocus(Qt::TabFocusReason);
        m_screen.key(Qt::Key_Space);
        // The start has to be seen first; waiting for idle alone could pass before the key press
        // has begun the action.
        QTRY_VERIFY(home()->busy());
        QTRY_VERIFY(!home()->busy());
        QVERIFY(pressed);
        QCOMPARE(m_screen.find(u"nav_"_s + key), pressed.data());
        if (keepsFocus) {
            QVERIFY(pressed->hasActiveFocus());
        }
        QCOMPARE(CashHomeState::viewName(home()->view()), key);
    }

    void signOutEmptiesBothLists()
    {
        QVERIFY(m_screen.signIn("admin"));
        m_screen.script->reply("users", 200, ServiceScript::oneAccount);
        QVERIFY(m_screen.click(u"nav_accounts"_s));
        QTRY_COMPARE(home()->accounts()->accountCount(), 1);
        QTRY_VERIFY(!home()->busy());
        QCOMPARE(home()->entryCount(), 2);

        m_screen.script->reply("logout", 200, "{}");
        QVERIFY(m_screen.click(u"signOutButton"_s));
        QTRY_VERIFY(m_screen.shown(u"signInScreen"_s));
        QCOMPARE(home()->entryCount(), 0);
        QCOMPARE(home()->accounts()->accountCount(), 0);
        QCOMPARE(home()->view(), CashHomeState::View::Ledger);
        QCOMPARE(m_screen.script->endpoints(), (QList<QByteArray> { "users", "logout" }));
    }

    void viewRowFollowsTheRoleWithTheChosenLabelBold_data()
    {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("admin") << QByteArray("admin")
                               << QStringList { u"ক্যাশ শিট"_s, u"অনুমোদন"_s, u"অ্যাকাউন্ট"_s, u"পাসওয়ার্ড"_s };
        QTest::newRow("accountant") << QByteArray("accountant") << QStringList { u"ক্যাশ শিট"_s, u"পাসওয়ার্ড"_s };
        QTest::newRow("ADMIN") << QByteArray("ADMIN") << QStringList { u"ক্যাশ শিট"_s, u"পাসওয়ার্ড"_s };
    }
    void viewRowFollowsTheRoleWithTheChosenLabelBold()
    {
        QFETCH(QByteArray, role);
        QFETCH(QStringList, buttons);
        QVERIFY(m_screen.signIn(role));
        QStringList labels;
        for (const QString &key : { u"ledger"_s, u"review"_s, u"accounts"_s, u"security"_s }) {
            // A view the role may not see has no button at all, and find gives null for it. The
            // labels come in the order of these keys, not in the order on screen.
            if (QQuickItem *button = m_screen.find(u"nav_"_s + key)) {
                labels.append(button->property("text").toString());
            }
        }
        QCOMPARE(labels, buttons);
        // 700 is the bold weight of the chosen view and 400 the normal weight of one not chosen;
        // the pair swaps after the click.
        QCOMPARE(m_screen.find(u"nav_ledger"_s)->property("labelWeight").toInt(), 700);
        QCOMPARE(m_screen.find(u"nav_security"_s)->property("labelWeight").toInt(), 400);

        QVERIFY(m_screen.click(u"nav_security"_s));
        QTRY_VERIFY(m_screen.shown(u"panel_security"_s));
        QTRY_VERIFY(!home()->busy());
        QCOMPARE(m_screen.find(u"nav_ledger"_s)->property("labelWeight").toInt(), 400);
        QCOMPARE(m_screen.find(u"nav_security"_s)->property("labelWeight").toInt(), 700);
        QVERIFY(!m_screen.shown(u"bottomBar"_s));
        QCOMPARE(m_screen.find(u"panel_security"_s)->property("title").toString(), u"পাসওয়ার্ড পরিবর্তন"_s);
    }

    void panelAreaIsCentredAndInset()
    {
        QVERIFY(m_screen.signIn());
        QQuickItem *box = m_screen.find(u"panelBox"_s);
        QQuickItem *area = m_screen.find(u"panelArea"_s);
        QVERIFY(box && area);
        QCOMPARE(box->width(), 1200.0);
        QCOMPARE(box->x(), (area->width() - 1200) / 2);
        QCOMPARE(box->y(), 24.0);
        // 24 above the box and 100 below it scroll with the content: a box 500 high makes the
        // content 624 high.
        QCOMPARE(area->property("contentHeight").toDouble(), box->height() + 24 + 100);

        m_screen.view->resize(800, 600);
        // Below the 1200 limit the box follows the area and keeps 24 on each side, so an area 800
        // wide gives a box of 752.
        QTRY_COMPARE(box->width(), area->width() - 48);
        QCOMPARE(box->x(), 24.0);
    }

    void passwordToggleShowsAndHides()
    {
        QQuickItem *field = m_screen.find(u"passwordField"_s);
        QQuickItem *toggle = m_screen.find(u"passwordFieldToggle"_s);
        QVERIFY(field && toggle);
        QVERIFY(m_screen.type(u"passwordField"_s, u"secret"_s));
        QCOMPARE(field->property("echoMode").toInt(), 2); // TextInput.Password
        QCOMPARE(field->property("passwordCharacter").toString(), u"•"_s);
        // One dot for each of the six letters, so the length of the password shows while its text
        // does not.
        QCOMPARE(field->property("displayText").toString(), u"••••••"_s);
        // The tip names what the next press will do, not the present state.
        QCOMPARE(toggle->property("toolTipText").toString(), u"পাসওয়ার্ড দেখুন"_s);

        QVERIFY(m_screen.click(u"passwordFieldToggle"_s));
        QCOMPARE(field->property("echoMode").toInt(), 0); // TextInput.Normal
        QCOMPARE(field->property("displayText").toString(), u"secret"_s);
        QCOMPARE(toggle->property("toolTipText").toString(), u"পাসওয়ার্ড লুকান"_s);

        QVERIFY(m_screen.click(u"passwordFieldToggle"_s));
        QCOMPARE(field->property("echoMode").toInt(), 2);
        QCOMPARE(toggle->property("toolTipText").toString(), u"পাসওয়ার্ড দেখুন"_s);
    }

    void passwordStateSurvivesBusyButResetsWhenShownAnew()
    {
        TestReply slow = TestReply::json(200, ServiceScript::user("accountant"));
        slow.delay = 1500ms;
        m_screen.script->reply("login", slow);
        m_screen.script->reply("entries", 200, "[]");
        m_screen.script->reply("logout", 200, "{}");
        // The password is made visible before signing in, with both fields left empty; the
        // scripted service accepts the login all the same.
        QVERIFY(m_screen.click(u"passwordFieldToggle"_s));
        QVERIFY(m_screen.click(u"signInButton"_s));
        QTRY_VERIFY(home()->busy());
        // Disabled while busy: a press changes nothing, and the shown state stays.
        QCOMPARE(m_screen.find(u"passwordField"_s)->property("echoMode").toInt(), 0);
        QVERIFY(m_screen.click(u"passwordFieldToggle"_s));
        QCOMPARE(m_screen.find(u"passwordField"_s)->property("echoMode").toInt(), 0);

        QTRY_VERIFY(m_screen.shown(u"appBody"_s));
        QTRY_VERIFY(!home()->busy());
        QVERIFY(m_screen.click(u"signOutButton"_s));
        QTRY_VERIFY(m_screen.shown(u"signInScreen"_s));
        // The form is shown anew after sign-out, so the password is hidden again although it was
        // visible when the form was left.
        QCOMPARE(m_screen.find(u"passwordField"_s)->property("echoMode").toInt(), 2);
    }

    void closingTheWindowSendsNothing()
    {
        QVERIFY(m_screen.signIn());
        // Destroys the window while signed in. Closing is no sign-out: after a short pause the
        // service must not have seen a logout or anything else.
        m_screen.view.reset();
        QTest::qWait(100);
        QVERIFY(m_screen.server->requests().isEmpty());
    }
};

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when it is made.
    // It replaces a value set from outside, so the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication, as the host makes it.
    QApplication app(argc, argv);
    HomeScreenTest test;
    // The result becomes the exit code, which is 0 only when no test failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_homescreen.moc"
