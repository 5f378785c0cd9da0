// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The accounts view and the account dialog in the real window, offscreen,
// against the loopback HTTPS service: the cards' texts, switching, and what
// the dialog sends, shows and keeps.

#include "ScreenFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
const QByteArray karimOn = R"([{"id":7,"username":"karim","role":"accountant","active":1}])";
const QByteArray karimOff = R"([{"id":7,"username":"karim","role":"accountant","active":0}])";
} // namespace

class AccountPanelTest : public ScreenTest
{
    Q_OBJECT

private:
    /// Signs in as an administrator and opens the accounts view on `accounts`.
    void openAccounts(const QByteArray &accounts)
    {
        QVERIFY(m_screen.signIn("admin"));
        m_screen.script->reply("users", 200, accounts);
        QVERIFY(m_screen.click(u"nav_accounts"_s));
        QTRY_VERIFY(m_screen.shown(u"panel_accounts"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        m_screen.script->clear();
    }
    void openDialog()
    {
        QVERIFY(m_screen.click(u"createAccountButton"_s));
        QTRY_VERIFY(m_screen.shown(u"accountDialogCreate"_s));
    }

private Q_SLOTS:
    void cardsShowRoleStateAndSwitch_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("switchLabel"); // empty: no switch button

        QTest::newRow("accountant on") << QByteArray(R"({"id":7,"username":"karim","role":"accountant","active":1})")
                                       << u"karim"_s << u"হিসাবরক্ষক · চালু আছে"_s << u"বন্ধ করুন"_s;
        QTest::newRow("accountant off") << QByteArray(R"({"id":7,"username":"karim","role":"accountant","active":0})")
                                        << u"karim"_s << u"হিসাবরক্ষক · বন্ধ আছে"_s << u"চালু করুন"_s;
        QTest::newRow("active missing") << QByteArray(R"({"id":7,"username":"karim","role":"accountant"})")
                                        << u"karim"_s << u"হিসাবরক্ষক · বন্ধ আছে"_s << u"চালু করুন"_s;
        QTest::newRow("active true") << QByteArray(R"({"id":7,"username":"karim","role":"accountant","active":true})")
                                     << u"karim"_s << u"হিসাবরক্ষক · বন্ধ আছে"_s << u"চালু করুন"_s;
        QTest::newRow("active text") << QByteArray(R"({"id":7,"username":"karim","role":"accountant","active":"1"})")
                                     << u"karim"_s << u"হিসাবরক্ষক · বন্ধ আছে"_s << u"চালু করুন"_s;
        QTest::newRow("admin") << QByteArray(R"({"id":1,"username":"anika","role":"admin","active":1})") << u"anika"_s
                               << u"অ্যাডমিন · চালু আছে"_s << QString();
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
        openAccounts('[' + record + ']');
        QCOMPARE(m_screen.text(u"accountsHeading"_s), u"অ্যাকাউন্ট"_s);
        QCOMPARE(m_screen.text(u"accountName_0"_s), name);
        QCOMPARE(m_screen.find(u"accountName_0"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(m_screen.text(u"accountDetails_0"_s), details);
        QCOMPARE(m_screen.shown(u"accountSwitch_0"_s), !switchLabel.isEmpty());
        if (!switchLabel.isEmpty()) {
            QCOMPARE(m_screen.text(u"accountSwitch_0"_s), switchLabel);
        }
        QVERIFY(!m_screen.shown(u"noAccountsText"_s));
    }

    void cardsFollowTheListOrder()
    {
        openAccounts(R"([{"id":2,"username":"zeta","role":"accountant","active":1},)"
                     R"({"id":1,"username":"alpha","role":"admin","active":1}])");
        QCOMPARE(m_screen.text(u"accountName_0"_s), u"zeta"_s);
        QCOMPARE(m_screen.text(u"accountName_1"_s), u"alpha"_s);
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
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("details");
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
        slow.delay = 600ms;
        m_screen.script->reply("user-active", slow);
        m_screen.script->reply("users", 200, after);
        QVERIFY(m_screen.click(u"accountSwitch_0"_s));
        // Under the busy flag: the progress bar shows and the buttons rest.
        QTRY_VERIFY(m_screen.shown(u"progressBar"_s));
        QVERIFY(!m_screen.enabled(u"accountSwitch_0"_s));
        QVERIFY(!m_screen.enabled(u"createAccountButton"_s));

        QTRY_VERIFY(!m_screen.home()->busy());
        QCOMPARE(calls(), (QList<QByteArray> { "POST user-active", "GET users" }));
        QCOMPARE(m_screen.server->requests().first().body, body);
        QCOMPARE(m_screen.text(u"accountDetails_0"_s), details);
    }

    void failedSwitchKeepsTheCard()
    {
        openAccounts(karimOn);
        m_screen.script->reply("user-active", 403, R"({"error":"অনুমতি নেই।"})");
        QVERIFY(m_screen.click(u"accountSwitch_0"_s));
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), u"অনুমতি নেই।"_s);
        QTRY_VERIFY(!m_screen.home()->busy());
        QCOMPARE(calls(), QList<QByteArray> { "POST user-active" });
        QCOMPARE(m_screen.text(u"accountDetails_0"_s), u"হিসাবরক্ষক · চালু আছে"_s);
        QVERIFY(m_screen.enabled(u"accountSwitch_0"_s));
    }

    void dialogStartsAfreshWithTheAccountantRole()
    {
        openAccounts(karimOn);
        openDialog();
        QCOMPARE(m_screen.text(u"accountDialogTitle"_s), u"অ্যাকাউন্ট তৈরি করুন"_s);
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
        dialog->setRole(u"admin"_s);
        QTRY_COMPARE(m_screen.find(u"roleBox"_s)->property("displayText").toString(), u"অ্যাডমিন"_s);
        QVERIFY(m_screen.click(u"roleBox"_s));
        QTRY_VERIFY(m_screen.shown(u"roleBoxItem_accountant"_s));
        QVERIFY(m_screen.click(u"roleBoxItem_accountant"_s));
        QTRY_COMPARE(dialog->role(), u"accountant"_s);
        dialog->setRole(u"admin"_s);
        QTRY_COMPARE(m_screen.find(u"roleBox"_s)->property("displayText").toString(), u"অ্যাডমিন"_s);
    }

    void createSendsWhatWasChosenAndTyped_data()
    {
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
            QTRY_COMPARE(m_screen.find(u"roleBox"_s)->property("displayText").toString(), u"অ্যাডমিন"_s);
        }
        QVERIFY(m_screen.type(u"newUsernameField"_s, name));
        QVERIFY(m_screen.type(u"temporaryPasswordField"_s, password));
        m_screen.script->reply("users", 200,
            R"([{"id":7,"username":"karim","role":"accountant","active":1},)"
            R"({"id":8,"username":"newbie","role":"accountant","active":1}])");
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));

        QTRY_VERIFY(!m_screen.shown(u"accountDialogCreate"_s));
        QTRY_COMPARE(calls(), (QList<QByteArray> { "POST users", "GET users" }));
        QCOMPARE(m_screen.server->requests().first().body, body);
        QTRY_VERIFY(!m_screen.home()->busy());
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
        QTest::failOnWarning(QRegularExpression(u"TypeError"_s));
        openAccounts(karimOn);
        openDialog();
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
            dialog->finish(false);
        }
        QTRY_VERIFY(!dialog);
        QVERIFY(!m_screen.shown(u"accountDialogCreate"_s));
        QVERIFY(!m_screen.home()->accounts()->accountDialog());
        QTRY_VERIFY(!m_screen.home()->busy());
    }

    void refusedCreationShowsItsTextAndKeepsEverything()
    {
        openAccounts(karimOn);
        openDialog();
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"karim"_s));
        QVERIFY(m_screen.type(u"temporaryPasswordField"_s, u"temporary pass"_s));
        m_screen.script->reply("users", 409, R"({"error":"এই ইউজারনেম আগে থেকেই আছে।"})");
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));

        QTRY_VERIFY(m_screen.shown(u"accountDialogError"_s));
        QCOMPARE(m_screen.text(u"accountDialogError"_s), u"এই ইউজারনেম আগে থেকেই আছে।"_s);
        QCOMPARE(m_screen.find(u"accountDialogError"_s)->property("color").value<QColor>(), QColor(0xF4, 0x43, 0x36));
        QCOMPARE(m_screen.text(u"newUsernameField"_s), u"karim"_s);
        QCOMPARE(m_screen.text(u"temporaryPasswordField"_s), u"temporary pass"_s);
        QVERIFY(m_screen.enabled(u"accountDialogCreate"_s));
        QVERIFY(m_screen.enabled(u"roleBox"_s));
        QCOMPARE(calls(), QList<QByteArray> { "POST users" });
        QVERIFY(!m_screen.shown(u"snackBarText"_s));

        // A second attempt clears the line while it runs.
        TestReply slow = TestReply::json(409, R"({"error":"আবার ভুল।"})");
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
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"2"_s));
        QCOMPARE(m_screen.text(u"newUsernameField"_s), u"newbie2"_s);
        // The home screen is not busy meanwhile.
        QVERIFY(!m_screen.home()->busy());

        QTRY_VERIFY(m_screen.enabled(u"accountDialogCreate"_s));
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
        slow.delay = 800ms;
        m_screen.script->reply("users", slow);
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));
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
        m_screen.server->setHandler([](const TestRequest &request) {
            return request.method == "POST" ? TestReply::json(200, R"({"id":8})")
                                            : TestReply::json(500, R"({"error":"সার্ভারে সমস্যা।"})");
        });
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));
        QTRY_VERIFY(!m_screen.shown(u"accountDialogCreate"_s));
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), u"সার্ভারে সমস্যা।"_s);
        QTRY_VERIFY(!m_screen.home()->busy());
        QCOMPARE(m_screen.text(u"accountName_0"_s), u"karim"_s);
        QVERIFY(!m_screen.shown(u"accountName_1"_s));
    }

    void keyboardReachesTheDialog()
    {
        openAccounts(karimOn);
        m_screen.find(u"createAccountButton"_s)->forceActiveFocus(Qt::TabFocusReason);
        m_screen.key(Qt::Key_Space);
        QTRY_VERIFY(m_screen.shown(u"accountDialogCreate"_s));
        QTRY_COMPARE(m_screen.focused(), u"newUsernameField"_s);
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"newbie"_s));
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
        m_screen.script->reply("users", 400, R"({"error":"ভুল"})");
        m_screen.key(Qt::Key_Space);
        QTRY_COMPARE(m_screen.text(u"accountDialogError"_s), u"ভুল"_s);
        QCOMPARE(m_screen.server->requests().first().body,
            QByteArray(R"({"username":"newbie","password":"","role":"admin"})"));
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication, as the host makes it.
    QApplication app(argc, argv);
    AccountPanelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accountpanel.moc"
