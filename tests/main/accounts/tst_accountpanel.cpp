// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The accounts view and the account dialog in the real window, offscreen,
// against the loopback HTTPS service: the cards' texts, switching, and what
// the dialog sends, shows and keeps.

#include "ScreenFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// The two lists hold the same record and differ only in "active", 1 against 0. Serving one before
// an action and the other after it makes a new fetch visible on the card, whose state text changes
// between them.
const QByteArray karimOn = R"([{"id":7,"username":"karim","role":"accountant","active":1}])";
const QByteArray karimOff = R"([{"id":7,"username":"karim","role":"accountant","active":0}])";
} // namespace

// Each test goes through openAccounts(), which signs in, loads the list and empties the request
// log, so calls() and requests().first() begin with the first request the test itself causes.
// Replies are scripted before the click that needs them, because an endpoint answers with whatever
// is scripted when the request arrives. What the user would see is read through object names on
// m_screen, and the dialog states through home()->accounts(). The base class gives every test
// function and data row a new service and window, so nothing scripted or typed carries over.
class AccountPanelTest : public ScreenTest
{
    Q_OBJECT

private:
    /// Signs in as an administrator and opens the accounts view on `accounts`.
    void openAccounts(const QByteArray &accounts)
    {
        // The role in the login reply makes the signed-in user an administrator. The name stays
        // "rahim", which matters for the tests on the user's own card.
        QVERIFY(m_screen.signIn("admin"));
        // Scripted before the view opens, because opening it fetches the list and an endpoint
        // without a reply answers 404.
        m_screen.script->reply("users", 200, accounts);
        QVERIFY(m_screen.click(u"nav_accounts"_s));
        QTRY_VERIFY(m_screen.shown(u"panel_accounts"_s));
        // The panel can be visible before its list has arrived. Waiting for the busy flag to drop
        // keeps that first fetch from landing in the log after it has been cleared.
        QTRY_VERIFY(!m_screen.home()->busy());
        m_screen.script->clear();
    }
    /// Closes the open dialog as `how` says: "back" (its button `back`),
    /// "escape" or "outside" (a click beside it).
    void closeDialog(const QString &how, const QString &back = {})
    {
        // Any value other than "back" and "escape" falls through to the click outside. `back` is
        // needed for "back" alone, so callers that never pass that way may leave it out.
        if (how == u"back") {
            QVERIFY(m_screen.click(back));
        } else if (how == u"escape") {
            m_screen.key(Qt::Key_Escape);
        } else {
            // The point lies 5 pixels from the left and bottom edges, at (5, 795) in the 800 pixel
            // high window, so it falls beside the centred content and not on it.
            QTest::mouseClick(m_screen.view.get(), Qt::LeftButton, {}, QPoint(5, m_screen.view->height() - 5));
        }
    }
    void openDialog()
    {
        // The create button serves as the sign that the dialog is up: the tests look at its fields
        // and its state only after this wait.
        QVERIFY(m_screen.click(u"createAccountButton"_s));
        QTRY_VERIFY(m_screen.shown(u"accountDialogCreate"_s));
    }

private Q_SLOTS:
    void cardsShowRoleStateAndSwitch_data()
    {
        // Each row is one user record and the card expected for it. The record is raw JSON, so a
        // row can leave a field out or give it another type.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("switchLabel"); // empty: no switch button

        QTest::newRow("accountant on") << QByteArray(R"({"id":7,"username":"karim","role":"accountant","active":1})")
                                       << u"karim"_s << u"হিসাবরক্ষক · চালু আছে"_s << u"বন্ধ করুন"_s;
        QTest::newRow("accountant off") << QByteArray(R"({"id":7,"username":"karim","role":"accountant","active":0})")
                                        << u"karim"_s << u"হিসাবরক্ষক · বন্ধ আছে"_s << u"চালু করুন"_s;
        // This row and the next two fix how "active" is read: only the number 1 counts as on. A
        // missing field, the boolean true and the text "1" all give the off text, and the switch
        // then offers to turn the account on.
        QTest::newRow("active missing") << QByteArray(R"({"id":7,"username":"karim","role":"accountant"})")
                                        << u"karim"_s << u"হিসাবরক্ষক · বন্ধ আছে"_s << u"চালু করুন"_s;
        QTest::newRow("active true") << QByteArray(R"({"id":7,"username":"karim","role":"accountant","active":true})")
                                     << u"karim"_s << u"হিসাবরক্ষক · বন্ধ আছে"_s << u"চালু করুন"_s;
        QTest::newRow("active text") << QByteArray(R"({"id":7,"username":"karim","role":"accountant","active":"1"})")
                                     << u"karim"_s << u"হিসাবরক্ষক · বন্ধ আছে"_s << u"চালু করুন"_s;
        // An administrator's card shows its state but has no switch, hence the empty label.
        QTest::newRow("admin") << QByteArray(R"({"id":1,"username":"anika","role":"admin","active":1})") << u"anika"_s
                               << u"অ্যাডমিন · চালু আছে"_s << QString();
        // The spelling "Accountant" is not the exact role "accountant". The card still gets the
        // accountant's text, but no switch, so the label is more lenient about the role than the
        // switch is.
        QTest::newRow("other role") << QByteArray(R"({"id":3,"username":"x","role":"Accountant","active":1})") << u"x"_s
                                    << u"হিসাবরক্ষক · চালু আছে"_s << QString();
        // A name is shown as text, never as markup.
        QTest::newRow("markup in the name")
            << QByteArray(R"({"id":4,"username":"<b>bold</b>","role":"admin","active":0})") << u"<b>bold</b>"_s
            << u"অ্যাডমিন · বন্ধ আছে"_s << QString();
    }
    void cardsShowRoleStateAndSwitch()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, name);
        QFETCH(QString, details);
        QFETCH(QString, switchLabel);
        // Wraps the single record in an array, the shape of the list reply, so its card is the one
        // with index 0.
        openAccounts('[' + record + ']');
        QCOMPARE(m_screen.text(u"accountsHeading"_s), u"অ্যাকাউন্ট"_s);
        QCOMPARE(m_screen.text(u"accountName_0"_s), name);
        // The text comparison above would pass for a rich text item too, since its text property
        // returns the markup as it was set. The format has to be checked on its own to show that
        // "<b>" is not interpreted.
        QCOMPARE(m_screen.find(u"accountName_0"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(m_screen.text(u"accountDetails_0"_s), details);
        // Checked in both directions: a switch that appears where the row's label is empty fails
        // just as a missing one does.
        QCOMPARE(m_screen.shown(u"accountSwitch_0"_s), !switchLabel.isEmpty());
        if (!switchLabel.isEmpty()) {
            QCOMPARE(m_screen.text(u"accountSwitch_0"_s), switchLabel);
        }
        QVERIFY(!m_screen.shown(u"noAccountsText"_s));
    }

    void cardsFollowTheListOrder()
    {
        // The order is neither by id (2 before 1) nor by name ("zeta" before "alpha"), so a list
        // sorted by either would fail.
        openAccounts(R"([{"id":2,"username":"zeta","role":"accountant","active":1},)"
                     R"({"id":1,"username":"alpha","role":"admin","active":1}])");
        QCOMPARE(m_screen.text(u"accountName_0"_s), u"zeta"_s);
        QCOMPARE(m_screen.text(u"accountName_1"_s), u"alpha"_s);
        // The index in the object names belongs to the card's place: the switch sits on card 0,
        // the accountant, and card 1, the administrator, has none.
        QVERIFY(m_screen.shown(u"accountSwitch_0"_s));
        QVERIFY(!m_screen.shown(u"accountSwitch_1"_s));
    }

    void emptyListStillOffersCreation()
    {
        openAccounts("[]");
        QCOMPARE(m_screen.text(u"noAccountsText"_s), u"কোনো অ্যাকাউন্ট নেই"_s);
        QCOMPARE(m_screen.text(u"createAccountButton"_s), u"অ্যাকাউন্ট তৈরি করুন"_s);
        QVERIFY(m_screen.enabled(u"createAccountButton"_s));
        QVERIFY(!m_screen.shown(u"accountName_0"_s));
        QVERIFY(!m_screen.shown(u"bottomBar"_s));
    }

    void switchSendsTheOppositeAndFetchesTheList_data()
    {
        // `before` is the list the view opens on, `after` the one served once the switch has been
        // sent. `body` is compared byte for byte, so the order of the keys counts as well.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("details");
        // The request carries a JSON boolean, though the records hold 1 or 0: a card with
        // "active":1 sends false.
        QTest::newRow("switch off") << karimOn << karimOff << QByteArray(R"({"id":7,"active":false})")
                                    << u"হিসাবরক্ষক · বন্ধ আছে"_s;
        QTest::newRow("switch on") << karimOff << karimOn << QByteArray(R"({"id":7,"active":true})")
                                   << u"হিসাবরক্ষক · চালু আছে"_s;
        // The record's own id goes back unchanged, whatever its type.
        QTest::newRow("text id") << QByteArray(R"([{"id":"u-7","username":"karim","role":"accountant"}])") << karimOn
                                 << QByteArray(R"({"id":"u-7","active":true})") << u"হিসাবরক্ষক · চালু আছে"_s;
    }
    void switchSendsTheOppositeAndFetchesTheList()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, body);
        QFETCH(QString, details);
        openAccounts(before);
        TestReply slow = TestReply::json(200, R"({"ok":true})");
        // The delay holds the busy state open long enough to be observed. With an immediate reply
        // it could be over before the first check looked.
        slow.delay = 600ms;
        m_screen.script->reply("user-active", slow);
        // Replaces the list that openAccounts() scripted. It has to be in place before the click,
        // because the new fetch follows the switch's reply without another step by the test.
        m_screen.script->reply("users", 200, after);
        QVERIFY(m_screen.click(u"accountSwitch_0"_s));
        // Under the busy flag: the progress bar shows and the buttons rest.
        QTRY_VERIFY(m_screen.shown(u"progressBar"_s));
        QVERIFY(!m_screen.enabled(u"accountSwitch_0"_s));
        QVERIFY(!m_screen.enabled(u"createAccountButton"_s));

        // Busy covers the POST and the GET that follows it, so once it drops both must be in the
        // log and the card must show the new list. That is why the checks below compare at once
        // instead of waiting.
        QTRY_VERIFY(!m_screen.home()->busy());
        QCOMPARE(calls(), (QList<QByteArray> { "POST user-active", "GET users" }));
        QCOMPARE(m_screen.server->requests().first().body, body);
        QCOMPARE(m_screen.text(u"accountDetails_0"_s), details);
    }

    void failedSwitchKeepsTheCard()
    {
        // The "users" reply stays scripted as karimOn, but the log below shows that it is not
        // asked for: a refused switch sends the POST and nothing after it.
        openAccounts(karimOn);
        m_screen.script->reply("user-active", 403, R"({"error":"অনুমতি নেই।"})");
        QVERIFY(m_screen.click(u"accountSwitch_0"_s));
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), u"অনুমতি নেই।"_s);
        QTRY_VERIFY(!m_screen.home()->busy());
        QCOMPARE(calls(), QList<QByteArray> { "POST user-active" });
        // The card changes only with a newly fetched list, so after the refusal it still says the
        // account is on, and its switch can be pressed again.
        QCOMPARE(m_screen.text(u"accountDetails_0"_s), u"হিসাবরক্ষক · চালু আছে"_s);
        QVERIFY(m_screen.enabled(u"accountSwitch_0"_s));
    }

    void dialogStartsAfreshWithTheAccountantRole()
    {
        openAccounts(karimOn);
        openDialog();
        QCOMPARE(m_screen.text(u"accountDialogTitle"_s), u"অ্যাকাউন্ট তৈরি করুন"_s);
        // displayText is what the closed drop-down shows. The role that would be sent lives in the
        // dialog's state, and the next test ties the two together.
        QCOMPARE(m_screen.find(u"roleBox"_s)->property("displayText").toString(), u"হিসাবরক্ষক"_s);
        QQuickItem *name = m_screen.find(u"newUsernameField"_s);
        QQuickItem *password = m_screen.find(u"temporaryPasswordField"_s);
        QCOMPARE(name->property("label").toString(), u"ইউজারনেম (ইংরেজি)"_s);
        QCOMPARE(name->property("maximumLength").toInt(), 32767);
        QCOMPARE(password->property("label").toString(), u"অস্থায়ী পাসওয়ার্ড (অন্তত ১২ অক্ষর)"_s);
        QCOMPARE(password->property("outlined").toBool(), false);
        QCOMPARE(password->property("echoMode").toInt(), 2);
        QCOMPARE(m_screen.text(u"accountDialogBack"_s), u"ফিরে যান"_s);
        QCOMPARE(m_screen.text(u"accountDialogCreate"_s), u"তৈরি করুন"_s);
        QVERIFY(!m_screen.shown(u"accountDialogError"_s));
        // The name field has the focus: typing goes there at once.
        QCOMPARE(m_screen.focused(), u"newUsernameField"_s);
    }

    // The drop-down shows the role that will be sent, whoever set it, also after
    // a choice by hand.
    void roleBoxFollowsTheDialogsRole()
    {
        openAccounts(karimOn);
        openDialog();
        AccountDialogState *dialog = m_screen.home()->accounts()->accountDialog();
        QVERIFY(dialog);
        // Sets the role in the state and not through the drop-down, to check the direction from
        // state to screen.
        dialog->setRole(u"admin"_s);
        QTRY_COMPARE(m_screen.find(u"roleBox"_s)->property("displayText").toString(), u"অ্যাডমিন"_s);
        QVERIFY(m_screen.click(u"roleBox"_s));
        // The choices exist as visible items only while the drop-down is open. They are found by
        // name because the search covers popups too.
        QTRY_VERIFY(m_screen.shown(u"roleBoxItem_accountant"_s));
        QVERIFY(m_screen.click(u"roleBoxItem_accountant"_s));
        QTRY_COMPARE(dialog->role(), u"accountant"_s);
        // Repeats the change from outside after a choice by hand. In QML, a control that assigns
        // its own property can lose the binding to the state, and then the drop-down would stay on
        // the accountant here.
        dialog->setRole(u"admin"_s);
        QTRY_COMPARE(m_screen.find(u"roleBox"_s)->property("displayText").toString(), u"অ্যাডমিন"_s);
    }

    void createSendsWhatWasChosenAndTyped_data()
    {
        // `body` is the exact request expected for the typed text. The new dialog starts with the
        // accountant role, so only the rows with chooseAdmin set touch the drop-down.
        QTest::addColumn<bool>("chooseAdmin");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("accountant") << false << u"newbie"_s << u"temporary pass"_s
                                    << QByteArray(
                                           R"({"username":"newbie","password":"temporary pass","role":"accountant"})");
        QTest::newRow("admin") << true << u"boss"_s << u"temporary pass"_s
                               << QByteArray(R"({"username":"boss","password":"temporary pass","role":"admin"})");
        // The name is trimmed, the password never.
        QTest::newRow("spaces") << false << u"  newbie "_s << u" temp pass 12 "_s
                                << QByteArray(
                                       R"({"username":"newbie","password":" temp pass 12 ","role":"accountant"})");
        // Nothing is checked here: the service decides.
        QTest::newRow("short password, empty name")
            << false << QString() << u"short"_s
            << QByteArray(R"({"username":"","password":"short","role":"accountant"})");
    }
    void createSendsWhatWasChosenAndTyped()
    {
        QFETCH(bool, chooseAdmin);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QByteArray, body);
        openAccounts(karimOn);
        openDialog();
        if (chooseAdmin) {
            QVERIFY(m_screen.click(u"roleBox"_s));
            QTRY_VERIFY(m_screen.shown(u"roleBoxItem_admin"_s));
            QVERIFY(m_screen.click(u"roleBoxItem_admin"_s));
            // Waits until the choice has taken effect before the fields are typed into, since
            // typing moves the focus away from the drop-down.
            QTRY_COMPARE(m_screen.find(u"roleBox"_s)->property("displayText").toString(), u"অ্যাডমিন"_s);
        }
        // An empty text, as in the last row, only focuses the field: type() then sends no keys and
        // still returns true.
        QVERIFY(m_screen.type(u"newUsernameField"_s, name));
        QVERIFY(m_screen.type(u"temporaryPasswordField"_s, password));
        // Replies are kept by endpoint and not by method, so this one list answers both the POST
        // that creates and the GET that follows. The POST needs no more than its status 200 to
        // succeed.
        m_screen.script->reply("users", 200,
            R"([{"id":7,"username":"karim","role":"accountant","active":1},)"
            R"({"id":8,"username":"newbie","role":"accountant","active":1}])");
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));

        QTRY_VERIFY(!m_screen.shown(u"accountDialogCreate"_s));
        QTRY_COMPARE(calls(), (QList<QByteArray> { "POST users", "GET users" }));
        // The first request is the POST, as the comparison above has just established. The GET
        // behind it is not what this body belongs to.
        QCOMPARE(m_screen.server->requests().first().body, body);
        QTRY_VERIFY(!m_screen.home()->busy());
        // The name comes from the scripted list and not from what was typed, so it is "newbie" in
        // every row, also in the one that creates "boss".
        QCOMPARE(m_screen.text(u"accountName_1"_s), u"newbie"_s);
    }

    // However the dialog closes, it goes before its state: no dialog ever
    // draws a deleted state.
    void dialogGoesBeforeItsState_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("back") << u"back"_s;
        QTest::newRow("created: the state finishes on its own") << u"created"_s;
        QTest::newRow("the state finished from outside") << u"finished"_s;
    }
    void dialogGoesBeforeItsState()
    {
        QFETCH(QString, how);
        // A QML expression that reads a property of a null object logs a TypeError warning instead
        // of stopping. This turns such a warning into a test failure, which is how a dialog drawn
        // after its state has gone would show.
        QTest::failOnWarning(QRegularExpression(u"TypeError"_s));
        openAccounts(karimOn);
        openDialog();
        // A QPointer becomes null when the state is deleted, so the end of the state can be
        // awaited without touching a dangling pointer.
        QPointer<AccountDialogState> dialog = m_screen.home()->accounts()->accountDialog();
        QVERIFY(dialog);
        if (how == u"created") {
            QVERIFY(m_screen.type(u"newUsernameField"_s, u"newbie"_s));
            QVERIFY(m_screen.type(u"temporaryPasswordField"_s, u"temporary pass"_s));
            m_screen.script->reply("users", 200, karimOn);
            QVERIFY(m_screen.click(u"accountDialogCreate"_s));
        } else if (how == u"back") {
            QVERIFY(m_screen.click(u"accountDialogBack"_s));
        } else {
            // Ends the state directly, with no button pressed, so the dialog has to follow the
            // state.
            dialog->finish(false);
        }
        // Waits for the state's deletion first and then checks the dialog without waiting. By that
        // moment it must already be gone; a retrying check would also accept the wrong order.
        QTRY_VERIFY(!dialog);
        QVERIFY(!m_screen.shown(u"accountDialogCreate"_s));
        QVERIFY(!m_screen.home()->accounts()->accountDialog());
        // Only the "created" row has a list fetch to wait for here; for the others the flag is
        // already down.
        QTRY_VERIFY(!m_screen.home()->busy());
    }

    void refusedCreationShowsItsTextAndKeepsEverything()
    {
        openAccounts(karimOn);
        openDialog();
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"karim"_s));
        QVERIFY(m_screen.type(u"temporaryPasswordField"_s, u"temporary pass"_s));
        // The refusal answers the POST. No GET follows it, as the log below shows, so the same
        // scripted reply is not used for a list.
        m_screen.script->reply("users", 409, R"({"error":"এই ইউজারনেম আগে থেকেই আছে।"})");
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));

        QTRY_VERIFY(m_screen.shown(u"accountDialogError"_s));
        QCOMPARE(m_screen.text(u"accountDialogError"_s), u"এই ইউজারনেম আগে থেকেই আছে।"_s);
        QCOMPARE(m_screen.find(u"accountDialogError"_s)->property("color").value<QColor>(), QColor(0xF4, 0x43, 0x36));
        QCOMPARE(m_screen.text(u"newUsernameField"_s), u"karim"_s);
        QCOMPARE(m_screen.text(u"temporaryPasswordField"_s), u"temporary pass"_s);
        // The dialog must be usable again after a refusal: the typed text is kept and the controls
        // are enabled, which the second attempt below depends on.
        QVERIFY(m_screen.enabled(u"accountDialogCreate"_s));
        QVERIFY(m_screen.enabled(u"roleBox"_s));
        QCOMPARE(calls(), QList<QByteArray> { "POST users" });
        // The error belongs to the open dialog and must not be reported a second time on the home
        // screen.
        QVERIFY(!m_screen.shown(u"snackBarText"_s));

        // A second attempt clears the line while it runs.
        TestReply slow = TestReply::json(409, R"({"error":"আবার ভুল।"})");
        // Leaves 600 ms in which the old line is gone and the new one has not arrived. The second
        // text differs from the first, so a line that was never cleared could not pass for the new
        // one.
        slow.delay = 600ms;
        m_screen.script->reply("users", slow);
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));
        QTRY_VERIFY(!m_screen.shown(u"accountDialogError"_s));
        QTRY_COMPARE(m_screen.text(u"accountDialogError"_s), u"আবার ভুল।"_s);
    }

    void savingDisablesAllButTheName()
    {
        openAccounts(karimOn);
        openDialog();
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"newbie"_s));
        QVERIFY(m_screen.type(u"temporaryPasswordField"_s, u"temporary pass"_s));
        TestReply slow = TestReply::json(400, R"({"error":"ভুল"})");
        // The reply has to stay out until all the checks of the saving state have run, including
        // the key typed into the name field. Its status 400 keeps the dialog open, so the return
        // to the enabled state can be seen afterwards.
        slow.delay = 1200ms;
        m_screen.script->reply("users", slow);
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));

        QTRY_VERIFY(!m_screen.enabled(u"accountDialogCreate"_s));
        QCOMPARE(m_screen.text(u"accountDialogCreate"_s), u"তৈরি করুন"_s);
        QVERIFY(!m_screen.enabled(u"accountDialogBack"_s));
        QVERIFY(!m_screen.enabled(u"roleBox"_s));
        QVERIFY(!m_screen.enabled(u"temporaryPasswordField"_s));
        QVERIFY(!m_screen.enabled(u"temporaryPasswordFieldToggle"_s));
        QVERIFY(m_screen.enabled(u"newUsernameField"_s));
        // The key is added at the end of the text already there, giving "newbie2", while the
        // request under way was built from "newbie". The body compared at the end shows that later
        // typing does not reach it.
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"2"_s));
        QCOMPARE(m_screen.text(u"newUsernameField"_s), u"newbie2"_s);
        // The home screen is not busy meanwhile.
        QVERIFY(!m_screen.home()->busy());

        QTRY_VERIFY(m_screen.enabled(u"accountDialogCreate"_s));
        // Typing while saving sends nothing more: the log still holds the one POST.
        QCOMPARE(m_screen.server->requests().size(), 1);
        QCOMPARE(m_screen.server->requests().first().body,
            QByteArray(R"({"username":"newbie","password":"temporary pass","role":"accountant"})"));
    }

    void closingWithoutCreatingSendsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("go back") << u"back"_s;
        QTest::newRow("escape") << u"escape"_s;
        QTest::newRow("click outside") << u"outside"_s;
    }
    void closingWithoutCreatingSendsNothing()
    {
        QFETCH(QString, how);
        openAccounts(karimOn);
        openDialog();
        // Changes the role and the name before closing, so that the check of the next opening has
        // something that could have been left behind.
        QVERIFY(m_screen.click(u"roleBox"_s));
        QTRY_VERIFY(m_screen.shown(u"roleBoxItem_admin"_s));
        QVERIFY(m_screen.click(u"roleBoxItem_admin"_s));
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"newbie"_s));
        if (how == u"back") {
            QVERIFY(m_screen.click(u"accountDialogBack"_s));
        } else if (how == u"escape") {
            m_screen.key(Qt::Key_Escape);
        } else {
            QTest::mouseClick(m_screen.view.get(), Qt::LeftButton, {}, QPoint(5, m_screen.view->height() - 5));
        }
        QTRY_VERIFY(!m_screen.shown(u"accountDialogCreate"_s));
        // An absence cannot be waited for with a retrying check, which would pass at once. The
        // pause gives a stray request time to reach the service before the log is read.
        QTest::qWait(100);
        QVERIFY(m_screen.server->requests().isEmpty());

        // The next opening starts afresh.
        openDialog();
        QCOMPARE(m_screen.text(u"newUsernameField"_s), QString());
        QCOMPARE(m_screen.find(u"roleBox"_s)->property("displayText").toString(), u"হিসাবরক্ষক"_s);
    }

    void closingWhileSavingDropsTheOutcome()
    {
        openAccounts(karimOn);
        openDialog();
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"newbie"_s));
        TestReply slow = TestReply::json(200, R"({"id":8})");
        // The reply must still be out when the dialog closes. The later wait of 1200 ms is longer
        // than these 800 ms, so the reply has had time to arrive before the log is checked.
        slow.delay = 800ms;
        m_screen.script->reply("users", slow);
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));
        // Escape may come only once the service has the request. Pressed earlier, it could close
        // the dialog before anything was sent, and the test would show another case.
        QTRY_COMPARE(m_screen.server->requests().size(), 1);
        m_screen.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_screen.shown(u"accountDialogCreate"_s));
        QTest::qWait(1200);
        // The account was made, but the list is fetched only on the next visit.
        QCOMPARE(calls(), QList<QByteArray> { "POST users" });
        QVERIFY(!m_screen.home()->busy());
    }

    void failedFetchAfterCreationShowsInTheSnackBar()
    {
        openAccounts(karimOn);
        openDialog();
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"newbie"_s));
        // The script knows one reply per endpoint, but here the POST must succeed and the GET on
        // the same endpoint must fail. This handler takes over from the script and decides by
        // method, for every request up to the end of the test.
        m_screen.server->setHandler([](const TestRequest &request) {
            return request.method == "POST" ? TestReply::json(200, R"({"id":8})")
                                            : TestReply::json(500, R"({"error":"সার্ভারে সমস্যা।"})");
        });
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));
        QTRY_VERIFY(!m_screen.shown(u"accountDialogCreate"_s));
        // The creation succeeded, so the dialog is already closed and cannot show the fetch's
        // error; the snack bar does.
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), u"সার্ভারে সমস্যা।"_s);
        QTRY_VERIFY(!m_screen.home()->busy());
        // A failed fetch leaves the earlier list in place: karim's card stays and no second card
        // appears.
        QCOMPARE(m_screen.text(u"accountName_0"_s), u"karim"_s);
        QVERIFY(!m_screen.shown(u"accountName_1"_s));
    }

    // --- the password reset ---

    // Every card offers the reset but the signed-in user's own ("rahim"):
    // their password is changed on the password view.
    void resetIsOfferedOnEveryCardButTheOwn_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("shown");
        QTest::newRow("accountant") << QByteArray(R"({"id":7,"username":"karim","role":"accountant","active":1})")
                                    << true;
        QTest::newRow("accountant switched off")
            << QByteArray(R"({"id":7,"username":"karim","role":"accountant","active":0})") << true;
        // Unlike the switch, the reset is offered for administrators too, as long as the card is
        // not the user's own.
        QTest::newRow("another administrator")
            << QByteArray(R"({"id":1,"username":"anika","role":"admin","active":1})") << true;
        QTest::newRow("own") << QByteArray(R"({"id":2,"username":"rahim","role":"admin","active":1})") << false;
        // The user's own name is recognised regardless of case: "Rahim" counts as the signed-in
        // "rahim".
        QTest::newRow("own, other case") << QByteArray(R"({"id":2,"username":"Rahim","role":"admin","active":1})")
                                         << false;
        // The reset request names its account by username, so a record without one gets no button.
        QTest::newRow("no name") << QByteArray(R"({"id":3,"role":"accountant","active":1})") << false;
    }
    void resetIsOfferedOnEveryCardButTheOwn()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, shown);
        openAccounts('[' + record + ']');
        QCOMPARE(m_screen.shown(u"accountReset_0"_s), shown);
        if (shown) {
            QQuickItem *button = m_screen.find(u"accountReset_0"_s);
            QCOMPARE(button->property("toolTipText").toString(), u"পাসওয়ার্ড রিসেট করুন"_s);
            QVERIFY(m_screen.enabled(u"accountReset_0"_s));
        }
    }

    // The question first; only its confirmation sends the reset. The
    // password then shows once, is copied to the clipboard, and is gone
    // from the dialog's state as it closes; the list is fetched again.
    void resetAsksThenShowsThePasswordOnce()
    {
        openAccounts(karimOn);
        QVERIFY(m_screen.click(u"accountReset_0"_s));
        QTRY_VERIFY(m_screen.shown(u"passwordResetConfirm"_s));
        QCOMPARE(m_screen.text(u"passwordResetDialogTitle"_s), u"পাসওয়ার্ড রিসেট করবেন?"_s);
        QCOMPARE(m_screen.text(u"passwordResetText"_s),
            u"karim-এর জন্য নতুন একটি অস্থায়ী পাসওয়ার্ড তৈরি হবে। সব ডিভাইসে তাঁর সাইন ইন শেষ হবে, "
            u"আর পরের সাইন ইনে তাঁকে পাসওয়ার্ড পরিবর্তন করতে হবে।"_s);
        QCOMPARE(m_screen.text(u"passwordResetBack"_s), u"ফিরে যান"_s);
        QCOMPARE(m_screen.text(u"passwordResetConfirm"_s), u"রিসেট করুন"_s);
        QVERIFY(!m_screen.shown(u"temporaryPasswordText"_s));
        QVERIFY(!m_screen.shown(u"passwordResetError"_s));
        // The focus starts on the button that goes back, so a key pressed at once does not confirm
        // the reset.
        QTRY_COMPARE(m_screen.focused(), u"passwordResetBack"_s);
        QVERIFY(m_screen.server->requests().isEmpty());

        const QString password = u"k7Pq-xM3d-9RtZ-hw2E"_s;
        m_screen.script->reply(
            "password-reset", 200, R"({"username":"karim","temporaryPassword":")" + password.toUtf8() + R"("})");
        // Serves karim as switched off from now on. The card changes from on to off only if the
        // list is really fetched again after the dialog closes.
        m_screen.script->reply("users", 200, karimOff);
        QVERIFY(m_screen.click(u"passwordResetConfirm"_s));
        QTRY_VERIFY(m_screen.shown(u"temporaryPasswordText"_s));
        QCOMPARE(m_screen.text(u"temporaryPasswordText"_s), password);
        QCOMPARE(m_screen.find(u"temporaryPasswordText"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(m_screen.text(u"passwordResetDialogTitle"_s), u"অস্থায়ী পাসওয়ার্ড"_s);
        QCOMPARE(m_screen.text(u"passwordResetText"_s),
            u"karim-এর অস্থায়ী পাসওয়ার্ড নিচে দেওয়া হলো। এটি আর কখনো দেখানো হবে না: "
            u"কপি করে নিরাপদে তাঁকে জানিয়ে দিন।"_s);
        QVERIFY(!m_screen.shown(u"passwordResetConfirm"_s));
        QVERIFY(!m_screen.shown(u"passwordResetBack"_s));
        QCOMPARE(m_screen.text(u"passwordResetClose"_s), u"বন্ধ করুন"_s);
        QCOMPARE(m_screen.text(u"temporaryPasswordCopy"_s), u"কপি করুন"_s);
        QTRY_COMPARE(m_screen.focused(), u"temporaryPasswordCopy"_s);
        // While the password is on show the log holds only the reset. The list is fetched on
        // closing, as the second comparison of the calls shows.
        QCOMPARE(calls(), QList<QByteArray> { "POST password-reset" });
        QCOMPARE(m_screen.server->requests().first().body, QByteArray(R"({"username":"karim"})"));

        // Empties the clipboard, which outlives a single test function, so the text found below
        // must come from this click.
        QGuiApplication::clipboard()->clear();
        QVERIFY(m_screen.click(u"temporaryPasswordCopy"_s));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), password);
        // Marked for clipboard histories that keep no secrets.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));
        QCOMPARE(m_screen.text(u"temporaryPasswordCopy"_s), u"কপি হয়েছে"_s);

        PasswordResetDialogState *state = m_screen.home()->accounts()->resetDialog();
        QVERIFY(state);
        // Shows that the state does hold the password up to this point; without this, finding it
        // empty at the end would prove nothing.
        QCOMPARE(state->password(), password);
        // What the state holds the moment it has finished, before it goes.
        std::optional<std::pair<bool, QString>> atFinish;
        // The handler runs while the signal is being emitted, the last moment at which the state
        // surely still exists. Reading the password after the dialog has closed could touch a
        // deleted object.
        connect(state, &ModalState::finished, this,
            [&atFinish, state](bool result) { atFinish.emplace(result, state->password()); });
        QVERIFY(m_screen.click(u"passwordResetClose"_s));
        QTRY_VERIFY(atFinish);
        // The result is true because a reset was made, and by then the password has already been
        // cleared from the state.
        QCOMPARE(atFinish->first, true);
        QCOMPARE(atFinish->second, QString());
        QTRY_VERIFY(!m_screen.shown(u"passwordResetDialog"_s));
        QTRY_COMPARE(calls(), (QList<QByteArray> { "POST password-reset", "GET users" }));
        QTRY_VERIFY(!m_screen.home()->busy());
        QCOMPARE(m_screen.text(u"accountDetails_0"_s), u"হিসাবরক্ষক · বন্ধ আছে"_s);
        QVERIFY(!m_screen.home()->accounts()->resetDialog());
    }

    // Once reset, the list is fetched however the dialog closes.
    void closingAfterTheResetFetchesTheList_data()
    {
        // There is no "back" row: once the password is shown, that button is gone. The close
        // button is covered by the test above.
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << u"escape"_s;
        QTest::newRow("click outside") << u"outside"_s;
    }
    void closingAfterTheResetFetchesTheList()
    {
        QFETCH(QString, how);
        openAccounts(karimOn);
        QVERIFY(m_screen.click(u"accountReset_0"_s));
        QTRY_VERIFY(m_screen.shown(u"passwordResetConfirm"_s));
        m_screen.script->reply(
            "password-reset", 200, R"({"username":"karim","temporaryPassword":"abcd-efgh-jkmn-pqrs"})");
        // The list is scripted together with the reset, since closing the dialog starts the fetch
        // with no further step in between.
        m_screen.script->reply("users", 200, karimOn);
        QVERIFY(m_screen.click(u"passwordResetConfirm"_s));
        QTRY_VERIFY(m_screen.shown(u"temporaryPasswordText"_s));
        closeDialog(how);
        QTRY_VERIFY(!m_screen.shown(u"passwordResetDialog"_s));
        QTRY_COMPARE(calls(), (QList<QByteArray> { "POST password-reset", "GET users" }));
        QTRY_VERIFY(!m_screen.home()->busy());
    }

    void closingWithoutConfirmingSendsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("go back") << u"back"_s;
        QTest::newRow("escape") << u"escape"_s;
        QTest::newRow("click outside") << u"outside"_s;
    }
    void closingWithoutConfirmingSendsNothing()
    {
        QFETCH(QString, how);
        openAccounts(karimOn);
        QVERIFY(m_screen.click(u"accountReset_0"_s));
        QTRY_VERIFY(m_screen.shown(u"passwordResetConfirm"_s));
        // Held as a QPointer so that the deletion of the state can be awaited below.
        QPointer<PasswordResetDialogState> state = m_screen.home()->accounts()->resetDialog();
        QVERIFY(state);
        closeDialog(how, u"passwordResetBack"_s);
        // The state goes once its dialog has: the action has ended.
        QTRY_VERIFY(!state);
        QVERIFY(!m_screen.shown(u"passwordResetDialog"_s));
        QVERIFY(m_screen.server->requests().isEmpty());
        QVERIFY(!m_screen.home()->busy());
    }

    // A refusal shows the service's text under the question, which stays
    // for another try; nothing is shown in the snack bar.
    void refusedResetShowsItsText()
    {
        openAccounts(karimOn);
        QVERIFY(m_screen.click(u"accountReset_0"_s));
        QTRY_VERIFY(m_screen.shown(u"passwordResetConfirm"_s));
        m_screen.script->reply("password-reset", 403, R"({"error":"এই কাজের অনুমতি আপনার নেই।"})");
        QVERIFY(m_screen.click(u"passwordResetConfirm"_s));
        QTRY_VERIFY(m_screen.shown(u"passwordResetError"_s));
        QCOMPARE(m_screen.text(u"passwordResetError"_s), u"এই কাজের অনুমতি আপনার নেই।"_s);
        QCOMPARE(m_screen.find(u"passwordResetError"_s)->property("color").value<QColor>(), QColor(0xF4, 0x43, 0x36));
        QCOMPARE(m_screen.text(u"passwordResetDialogTitle"_s), u"পাসওয়ার্ড রিসেট করবেন?"_s);
        QVERIFY(!m_screen.shown(u"temporaryPasswordText"_s));
        QVERIFY(m_screen.enabled(u"passwordResetConfirm"_s));
        QVERIFY(m_screen.enabled(u"passwordResetBack"_s));
        QVERIFY(!m_screen.shown(u"snackBarText"_s));

        // A reply without the password is a failure too; the next try clears the line first.
        m_screen.script->reply("password-reset", 200, R"({"username":"karim"})");
        // The status is 200, but the reply lacks the temporary password. The text expected next is
        // not in the reply: the client supplies it itself when the answer has the wrong shape.
        QVERIFY(m_screen.click(u"passwordResetConfirm"_s));
        QTRY_COMPARE(m_screen.text(u"passwordResetError"_s), u"সার্ভারের উত্তর প্রত্যাশিত ধরনের নয়।"_s);
        QVERIFY(!m_screen.shown(u"temporaryPasswordText"_s));

        // Going back after refusals fetches nothing.
        QVERIFY(m_screen.click(u"passwordResetBack"_s));
        QTRY_VERIFY(!m_screen.shown(u"passwordResetDialog"_s));
        QTRY_VERIFY(!m_screen.home()->accounts()->resetDialog());
        // Two attempts, two POSTs and no GET: only a reset that succeeded makes closing fetch the
        // list.
        QCOMPARE(calls(), (QList<QByteArray> { "POST password-reset", "POST password-reset" }));
    }

    // While the reset is on its way, both buttons rest; the home screen is
    // not busy. Escape still closes the dialog, and nothing follows.
    void sendingDisablesTheButtons()
    {
        openAccounts(karimOn);
        QVERIFY(m_screen.click(u"accountReset_0"_s));
        QTRY_VERIFY(m_screen.shown(u"passwordResetConfirm"_s));
        // Held for longer than the test runs: the state is the sending one throughout.
        TestReply held = TestReply::json(200, R"({"temporaryPassword":"abcd-efgh-jkmn-pqrs"})");
        held.delay = 10min;
        m_screen.script->reply("password-reset", held);
        QVERIFY(m_screen.click(u"passwordResetConfirm"_s));
        // The request must have reached the service before the buttons are checked, so that what
        // is seen is the sending state.
        QTRY_COMPARE(m_screen.server->requests().size(), 1);
        QTRY_VERIFY(!m_screen.enabled(u"passwordResetConfirm"_s));
        QVERIFY(!m_screen.enabled(u"passwordResetBack"_s));
        QVERIFY(!m_screen.home()->busy());
        QPointer<PasswordResetDialogState> state = m_screen.home()->accounts()->resetDialog();
        // The dialog's state has a busy flag of its own, apart from the home screen's, which stays
        // down in the check above.
        QVERIFY(state && state->busy());
        m_screen.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_screen.shown(u"passwordResetDialog"_s));
        // The state goes although the reply is still held back, so closing does not wait for the
        // service.
        QTRY_VERIFY(!state);
        QCOMPARE(calls(), QList<QByteArray> { "POST password-reset" });
    }

    void keyboardReachesTheResetDialog()
    {
        openAccounts(karimOn);
        // Puts the focus on the button as the Tab key would, so that Space then presses it without
        // any use of the mouse.
        m_screen.find(u"accountReset_0"_s)->forceActiveFocus(Qt::TabFocusReason);
        m_screen.key(Qt::Key_Space);
        QTRY_VERIFY(m_screen.shown(u"passwordResetConfirm"_s));
        QTRY_COMPARE(m_screen.focused(), u"passwordResetBack"_s);
        m_screen.key(Qt::Key_Tab);
        QCOMPARE(m_screen.focused(), u"passwordResetConfirm"_s);
        m_screen.script->reply("password-reset", 200, R"({"temporaryPassword":"abcd-efgh-jkmn-pqrs"})");
        m_screen.script->reply("users", 200, karimOn);
        m_screen.key(Qt::Key_Return);
        QTRY_COMPARE(m_screen.focused(), u"temporaryPasswordCopy"_s);
        m_screen.key(Qt::Key_Space);
        // This password differs from the one copied in the test of the whole reset, so text left
        // on the clipboard by that test cannot satisfy the comparison.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), u"abcd-efgh-jkmn-pqrs"_s);
        m_screen.key(Qt::Key_Tab);
        QCOMPARE(m_screen.focused(), u"passwordResetClose"_s);
        m_screen.key(Qt::Key_Space);
        QTRY_VERIFY(!m_screen.shown(u"passwordResetDialog"_s));
        QTRY_COMPARE(calls(), (QList<QByteArray> { "POST password-reset", "GET users" }));
    }

    void keyboardReachesTheDialog()
    {
        openAccounts(karimOn);
        m_screen.find(u"createAccountButton"_s)->forceActiveFocus(Qt::TabFocusReason);
        m_screen.key(Qt::Key_Space);
        QTRY_VERIFY(m_screen.shown(u"accountDialogCreate"_s));
        QTRY_COMPARE(m_screen.focused(), u"newUsernameField"_s);
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"newbie"_s));
        // The walk starts at the name field, which has the focus on opening. After the create
        // button, Tab goes on to the role box, so the focus stays within the dialog.
        const QStringList order { u"temporaryPasswordField"_s, u"temporaryPasswordFieldToggle"_s,
            u"accountDialogBack"_s, u"accountDialogCreate"_s, u"roleBox"_s };
        for (const QString &next : order) {
            m_screen.key(Qt::Key_Tab);
            QCOMPARE(m_screen.focused(), next);
        }
        // The role is chosen with the arrow keys.
        m_screen.key(Qt::Key_Down);
        QCOMPARE(m_screen.find(u"roleBox"_s)->property("displayText").toString(), u"অ্যাডমিন"_s);
        m_screen.key(Qt::Key_Backtab);
        QCOMPARE(m_screen.focused(), u"accountDialogCreate"_s);
        // A refusal keeps the dialog open, so its error line can show that Space on the create
        // button sent the form.
        m_screen.script->reply("users", 400, R"({"error":"ভুল"})");
        m_screen.key(Qt::Key_Space);
        QTRY_COMPARE(m_screen.text(u"accountDialogError"_s), u"ভুল"_s);
        // The role is the one chosen with the arrow key. The password is empty because its field
        // was only passed through with Tab.
        QCOMPARE(m_screen.server->requests().first().body,
            QByteArray(R"({"username":"newbie","password":"","role":"admin"})"));
    }
};

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication, as the host makes it.
    QApplication app(argc, argv);
    AccountPanelTest test;
    // The return value becomes the exit code: zero when everything passed, otherwise it reflects
    // the failures.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accountpanel.moc"
