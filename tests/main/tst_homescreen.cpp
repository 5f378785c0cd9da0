// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The real home screen, offscreen, driven through objectNames against the
// loopback HTTPS service: sign-in, the signed-in frame and the password field.

#include "AppSetup.h"
#include "CashHomeState.h"
#include "ServiceScript.h"
#include "VisibleItem.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Loads the real QML screen in an offscreen window and plays a user against it with synthetic
// mouse and key events, while a local HTTPS server gives scripted replies. Each test first scripts
// the replies it needs, then acts through the small helpers, waits with the polling macros for the
// asynchronous answer, and checks visible items, the state object behind the screen and the
// requests that reached the server. Server, script and window are built anew for each test and
// taken down in reverse order. Tests of the signed-in frame begin with signIn(), which ends by
// clearing the record, so later request checks start from an empty list.
class HomeScreenTest : public QObject
{
    Q_OBJECT

private:
    // The script holds a reference to the server and the window talks to it, so the server has to
    // be created first and destroyed last. The declaration order gives the same sequence if the
    // members are destroyed without cleanup().
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<ServiceScript> m_script;
    std::unique_ptr<QQuickView> m_view;

    /// The visible item with that objectName, searched through the visual tree
    /// (popups such as the snack bar included).
    QQuickItem *find(const QString &name) const { return visibleItem(m_view->contentItem(), name); }
    // True only for an item that is visible now. An item that exists but is hidden counts as not
    // shown, the same as one that was never created.
    bool shown(const QString &name) const { return find(name) != nullptr; }
    // The state object is looked up below the QML root each time, so no pointer to it outlives the
    // window. Valid only between init() and the moment m_view is reset.
    CashHomeState *home() const { return m_view->rootObject()->findChild<CashHomeState *>(u"homeState"_s); }

    // Sends the press to the window at the item's centre, not to the item itself, so Qt's own hit
    // testing decides who receives it. That is why a click on a disabled button can be used to
    // prove that nothing happens.
    void click(const QString &name)
    {
        QQuickItem *item = find(name);
        // In a helper this check returns from the helper alone. The failure is recorded, but the
        // calling test goes on to its next line.
        QVERIFY2(item, qPrintable(name));
        // The centre is taken in the item's own coordinates and mapped to the scene: an item of
        // 100 × 40 placed at (20, 300) is clicked at (70, 320).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    void type(const QString &name, const QString &text)
    {
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable(name));
        // Key events go to the window and reach whichever item has active focus, so the focus must
        // be set before the first key.
        item->forceActiveFocus();
        for (const QChar c : text) {
            // One key per character, passed as Latin-1. Text outside Latin-1 turns into a null
            // character here, so the tests type plain ASCII and keep Bengali for expected values.
            QTest::keyClick(m_view.get(), c.toLatin1());
        }
    }
    void press(const QString &name, Qt::Key key)
    {
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable(name));
        item->forceActiveFocus();
        QTest::keyClick(m_view.get(), key);
    }
    QString text(const QString &name) const
    {
        QQuickItem *item = find(name);
        // A missing item gives a marker instead of an empty string. Otherwise a check that a field
        // is empty would also pass when the field is not on the screen.
        return item ? item->property("text").toString() : u"<missing>"_s;
    }
    bool enabled(const QString &name) const
    {
        QQuickItem *item = find(name);
        // isEnabled() is the effective state, so a disabled parent disables the item too. A
        // missing item also reads as disabled, so a negated check does not prove that the item is
        // there.
        return item && item->isEnabled();
    }

    /// Signs in through the form as the given role, with two entries on the book.
    void signIn(const QByteArray &role = "accountant", const QByteArray &mustChange = "false")
    {
        // The replies are scripted before the click, since a successful login is followed at once
        // by the fetch of the entries.
        m_script->reply("login", 200, ServiceScript::user(role, mustChange));
        m_script->reply("entries", 200, ServiceScript::twoEntries);
        type(u"usernameField"_s, u"rahim"_s);
        type(u"passwordField"_s, u"secret"_s);
        click(u"signInButton"_s);
        QTRY_VERIFY(shown(u"appBody"_s));
        // Waits for the first fetch to finish as well, so a test does not begin with its buttons
        // still disabled.
        QTRY_VERIFY(!home()->busy());
        // Drops the sign-in from the record. Tests can then compare endpoints() with just their
        // own requests, and closingTheWindowSendsNothing can expect an empty list from the server.
        m_script->clear();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before all tests, so the test certificate authority is accepted before the
        // first HTTPS connection is tried.
        HttpsTestServer::trustTestCa();
        setUpApplication();
    }

    void init()
    {
        m_server = std::make_unique<HttpsTestServer>();
        m_script = std::make_unique<ServiceScript>(*m_server);
        // Each test has a new server with an origin of its own. The default must be set before the
        // QML is loaded below, because loading creates the state object that uses it.
        CashHomeState::setDefaultOrigin(m_server->origin());
        m_view = std::make_unique<QQuickView>();
        // Must come before setSource(), which resolves the imports of the QML file while loading
        // it.
        m_view->engine()->addImportPath(u"qrc:/qt/qml"_s);
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->setSource(QUrl(u"qrc:/qt/qml/Velmora/CashApp.qml"_s));
        // A source in the resources loads synchronously, so the status is final here. On failure
        // the first QML error becomes the message.
        QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(m_view->errors().value(0).toString()));
        m_view->resize(1280, 720);
        m_view->show();
        m_view->requestActivate();
        // Active focus exists only in an active window. Without this wait the first keys of a test
        // could go nowhere.
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    }

    void cleanup()
    {
        // The window goes first, and the QML state with it, so nothing on the client side still
        // runs when the server disappears. Resetting an already empty pointer does nothing, which
        // lets a test close the window itself.
        m_view.reset();
        m_script.reset();
        m_server.reset();
    }

    void startsOnTheSignInScreen()
    {
        QCOMPARE(m_view->rootObject()->property("title").toString(), u"ভেলমোরা"_s);
        QCOMPARE(
            m_view->rootObject()->property("supportedLocales").toStringList(), (QStringList { u"bn_BD"_s, u"en"_s }));
        QCOMPARE(m_view->rootObject()->property("themeAnimationDuration").toInt(), 200);
        QCOMPARE(text(u"titleText"_s), u"ভেলমোরা"_s);
        QVERIFY(shown(u"logo"_s));
        QVERIFY(shown(u"signInScreen"_s));
        QCOMPARE(text(u"welcomeText"_s), u"স্বাগতম"_s);
        QCOMPARE(text(u"taglineText"_s), u"ভেলমোরার অনলাইন ক্যাশবই"_s);
        QCOMPARE(find(u"usernameField"_s)->property("label").toString(), u"ইউজারনেম"_s);
        QCOMPARE(find(u"passwordField"_s)->property("label").toString(), u"পাসওয়ার্ড"_s);
        QCOMPARE(text(u"signInButton"_s), u"সাইন ইন"_s);
        QVERIFY(!shown(u"signOutButton"_s));
        QVERIFY(!shown(u"bottomBar"_s));
        QVERIFY(!shown(u"viewRow"_s));
        QVERIFY(!shown(u"progressBar"_s));
        // The card keeps to its maximum width although the window is 1280 wide.
        QVERIFY(find(u"signInCard"_s)->width() <= 430);
        // Showing the form must not contact the service; the first request belongs to the sign-in.
        QVERIFY(m_server->requests().isEmpty());
    }

    void typingAtStartGoesIntoTheUserName()
    {
        // Ranging over a string literal also visits its terminating null: six characters for five
        // letters. The check inside keeps that sixth one from being sent as a key. No field is
        // focused by hand, so the letters show where the initial focus lies.
        for (const char c : "rahim") {
            if (c) {
                QTest::keyClick(m_view.get(), c);
            }
        }
        QCOMPARE(home()->usernameInput(), u"rahim"_s);
        QVERIFY(home()->passwordInput().isEmpty());
    }

    void signInCardScrollsInAShortWindow()
    {
        QQuickItem *screen = find(u"signInScreen"_s);
        QQuickItem *card = find(u"signInCard"_s);
        // Centred horizontally: on a screen 1280 wide, a card of 430 would start at 425.
        QCOMPARE(card->x(), (screen->width() - card->width()) / 2);
        // While the card fits, the content is exactly as high as the viewport and there is nothing
        // to scroll.
        QCOMPARE(screen->property("contentHeight").toDouble(), screen->height());

        m_view->resize(360, 300);
        // The resize reaches the layout later, so the width is polled. In a narrow window the card
        // gives up its maximum and leaves 32 in all at its sides: 360 − 32 = 328.
        QTRY_COMPARE(card->width(), 360.0 - 32);
        QVERIFY(screen->property("contentHeight").toDouble() > screen->height());
        // When the card is taller than the window it is pinned below a top margin instead of being
        // centred, which would push its top out of reach.
        QCOMPARE(card->y(), 24.0);
        // A negative vertical velocity moves the content up, so contentY grows. The flick is
        // animated, hence the polling on the next line.
        QMetaObject::invokeMethod(screen, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -2000));
        QTRY_VERIFY(screen->property("contentY").toDouble() > 0);
        QVERIFY(shown(u"signInButton"_s));
    }

    void signInShowsTheFrameAndKeepsTheNameAsTyped()
    {
        m_script->reply("login", 200, ServiceScript::user("accountant"));
        m_script->reply("entries", 200, ServiceScript::twoEntries);
        type(u"usernameField"_s, u"  rahim "_s);
        type(u"passwordField"_s, u"secret"_s);
        click(u"signInButton"_s);

        QTRY_VERIFY(shown(u"appBody"_s));
        QTRY_VERIFY(!home()->busy());
        // The list is compared in order and in full: one login, then one fetch of the entries, and
        // nothing else.
        QCOMPARE(m_script->endpoints(), (QList<QByteArray> { "login", "entries" }));
        QVERIFY(shown(u"signOutButton"_s));
        QCOMPARE(text(u"signOutButton"_s), u"সাইন আউট"_s);
        QVERIFY(shown(u"viewRow"_s));
        QVERIFY(shown(u"bottomBar"_s));
        QCOMPARE(text(u"newEntryButton"_s), u"নতুন এন্ট্রি"_s);
        QVERIFY(shown(u"panel_ledger"_s));
        // The password is wiped from the state once the sign-in has succeeded. A refused one keeps
        // it, as refusedSignInKeepsBothFields() checks.
        QCOMPARE(home()->passwordInput(), QString());

        // Signed out again, the form shows the name as typed and an empty password.
        m_script->reply("logout", 200, "{}");
        click(u"signOutButton"_s);
        QTRY_VERIFY(shown(u"signInScreen"_s));
        QCOMPARE(text(u"usernameField"_s), u"  rahim "_s);
        QCOMPARE(text(u"passwordField"_s), QString());
    }

    void refusedSignInKeepsBothFields()
    {
        m_script->reply("login", 401, R"({"error":"ইউজারনেম বা পাসওয়ার্ড ভুল।"})");
        type(u"usernameField"_s, u"rahim"_s);
        type(u"passwordField"_s, u"wrong"_s);
        click(u"signInButton"_s);

        QTRY_VERIFY(shown(u"snackBarText"_s));
        QCOMPARE(text(u"snackBarText"_s), u"ইউজারনেম বা পাসওয়ার্ড ভুল।"_s);
        // Polled, because the label returns to its normal text only when the form is no longer
        // busy.
        QTRY_COMPARE(text(u"signInButton"_s), u"সাইন ইন"_s);
        QVERIFY(shown(u"signInScreen"_s));
        QCOMPARE(text(u"usernameField"_s), u"rahim"_s);
        QCOMPARE(text(u"passwordField"_s), u"wrong"_s);
        QVERIFY(enabled(u"passwordField"_s));
    }

    void forcedChangeShowsOnlyThePasswordPlaceholder()
    {
        signIn("accountant", "true");
        QVERIFY(shown(u"panel_security"_s));
        QCOMPARE(find(u"panel_security"_s)->property("title").toString(), u"অস্থায়ী পাসওয়ার্ড পরিবর্তন করুন"_s);
        QVERIFY(!shown(u"viewRow"_s));
        QVERIFY(!shown(u"bottomBar"_s));
        QVERIFY(shown(u"signOutButton"_s));
        // signIn() scripts two entries for this role as well. A count of 0 shows that none of them
        // reached the state while the password change is still due.
        QCOMPARE(home()->entryCount(), 0);
    }

    void enterSignsInOnlyFromThePasswordField()
    {
        m_script->reply("login", 401, R"({"error":"ভুল"})");
        type(u"usernameField"_s, u"rahim"_s);
        press(u"usernameField"_s, Qt::Key_Return);
        // A request that must not happen cannot be polled for, so the test gives a wrong one 200
        // ms to arrive before looking at the server.
        QTest::qWait(200);
        QVERIFY(m_server->requests().isEmpty());

        type(u"passwordField"_s, u"secret"_s);
        press(u"passwordField"_s, Qt::Key_Return);
        QTRY_COMPARE(m_script->endpoints(), QList<QByteArray> { "login" });
    }

    void busyFormIsDisabledAndSaysPleaseWait()
    {
        TestReply slow = TestReply::json(401, R"({"error":"ভুল"})");
        // The late reply holds the form in its busy state long enough for all the checks below.
        slow.delay = 1500ms;
        m_script->reply("login", slow);
        type(u"usernameField"_s, u"rahim"_s);
        type(u"passwordField"_s, u"secret"_s);
        click(u"signInButton"_s);

        QTRY_VERIFY(home()->busy());
        QCOMPARE(text(u"signInButton"_s), u"অপেক্ষা করুন…"_s);
        QVERIFY(!enabled(u"signInButton"_s));
        QVERIFY(!enabled(u"usernameField"_s));
        QVERIFY(!enabled(u"passwordField"_s));
        QVERIFY(!enabled(u"passwordFieldToggle"_s));
        QVERIFY(!shown(u"progressBar"_s));

        // A second sign-in while the first runs is dropped.
        home()->login();
        // The direct call tries the guard in the state and the click tries the disabled button.
        // The single login in the final comparison shows that both were ignored.
        click(u"signInButton"_s);

        QTRY_VERIFY(!home()->busy());
        QCOMPARE(text(u"signInButton"_s), u"সাইন ইন"_s);
        QVERIFY(enabled(u"usernameField"_s));
        QCOMPARE(m_script->endpoints(), QList<QByteArray> { "login" });
    }

    void busyFrameShowsTheProgressBar()
    {
        signIn();
        TestReply slow = TestReply::json(200, "[]");
        slow.delay = 1500ms;
        m_script->reply("entries", slow);
        // Pressing the button of the view already shown fetches its entries again, which makes
        // this an easy way to get a busy frame.
        click(u"nav_ledger"_s);
        QTRY_VERIFY(shown(u"progressBar"_s));
        QVERIFY(!enabled(u"signOutButton"_s));
        QVERIFY(!enabled(u"newEntryButton"_s));
        QVERIFY(!enabled(u"nav_security"_s));
        // The button is disabled, so the press is lost, not queued: after the reply the view is
        // still the ledger and one request has been made.
        click(u"nav_security"_s);
        QTRY_VERIFY(!shown(u"progressBar"_s));
        QCOMPARE(m_script->endpoints(), QList<QByteArray> { "entries" });
        QCOMPARE(home()->view(), CashHomeState::View::Ledger);
    }

    void reply401ReturnsToSignIn()
    {
        signIn();
        m_script->reply("entries", 401, R"({"error":"আবার সাইন ইন করুন।"})");
        click(u"nav_ledger"_s);
        QTRY_VERIFY(shown(u"signInScreen"_s));
        QVERIFY(!shown(u"signOutButton"_s));
        QVERIFY(!shown(u"bottomBar"_s));
        QTRY_COMPARE(text(u"snackBarText"_s), u"আবার সাইন ইন করুন।"_s);
    }

    // The screen changes only at the rebuilds: the sign-in form stays,
    // disabled, while the first fetch after a successful sign-in runs.
    void signInFormStaysUntilTheSignInHasEnded()
    {
        m_script->reply("login", 200, ServiceScript::user("accountant"));
        TestReply slow = TestReply::json(200, ServiceScript::twoEntries);
        slow.delay = 800ms;
        m_script->reply("entries", slow);
        type(u"usernameField"_s, u"rahim"_s);
        type(u"passwordField"_s, u"secret"_s);
        click(u"signInButton"_s);

        // The second endpoint is listed as soon as its request arrives, while its reply is held
        // back for 800 ms. The checks that follow run inside that gap.
        QTRY_COMPARE(m_script->endpoints(), (QList<QByteArray> { "login", "entries" }));
        QVERIFY(home()->busy());
        QVERIFY(shown(u"signInScreen"_s));
        QVERIFY(!shown(u"appBody"_s));
        QVERIFY(!shown(u"signOutButton"_s));
        QCOMPARE(text(u"signInButton"_s), u"অপেক্ষা করুন…"_s);
        QVERIFY(!enabled(u"signInButton"_s));

        QTRY_VERIFY(!home()->busy());
        // Checked without polling on purpose: the frame has to be there as soon as busy has ended.
        QVERIFY(shown(u"appBody"_s));
        QVERIFY(!shown(u"signInScreen"_s));
        QCOMPARE(home()->entryCount(), 2);
    }

    // A 401 met by the password panel drops the session, but the screen keeps
    // the panel with its error until the next rebuild shows the sign-in form.
    void droppedSessionShowsAtTheNextRebuild()
    {
        signIn();
        click(u"nav_security"_s);
        QTRY_VERIFY(shown(u"changePasswordButton"_s));
        QTRY_VERIFY(!home()->busy());
        m_script->reply("change-password", 401, R"({"error":"সেশন শেষ হয়েছে।"})");
        type(u"currentPasswordField"_s, u"old password"_s);
        type(u"newPasswordField"_s, u"new password 12"_s);
        type(u"repeatPasswordField"_s, u"new password 12"_s);
        click(u"changePasswordButton"_s);
        QTRY_VERIFY(shown(u"passwordPanelError"_s));
        QCOMPARE(text(u"passwordPanelError"_s), u"সেশন শেষ হয়েছে।"_s);
        // State and screen disagree here: the session is already gone, yet the frame with the
        // panel's error is still shown.
        QVERIFY(!home()->signedIn());
        QVERIFY(shown(u"appBody"_s));
        QVERIFY(!shown(u"signInScreen"_s));

        home()->pickDay(home()->selectedDay().addDays(-1)); // any change that rebuilds
        QTRY_VERIFY(shown(u"signInScreen"_s));
        QVERIFY(!shown(u"appBody"_s));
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
        signIn();
        TestReply slow = TestReply::json(200, ServiceScript::twoEntries);
        slow.delay = 300ms;
        m_script->reply("entries", slow);
        QQuickItem *button = find(u"nav_"_s + key);
        QVERIFY(button);
        // The guarded pointer turns null if the button is deleted. Together with the comparison
        // after the action, it tells the same living button from a new one under the same name.
        const QPointer<QQuickItem> pressed(button);
        button->forceActiveFocus(Qt::TabFocusReason);
        // Space activates the focused button from the keyboard, so no mouse press can move the
        // focus.
        QTest::keyClick(m_view.get(), Qt::Key_Space);
        // The start of busy is awaited before its end. Waiting for the end alone could succeed
        // before the action had begun; the 300 ms delay keeps the busy phase long enough to be
        // seen.
        QTRY_VERIFY(home()->busy());
        QTRY_VERIFY(!home()->busy());
        QVERIFY(pressed);
        QCOMPARE(find(u"nav_"_s + key), pressed.data());
        if (keepsFocus) {
            QVERIFY(pressed->hasActiveFocus());
        }
        QCOMPARE(CashHomeState::viewName(home()->view()), key);
    }

    void signOutEmptiesBothLists()
    {
        signIn("admin");
        m_script->reply("users", 200, ServiceScript::oneAccount);
        click(u"nav_accounts"_s);
        QTRY_COMPARE(home()->accountCount(), 1);
        QTRY_VERIFY(!home()->busy());
        // Loading the accounts leaves the entries in place, so both lists are filled before the
        // sign-out and both zeros below mean something.
        QCOMPARE(home()->entryCount(), 2);

        m_script->reply("logout", 200, "{}");
        click(u"signOutButton"_s);
        QTRY_VERIFY(shown(u"signInScreen"_s));
        QCOMPARE(home()->entryCount(), 0);
        QCOMPARE(home()->accountCount(), 0);
        // Sign-out also leaves the accounts view, so the next session starts on the ledger.
        QCOMPARE(home()->view(), CashHomeState::View::Ledger);
        QCOMPARE(m_script->endpoints(), (QList<QByteArray> { "users", "logout" }));
    }

    void viewRowFollowsTheRoleWithTheChosenLabelBold_data()
    {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("admin") << QByteArray("admin")
                               << QStringList { u"ক্যাশ শিট"_s, u"অনুমোদন"_s, u"অ্যাকাউন্ট"_s, u"পাসওয়ার্ড"_s };
        QTest::newRow("accountant") << QByteArray("accountant") << QStringList { u"ক্যাশ শিট"_s, u"পাসওয়ার্ড"_s };
        // The role is compared with its case: "ADMIN" is not "admin" and gets the same two buttons
        // as an accountant.
        QTest::newRow("ADMIN") << QByteArray("ADMIN") << QStringList { u"ক্যাশ শিট"_s, u"পাসওয়ার্ড"_s };
    }
    void viewRowFollowsTheRoleWithTheChosenLabelBold()
    {
        QFETCH(QByteArray, role);
        QFETCH(QStringList, buttons);
        signIn(role);
        QStringList labels;
        // Looks for all four keys and skips those that are not visible, so one list checks both
        // which buttons exist and what they say. The labels come in the order of this list, not by
        // position on the screen.
        for (const QString &key : { u"ledger"_s, u"review"_s, u"accounts"_s, u"security"_s }) {
            if (QQuickItem *button = find(u"nav_"_s + key)) {
                labels.append(button->property("text").toString());
            }
        }
        QCOMPARE(labels, buttons);
        // 700 is Qt's bold font weight and 400 the normal one; the pair must swap when the view
        // changes.
        QCOMPARE(find(u"nav_ledger"_s)->property("labelWeight").toInt(), 700);
        QCOMPARE(find(u"nav_security"_s)->property("labelWeight").toInt(), 400);

        click(u"nav_security"_s);
        QTRY_VERIFY(shown(u"panel_security"_s));
        QTRY_VERIFY(!home()->busy());
        QCOMPARE(find(u"nav_ledger"_s)->property("labelWeight").toInt(), 400);
        QCOMPARE(find(u"nav_security"_s)->property("labelWeight").toInt(), 700);
        QVERIFY(!shown(u"bottomBar"_s));
        QCOMPARE(find(u"panel_security"_s)->property("title").toString(), u"পাসওয়ার্ড পরিবর্তন"_s);
    }

    void panelAreaIsCentredAndInset()
    {
        signIn();
        QQuickItem *box = find(u"panelBox"_s);
        QQuickItem *area = find(u"panelArea"_s);
        QVERIFY(box && area);
        QCOMPARE(box->width(), 1200.0);
        QCOMPARE(box->x(), (area->width() - 1200) / 2);
        QCOMPARE(box->y(), 24.0);
        // The content is the box with 24 above and 100 below: a box 500 high gives 624.
        QCOMPARE(area->property("contentHeight").toDouble(), box->height() + 24 + 100);

        m_view->resize(800, 600);
        // Below its full width the box follows the area with 24 at each side: an area of 800
        // leaves 752.
        QTRY_COMPARE(box->width(), area->width() - 48);
        QCOMPARE(box->x(), 24.0);
    }

    void passwordToggleShowsAndHides()
    {
        QQuickItem *field = find(u"passwordField"_s);
        QQuickItem *toggle = find(u"passwordFieldToggle"_s);
        QVERIFY(field && toggle);
        type(u"passwordField"_s, u"secret"_s);
        QCOMPARE(field->property("echoMode").toInt(), 2); // TextInput.Password
        QCOMPARE(field->property("passwordCharacter").toString(), u"•"_s);
        // One bullet for each of the six letters typed.
        QCOMPARE(field->property("displayText").toString(), u"••••••"_s);
        QCOMPARE(toggle->property("toolTipText").toString(), u"পাসওয়ার্ড দেখুন"_s);

        click(u"passwordFieldToggle"_s);
        QCOMPARE(field->property("echoMode").toInt(), 0); // TextInput.Normal
        QCOMPARE(field->property("displayText").toString(), u"secret"_s);
        QCOMPARE(toggle->property("toolTipText").toString(), u"পাসওয়ার্ড লুকান"_s);

        click(u"passwordFieldToggle"_s);
        QCOMPARE(field->property("echoMode").toInt(), 2);
        QCOMPARE(toggle->property("toolTipText").toString(), u"পাসওয়ার্ড দেখুন"_s);
    }

    void passwordStateSurvivesBusyButResetsWhenShownAnew()
    {
        TestReply slow = TestReply::json(200, ServiceScript::user("accountant"));
        slow.delay = 1500ms;
        m_script->reply("login", slow);
        m_script->reply("entries", 200, "[]");
        m_script->reply("logout", 200, "{}");
        // Makes the password visible first, so that the later checks can tell a kept state from a
        // reset one. Both fields stay empty, and the sign-in is sent all the same.
        click(u"passwordFieldToggle"_s);
        click(u"signInButton"_s);
        QTRY_VERIFY(home()->busy());
        // Disabled while busy: a press changes nothing, and the shown state stays.
        QCOMPARE(find(u"passwordField"_s)->property("echoMode").toInt(), 0);
        click(u"passwordFieldToggle"_s);
        QCOMPARE(find(u"passwordField"_s)->property("echoMode").toInt(), 0);

        QTRY_VERIFY(shown(u"appBody"_s));
        QTRY_VERIFY(!home()->busy());
        click(u"signOutButton"_s);
        QTRY_VERIFY(shown(u"signInScreen"_s));
        // Signing out brings up a fresh form, and the password is hidden again although it was
        // visible when the form went away.
        QCOMPARE(find(u"passwordField"_s)->property("echoMode").toInt(), 2);
    }

    void closingTheWindowSendsNothing()
    {
        signIn();
        m_view.reset();
        // The server is still running, so a request sent while the window was being destroyed has
        // 100 ms to arrive and be recorded.
        QTest::qWait(100);
        QVERIFY(m_server->requests().isEmpty());
    }
};

int main(int argc, char **argv)
{
    // The platform plugin is chosen when the application object is constructed, so the variable
    // has to be set before that. It replaces a value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    HomeScreenTest test;
    // Returns 0 when no test failed, which is what makes the process exit code usable.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_homescreen.moc"
