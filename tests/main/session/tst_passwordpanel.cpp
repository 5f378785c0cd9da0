// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The password change panel in the real window, offscreen, against the loopback
// HTTPS service: the local rule, the exact body, what a success ends and what
// a failure keeps.

#include "session/PasswordPanelState.h"
#include "ScreenFixture.h"

#include <QApplication>
#include <QCoroTask>
#include <QGuiApplication>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Tests compare the panel's red line with this whole text. The limit it names matches the data
// rows below, where 11 characters are held back and 12 are sent.
const QString ruleText = u"নতুন পাসওয়ার্ড দুটি মিলতে হবে এবং অন্তত ১২ অক্ষরের হতে হবে।"_s;
const QString changedText = u"পাসওয়ার্ড পরিবর্তন হয়েছে। আবার সাইন ইন করুন।"_s;
// The order is current, new, repeat. The label list, fieldTexts() and the expected lists in the
// tests pair with it by position, so a change here has to be made there too.
const QStringList fields { u"currentPasswordField"_s, u"newPasswordField"_s, u"repeatPasswordField"_s };
} // namespace

// Drives the password panel through the fixture's window while m_screen.script supplies the
// service's replies. A test signs in, scripts the reply before the click that triggers the
// request, then polls with QTRY_ macros, because replies arrive through the event loop. Absence
// cannot be polled for, so tests that expect no request wait a short fixed time and then look at
// the log.
class PasswordPanelTest : public ScreenTest
{
    Q_OBJECT

private:
    /// Signs in and opens the panel by choice.
    void openVoluntarily(const QByteArray &role = "accountant")
    {
        // QVERIFY returns from the function it stands in without a value, so helpers that use it
        // must be void.
        QVERIFY(m_screen.signIn(role));
        QVERIFY(m_screen.click(u"nav_security"_s));
        QTRY_VERIFY(m_screen.shown(u"panel_security"_s));
        // Wait for the fetches started by signing in and navigating to end before the log is
        // cleared; a late one would otherwise be counted among the test's own requests.
        QTRY_VERIFY(!m_screen.home()->busy());
        m_screen.script->clear();
    }
    // Typing adds to what a field already holds, so this gives exactly these values only while the
    // fields are empty. An empty string leaves its field empty.
    void fill(const QString &current, const QString &next, const QString &repeat)
    {
        QVERIFY(m_screen.type(u"currentPasswordField"_s, current));
        QVERIFY(m_screen.type(u"newPasswordField"_s, next));
        QVERIFY(m_screen.type(u"repeatPasswordField"_s, repeat));
    }
    // Reads the fields in the order of the list above, so one comparison covers all three inputs.
    QStringList fieldTexts() const
    {
        QStringList texts;
        for (const QString &field : fields) {
            texts.append(m_screen.text(field));
        }
        return texts;
    }

private Q_SLOTS:
    // Qt Test runs the slot of the same name without "_data" once per row, and QFETCH reads the
    // columns by name.
    void titleFollowsTheForcedFlag_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("title");
        QTest::newRow("forced") << true << u"অস্থায়ী পাসওয়ার্ড পরিবর্তন করুন"_s;
        QTest::newRow("voluntary") << false << u"পাসওয়ার্ড পরিবর্তন"_s;
    }
    void titleFollowsTheForcedFlag()
    {
        QFETCH(bool, forced);
        QFETCH(QString, title);
        // A forced sign-in lands on the panel by itself, while the voluntary one has to navigate
        // there. Both must arrive at the same panel, apart from the title and the view row.
        if (forced) {
            QVERIFY(m_screen.signIn("accountant", "true"));
        } else {
            openVoluntarily();
        }
        QVERIFY(m_screen.shown(u"panel_security"_s));
        QCOMPARE(m_screen.text(u"passwordPanelTitle"_s), title);
        QCOMPARE(m_screen.text(u"passwordPanelNote"_s), u"পরিবর্তনের পর সব ডিভাইসে আবার সাইন ইন করতে হবে।"_s);
        const QStringList labels { u"বর্তমান পাসওয়ার্ড"_s, u"নতুন পাসওয়ার্ড"_s, u"নতুন পাসওয়ার্ড আবার লিখুন"_s };
        // labels[i] belongs to fields[i]; both lists run current, new, repeat.
        for (int i = 0; i < fields.size(); ++i) {
            QQuickItem *field = m_screen.find(fields[i]);
            QVERIFY2(field, qPrintable(fields[i]));
            QCOMPARE(field->property("label").toString(), labels[i]);
            QCOMPARE(field->property("outlined").toBool(), false);
            QCOMPARE(field->property("echoMode").toInt(), 2); // hidden
            QVERIFY(field->isEnabled());
        }
        QCOMPARE(m_screen.text(u"changePasswordButton"_s), u"পাসওয়ার্ড পরিবর্তন করুন"_s);
        // The button spans the panel's inner width, as the fields do.
        m_screen.settle();
        // Positions are read after settle(), since item geometry is final only once the layout has
        // run.
        QQuickItem *button = m_screen.find(u"changePasswordButton"_s);
        QQuickItem *first = m_screen.find(fields[0]);
        QCOMPARE(button->width(), first->width());
        QCOMPARE(button->mapToScene(QPointF()).x(), first->mapToScene(QPointF()).x());
        QVERIFY(!m_screen.shown(u"passwordPanelError"_s));
        // The forced view offers nothing but the panel and sign-out.
        QCOMPARE(m_screen.shown(u"viewRow"_s), !forced);
        QVERIFY(m_screen.shown(u"signOutButton"_s));
        QVERIFY(!m_screen.shown(u"bottomBar"_s));

        // Top left of the panel area, at most 500 wide.
        QQuickItem *panel = m_screen.find(u"panel_security"_s);
        QCOMPARE(panel->width(), 500.0);
        // The panel's own origin, mapped into the box, must come out as (0, 0): no margin and no
        // centring.
        QCOMPARE(panel->mapToItem(m_screen.find(u"panelBox"_s), QPointF()), QPointF());
        // Showing the panel asks the service for nothing, whichever way it was reached.
        QVERIFY(m_screen.script->endpoints().isEmpty());
    }

    void localRuleDecidesWhatIsSent_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QByteArray>("body"); // empty: nothing may be sent

        // This row and the next are the two sides of the length limit: 11 characters are refused
        // locally, 12 are sent.
        QTest::newRow("11 characters") << u"old password"_s << u"abcdefghijk"_s << u"abcdefghijk"_s << QByteArray();
        QTest::newRow("12 characters") << u"old password"_s << u"abcdefghijkl"_s << u"abcdefghijkl"_s
                                       << QByteArray(
                                              R"({"currentPassword":"old password","newPassword":"abcdefghijkl"})");
        // Both texts have 14 characters and differ only in the case of the last letter, so the
        // match is exact and case-sensitive.
        QTest::newRow("repeat differs by one")
            << u"old password"_s << u"abcdefghijklmn"_s << u"abcdefghijklmN"_s << QByteArray();
        // 13 and 12 characters: each is long enough alone, so only the mismatch can hold this row
        // back.
        QTest::newRow("repeat one shorter")
            << u"old password"_s << u"abcdefghijklm"_s << u"abcdefghijkl"_s << QByteArray();
        // Two empty texts are equal, so here it is the length that fails.
        QTest::newRow("both empty") << u"old password"_s << QString() << QString() << QByteArray();
        // Spaces belong to a password: nothing is trimmed, the key order is fixed.
        QTest::newRow("spaces kept") << u"  old pass "_s << u" new password "_s << u" new password "_s
                                     << QByteArray(
                                            R"({"currentPassword":"  old pass ","newPassword":" new password "})");
        // The current password and a new one equal to it are the service's to judge.
        QTest::newRow("empty current, same again")
            << QString() << u"old password"_s << u"old password"_s
            << QByteArray(R"({"currentPassword":"","newPassword":"old password"})");
        // Length counts UTF-16 code units: letters, vowel signs and viramas alike.
        // "ক্ষস্বক্যানম" is 12 units though it reads as four signs.
        QTest::newRow("Bengali, 12 units")
            << u"old password"_s << u"ক্ষস্বক্যানম"_s << u"ক্ষস্বক্যানম"_s
            << QByteArray(R"({"currentPassword":"old password","newPassword":"ক্ষস্বক্যানম"})");
        // One unit less than the row above, with the final letter dropped, falls below the limit.
        QTest::newRow("Bengali, 11 units") << u"old password"_s << u"ক্ষস্বক্যান"_s << u"ক্ষস্বক্যান"_s << QByteArray();
    }
    void localRuleDecidesWhatIsSent()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, repeat);
        QFETCH(QByteArray, body);
        // Keep the session so that the panel stays and can be read afterwards.
        openVoluntarily();
        // A 400 leaves the session alone, unlike a success or a 401. In rows that fail the local
        // rule this reply is never used, and its text differs from the rule's, so the two outcomes
        // cannot be confused.
        m_screen.script->reply("change-password", 400, R"({"error":"বর্তমান পাসওয়ার্ড ভুল।"})");
        fill(current, next, repeat);
        QVERIFY(m_screen.click(u"changePasswordButton"_s));

        if (body.isEmpty()) {
            QTRY_VERIFY(m_screen.shown(u"passwordPanelError"_s));
            QCOMPARE(m_screen.text(u"passwordPanelError"_s), ruleText);
            // Gives a request sent by mistake time to reach the server before the log is found
            // empty.
            QTest::qWait(100);
            QVERIFY(m_screen.server->requests().isEmpty());
        } else {
            QTRY_COMPARE(m_screen.server->requests().size(), 1);
            const TestRequest &request = m_screen.server->requests().first();
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.path, QByteArray("/velmora/api/change-password"));
            // Compared byte for byte, so key order, spacing and unescaped UTF-8 all count. The
            // repeated password is not part of the body.
            QCOMPARE(request.body, body);
            QCOMPARE(request.header("authorization"), QByteArray("Bearer token-1"));
            QTRY_COMPARE(m_screen.text(u"passwordPanelError"_s), u"বর্তমান পাসওয়ার্ড ভুল।"_s);
        }
        // Holds for both outcomes: neither the local rule nor a refusal by the service clears what
        // was typed.
        QCOMPARE(fieldTexts(), (QStringList { current, next, repeat }));
        QVERIFY(m_screen.home()->session()->signedIn());
        QVERIFY(m_screen.enabled(u"changePasswordButton"_s));
    }

    void correctedInputRemovesTheRuleLineAndSends()
    {
        openVoluntarily();
        TestReply slow = TestReply::json(400, R"({"error":"বর্তমান পাসওয়ার্ড ভুল।"})");
        // The delay keeps the request open long enough to look at the panel while it is sending.
        // Without it the 400 text could already fill the red line when the test checks that the
        // line is hidden.
        slow.delay = 800ms;
        m_screen.script->reply("change-password", slow);
        fill(u"old password"_s, u"short"_s, u"short"_s);
        QVERIFY(m_screen.click(u"changePasswordButton"_s));
        QTRY_COMPARE(m_screen.text(u"passwordPanelError"_s), ruleText);

        // Typing continues after the "short" already there: "short" plus " and longer" gives
        // "short and longer", 16 characters, which passes the rule.
        QVERIFY(m_screen.type(u"newPasswordField"_s, u" and longer"_s));
        QVERIFY(m_screen.type(u"repeatPasswordField"_s, u" and longer"_s));
        QVERIFY(m_screen.click(u"changePasswordButton"_s));
        // While sending: the red line is gone and the panel is disabled.
        QTRY_COMPARE(m_screen.server->requests().size(), 1);
        QVERIFY(!m_screen.shown(u"passwordPanelError"_s));
        QCOMPARE(m_screen.server->requests().first().body,
            QByteArray(R"({"currentPassword":"old password","newPassword":"short and longer"})"));
    }

    void successEndsTheSessionAndEmptiesTheLists()
    {
        QVERIFY(m_screen.signIn("admin"));
        // Scripted before the click, because opening the accounts view fetches the list at once.
        m_screen.script->reply("users", 200, ServiceScript::oneAccount);
        QVERIFY(m_screen.click(u"nav_accounts"_s));
        QTRY_COMPARE(m_screen.home()->accounts()->accountCount(), 1);
        QTRY_VERIFY(!m_screen.home()->busy());
        QVERIFY(m_screen.click(u"nav_security"_s));
        QTRY_VERIFY(m_screen.shown(u"changePasswordButton"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        // Both lists must hold something before the change; otherwise the zero counts after it
        // would prove nothing.
        QCOMPARE(m_screen.home()->entryCount(), 2);
        m_screen.script->clear();

        m_screen.script->reply("change-password", 200, "{}");
        fill(u"old password"_s, u"new password 1"_s, u"new password 1"_s);
        QVERIFY(m_screen.click(u"changePasswordButton"_s));

        QTRY_VERIFY(m_screen.shown(u"signInScreen"_s));
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), changedText);
        QVERIFY(!m_screen.home()->session()->signedIn());
        QVERIFY(!m_screen.home()->api()->token());
        QCOMPARE(m_screen.home()->entryCount(), 0);
        QCOMPARE(m_screen.home()->accounts()->accountCount(), 0);
        // The security view was open when the session ended, so the view must have been set back
        // as well.
        QCOMPARE(m_screen.home()->view(), CashHomeState::View::Ledger);
        QVERIFY(!m_screen.home()->busy());
        // No "logout", no fetch: the change itself ended the session.
        QTest::qWait(100);
        // The exact list shows both that the change was sent once and that nothing followed it.
        QCOMPARE(m_screen.script->endpoints(), QList<QByteArray> { "change-password" });
    }

    // Three kinds of failure: a reply with an "error" text shows that text, a reply that is not
    // the expected JSON shows the unreadable-reply text, and a lost connection shows the
    // connection text.
    void failureKeepsEverythingTyped_data()
    {
        QTest::addColumn<TestReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused by the service")
            << TestReply::json(400, R"({"error":"বর্তমান পাসওয়ার্ড ভুল।"})") << u"বর্তমান পাসওয়ার্ড ভুল।"_s;
        QTest::newRow("error page") << TestReply::json(502, "<html>Bad Gateway</html>")
                                    << CashApi::unreadableReplyText();
        TestReply dropped;
        dropped.drop = true;
        QTest::newRow("connection dropped") << dropped << CashApi::connectionFailureText();
    }
    void failureKeepsEverythingTyped()
    {
        QFETCH(TestReply, reply);
        QFETCH(QString, error);
        // Signing in with the forced flag opens the panel directly, and the flag must outlive the
        // failure so that the user still has to change the password.
        QVERIFY(m_screen.signIn("accountant", "true"));
        m_screen.script->reply("change-password", reply);
        fill(u"temporary pass"_s, u"new password 1"_s, u"new password 1"_s);
        QVERIFY(m_screen.click(u"changePasswordButton"_s));

        QTRY_VERIFY(m_screen.shown(u"passwordPanelError"_s));
        QCOMPARE(m_screen.text(u"passwordPanelError"_s), error);
        QCOMPARE(m_screen.find(u"passwordPanelError"_s)->property("color").value<QColor>(), QColor(0xF4, 0x43, 0x36));
        QCOMPARE(fieldTexts(), (QStringList { u"temporary pass"_s, u"new password 1"_s, u"new password 1"_s }));
        QVERIFY(m_screen.home()->session()->signedIn());
        QVERIFY(m_screen.home()->session()->forcedChange());
        for (const QString &field : fields) {
            QVERIFY(m_screen.enabled(field));
        }
        QVERIFY(m_screen.enabled(u"changePasswordButton"_s));
        // Failures appear in the panel's red line; the snack bar is where a success is announced.
        QVERIFY(!m_screen.shown(u"snackBarText"_s));
    }

    void sendingDisablesThePanelButNotTheFrame()
    {
        openVoluntarily();
        TestReply slow = TestReply::json(400, R"({"error":"ভুল"})");
        // Long enough for the checks up to the second click to run before the reply arrives and
        // enables the panel again.
        slow.delay = 1500ms;
        m_screen.script->reply("change-password", slow);
        fill(u"old password"_s, u"new password 1"_s, u"new password 1"_s);
        QVERIFY(m_screen.click(u"changePasswordButton"_s));

        QTRY_VERIFY(!m_screen.enabled(u"changePasswordButton"_s));
        for (const QString &field : fields) {
            QVERIFY(!m_screen.enabled(field));
            // The show/hide button is named after its field, for example "newPasswordField" gives
            // "newPasswordFieldToggle".
            QVERIFY(!m_screen.enabled(field + u"Toggle"_s));
        }
        QVERIFY(!m_screen.shown(u"progressBar"_s));
        // The panel keeps its own busy state, apart from the one of the home screen that drives
        // the progress bar, so navigation and sign-out stay usable.
        QVERIFY(!m_screen.home()->busy());
        QVERIFY(m_screen.enabled(u"signOutButton"_s));
        QVERIFY(m_screen.enabled(u"nav_ledger"_s));
        // A second press while sending sends nothing more.
        QVERIFY(m_screen.click(u"changePasswordButton"_s));
        // Enabled again means the reply has been handled, so a second request would be in the log
        // by now.
        QTRY_VERIFY(m_screen.enabled(u"changePasswordButton"_s));
        QCOMPARE(m_screen.script->endpoints(), QList<QByteArray> { "change-password" });
        QCOMPARE(m_screen.text(u"passwordPanelError"_s), u"ভুল"_s);
    }

    void comingBackShowsEmptyFields()
    {
        openVoluntarily();
        // Five characters break the local rule, so the red line appears without a request and
        // there is an error to lose on leaving.
        fill(u"old password"_s, u"short"_s, u"short"_s);
        // Makes the new password visible, so that the last check can tell whether coming back
        // hides it again.
        QVERIFY(m_screen.click(u"newPasswordFieldToggle"_s));
        QVERIFY(m_screen.click(u"changePasswordButton"_s));
        QTRY_VERIFY(m_screen.shown(u"passwordPanelError"_s));

        m_screen.script->reply("entries", 200, "[]");
        QVERIFY(m_screen.click(u"nav_ledger"_s));
        QTRY_VERIFY(!m_screen.shown(u"panel_security"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        QVERIFY(m_screen.click(u"nav_security"_s));
        QTRY_VERIFY(m_screen.shown(u"panel_security"_s));
        QCOMPARE(fieldTexts(), (QStringList { QString(), QString(), QString() }));
        QVERIFY(!m_screen.shown(u"passwordPanelError"_s));
        QCOMPARE(m_screen.find(u"newPasswordField"_s)->property("echoMode").toInt(), 2);
    }

    void changeUnderWayStillEndsTheSessionAfterLeaving()
    {
        openVoluntarily();
        TestReply slow = TestReply::json(200, "{}");
        slow.delay = 1200ms;
        m_screen.script->reply("change-password", slow);
        m_screen.script->reply("entries", 200, "[]");
        fill(u"old password"_s, u"new password 1"_s, u"new password 1"_s);
        QVERIFY(m_screen.click(u"changePasswordButton"_s));
        // Leave only once the request has reached the server; leaving earlier would not test a
        // change that is under way.
        QTRY_COMPARE(m_screen.server->requests().size(), 1);
        QVERIFY(m_screen.click(u"nav_ledger"_s));
        QTRY_VERIFY(!m_screen.shown(u"panel_security"_s));

        // The reply takes 1.2 seconds, well within the five seconds that QTRY_VERIFY waits by
        // default.
        QTRY_VERIFY(m_screen.shown(u"signInScreen"_s));
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), changedText);
        QCOMPARE(m_screen.home()->entryCount(), 0);
    }

    void keyboardReachesEveryControl()
    {
        QVERIFY(m_screen.signIn("accountant", "true"));
        // The first field has the focus when the panel appears.
        QTRY_COMPARE(m_screen.focused(), u"currentPasswordField"_s);
        m_screen.script->reply("change-password", 400, R"({"error":"ভুল"})");
        QVERIFY(m_screen.type(u"currentPasswordField"_s, u"old password"_s));
        // Enter in a field does nothing.
        m_screen.key(Qt::Key_Return);
        QTest::qWait(100);
        QVERIFY(m_screen.server->requests().isEmpty());

        // Starts after the current password field, which already has the focus, and must follow
        // the tab order exactly, since each step presses Tab once.
        const QStringList order { u"currentPasswordFieldToggle"_s, u"newPasswordField"_s, u"newPasswordFieldToggle"_s,
            u"repeatPasswordField"_s, u"repeatPasswordFieldToggle"_s, u"changePasswordButton"_s };
        for (const QString &next : order) {
            m_screen.key(Qt::Key_Tab);
            QCOMPARE(m_screen.focused(), next);
        }
        // Space on a focused show/hide button shows the password.
        m_screen.key(Qt::Key_Backtab);
        m_screen.key(Qt::Key_Space);
        // 0 is the normal echo mode, with the text readable; 2 is the hidden one.
        QCOMPARE(m_screen.find(u"repeatPasswordField"_s)->property("echoMode").toInt(), 0);
        m_screen.key(Qt::Key_Tab);
        // visualFocus is true only when the focus came by keyboard, hence the step back to the
        // button with Tab instead of a click.
        QVERIFY(m_screen.find(u"changePasswordButton"_s)->property("visualFocus").toBool());
        m_screen.key(Qt::Key_Space);
        // The new and repeated passwords are still empty, so the press is answered by the local
        // rule and not by the scripted 400.
        QTRY_COMPARE(m_screen.text(u"passwordPanelError"_s), ruleText);
    }

    // The panel's state on its own: a 401 reply drops the session and still
    // shows its text in the panel's red line.
    void reply401DropsTheSessionAndShowsItsText()
    {
        // A separate state object without a window; it shares the scripted service with the
        // fixture.
        CashHomeState home;
        m_screen.script->reply("login", 200, ServiceScript::user("accountant", "true"));
        // waitFor runs an event loop until the task ends, so the result can be checked directly,
        // without polling.
        QCoro::waitFor(home.session()->loginTask());
        QVERIFY(home.session()->signedIn());
        PasswordPanelState panel;
        // Ties the panel to this session before saving, since the 401 that saveTask() receives has
        // to end this very session.
        home.session()->passwordPanel(&panel);
        // The current password stays empty on purpose: the local rule looks at the new pair, here
        // 14 equal characters, so the request goes out.
        panel.setNewInput(u"new password 1"_s);
        panel.setRepeatInput(u"new password 1"_s);
        m_screen.script->reply("change-password", 401, R"({"error":"আবার সাইন ইন করুন।"})");
        QCoro::waitFor(panel.saveTask());
        QCOMPARE(panel.error(), u"আবার সাইন ইন করুন।"_s);
        QVERIFY(panel.errorShown());
        QVERIFY(!panel.busy());
        QVERIFY(!home.signedIn());
        // The input survives even though the session is gone; only the window's own handling
        // decides when the fields are emptied.
        QCOMPARE(panel.newInput(), u"new password 1"_s);
    }
};

int main(int argc, char **argv)
{
    // Must be set before the application object exists, because its constructor picks the platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication, as the host makes it.
    QApplication app(argc, argv);
    PasswordPanelTest test;
    // qExec returns the number of failed tests, so the process exits with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_passwordpanel.moc"
