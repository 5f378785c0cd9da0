// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// What a screen reader reaches: the real application in the host's window,
// walked through QAccessible from the application object down, and driven by
// the accessible actions alone (press, toggle, focus), as an assistive
// technology would.

#include "CashHomeState.h"
#include "EngineWindow.h"
#include "ServiceScript.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The first interface below `root` (depth first) that the predicate accepts.
QAccessibleInterface *findAccessible(
    QAccessibleInterface *root, const std::function<bool(QAccessibleInterface *)> &accept, int depth = 0)
{
    if (!root || depth > 64) {
        return nullptr;
    }
    if (accept(root)) {
        return root;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *found = findAccessible(root->child(i), accept, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

QAccessibleInterface *application()
{
    return QAccessible::queryAccessibleInterface(qApp);
}

// A visible node with that name and role, reached from the application object.
QAccessibleInterface *named(const QString &name, QAccessible::Role role)
{
    return findAccessible(application(), [&](QAccessibleInterface *node) {
        return node->role() == role && node->text(QAccessible::Name) == name && !node->state().invisible;
    });
}

// Every step from the node up to the application is also a step down.
bool reachableBothWays(QAccessibleInterface *node)
{
    for (int steps = 0; node && steps < 64; ++steps) {
        QAccessibleInterface *parent = node->parent();
        if (!parent) {
            return false;
        }
        if (parent->indexOfChild(node) < 0) {
            return false;
        }
        if (parent->object() == qApp) {
            return true;
        }
        node = parent;
    }
    return false;
}

bool press(QAccessibleInterface *node, const QString &action = QAccessibleActionInterface::pressAction())
{
    QAccessibleActionInterface *actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action)) {
        return false;
    }
    actions->doAction(action);
    return true;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<ServiceScript> m_script;
    std::unique_ptr<EngineWindow> m_window;

    QQuickWindow *view() const { return qobject_cast<QQuickWindow *>(m_window->content()); }
    CashHomeState *home() const { return view()->contentItem()->findChild<CashHomeState *>(u"homeState"_s); }

private Q_SLOTS:
    void initTestCase() { HttpsTestServer::trustTestCa(); }

    void init()
    {
        m_server = std::make_unique<HttpsTestServer>();
        m_script = std::make_unique<ServiceScript>(*m_server);
        CashHomeState::setDefaultOrigin(m_server->origin());
        EngineProject project;
        project.modulePath = APP_MODULE_PATH;
        m_window = std::make_unique<EngineWindow>(std::move(project));
        QVERIFY(m_window->open(u"Velmora"_s, QPoint(10, 10), QSize(1024, 720)));
        QTRY_VERIFY(m_window->isVisible());
        QVERIFY(view());
        QTRY_VERIFY(home());
    }

    void cleanup()
    {
        m_window.reset();
        m_script.reset();
        m_server.reset();
    }

    // The host's window is the one top-level object; the view is its child.
    void theViewHangsBelowTheHostWindow()
    {
        QAccessibleInterface *app = application();
        QAccessibleInterface *host = QAccessible::queryAccessibleInterface(m_window.get());
        QVERIFY(host);
        QVERIFY(app->indexOfChild(host) >= 0);
        QCOMPARE(host->role(), QAccessible::Window);
        QCOMPARE(host->text(QAccessible::Name), u"Velmora"_s);
        QCOMPARE(host->parent(), app);
        QCOMPARE(host->childCount(), 1);
        QAccessibleInterface *content = host->child(0);
        QVERIFY(content);
        QCOMPARE(content->object(), m_window->content());
        QCOMPARE(content->parent(), host);
        QVERIFY(content->childCount() > 0);
    }

    // The sign-in screen's controls and texts, by name and role, each reachable
    // from the application object and back.
    void signInScreenIsReadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("user name field") << u"ইউজারনেম"_s << QAccessible::EditableText;
        QTest::newRow("password field") << u"পাসওয়ার্ড"_s << QAccessible::EditableText;
        QTest::newRow("show password") << u"পাসওয়ার্ড দেখুন"_s << QAccessible::Button;
        QTest::newRow("sign-in button") << u"সাইন ইন"_s << QAccessible::Button;
        QTest::newRow("title") << u"ভেলমোরা"_s << QAccessible::StaticText;
        QTest::newRow("heading") << u"স্বাগতম"_s << QAccessible::Heading;
        QTest::newRow("tagline") << u"ভেলমোরার অনলাইন ক্যাশবই"_s << QAccessible::StaticText;
        QTest::newRow("logo") << u"ভেলমোরা"_s << QAccessible::Graphic;
    }
    void signInScreenIsReadable()
    {
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QAccessibleInterface *node = named(name, role);
        QVERIFY2(node, qPrintable(name));
        QVERIFY(reachableBothWays(node));
    }

    // Focus, press and toggle through the accessible actions alone.
    void signInByAccessibleActions()
    {
        m_script->reply("login", 401, R"({"error":"ইউজারনেম বা পাসওয়ার্ড ভুল।"})");
        QAccessibleInterface *user = named(u"ইউজারনেম"_s, QAccessible::EditableText);
        QVERIFY(user);
        QVERIFY(press(user, QAccessibleActionInterface::setFocusAction()));
        QTRY_VERIFY(user->state().focused);
        for (const char c : { 'r', 'a', 'h', 'i', 'm' }) {
            QTest::keyClick(view(), c);
        }
        QCOMPARE(home()->usernameInput(), u"rahim"_s);

        // The show/hide button is a toggle: by its toggle action, then by a press.
        QAccessibleInterface *toggle = named(u"পাসওয়ার্ড দেখুন"_s, QAccessible::Button);
        QVERIFY(toggle);
        QVERIFY(toggle->state().checkable);
        QVERIFY(!toggle->state().checked);
        QVERIFY(press(toggle, QAccessibleActionInterface::toggleAction()));
        QTRY_VERIFY(named(u"পাসওয়ার্ড লুকান"_s, QAccessible::Button));
        QVERIFY(named(u"পাসওয়ার্ড লুকান"_s, QAccessible::Button)->state().checked);
        QVERIFY(press(named(u"পাসওয়ার্ড লুকান"_s, QAccessible::Button)));
        QTRY_VERIFY(named(u"পাসওয়ার্ড দেখুন"_s, QAccessible::Button));

        QVERIFY(press(named(u"সাইন ইন"_s, QAccessible::Button)));
        QTRY_COMPARE(m_script->endpoints(), QList<QByteArray> { "login" });
        QTRY_VERIFY(!home()->busy());
        // The refusal is an alert, read out as it appears.
        QTRY_VERIFY(named(u"ইউজারনেম বা পাসওয়ার্ড ভুল।"_s, QAccessible::AlertMessage));
        QCOMPARE(m_server->requests().size(), 1);
    }

    // A disabled button does nothing when pressed through accessibility either.
    void pressOnADisabledButtonDoesNothing()
    {
        m_script->reply(
            "login", TestReply { .status = 401, .body = R"({"error":"x"})", .delay = std::chrono::milliseconds(300) });
        QAccessibleInterface *button = named(u"সাইন ইন"_s, QAccessible::Button);
        QVERIFY(press(button));
        QTRY_VERIFY(home()->busy());
        QAccessibleInterface *waiting = named(u"অপেক্ষা করুন…"_s, QAccessible::Button);
        QVERIFY(waiting);
        // Qt Quick 6.4 reports no disabled state; the press itself must do nothing.
        press(waiting);
        QTRY_VERIFY(!home()->busy());
        QCOMPARE(m_server->requests().size(), 1);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
