// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// What a screen reader reaches: the real application in the host's window,
// walked through QAccessible from the application object down, and driven by
// the accessible actions alone (press, toggle, focus), as an assistive
// technology would.

#include "shell/CashHomeState.h"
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

// A child of `node` with that name and role, or null.
QAccessibleInterface *childNamed(QAccessibleInterface *node, const QString &name, QAccessible::Role role)
{
    for (int i = 0; node && i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (child && child->role() == role && child->text(QAccessible::Name) == name) {
            return child;
        }
    }
    return nullptr;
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

    /// Signs in through the controller; the book holds `entries`.
    void signIn(const QByteArray &role = "accountant", const QByteArray &mustChange = "false",
        const QByteArray &entries = ServiceScript::twoEntries)
    {
        m_script->reply("login", 200, ServiceScript::user(role, mustChange));
        m_script->reply("entries", 200, entries);
        home()->session()->setUsernameInput(u"rahim"_s);
        home()->session()->setProperty("passwordInput", u"secret"_s);
        home()->session()->login();
        QTRY_VERIFY(home()->session()->signedIn() && !home()->busy());
    }

private Q_SLOTS:
    void initTestCase() { HttpsTestServer::trustTestCa(); }

    void init()
    {
        m_server = std::make_unique<HttpsTestServer>();
        m_script = std::make_unique<ServiceScript>(*m_server);
        SessionState::setDefaultOrigin(m_server->origin());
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
        QCOMPARE(home()->session()->usernameInput(), u"rahim"_s);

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

    // Every password field is read with its label: the sign-in form's and
    // the password panel's three.
    void passwordFieldsAreNamed()
    {
        QAccessibleInterface *signInField = nullptr;
        QTRY_VERIFY((signInField = named(u"পাসওয়ার্ড"_s, QAccessible::EditableText)));
        QVERIFY(signInField->state().passwordEdit);
        signIn("accountant", "true");
        for (const QString &label : { u"বর্তমান পাসওয়ার্ড"_s, u"নতুন পাসওয়ার্ড"_s, u"নতুন পাসওয়ার্ড আবার লিখুন"_s }) {
            QAccessibleInterface *field = nullptr;
            QTRY_VERIFY((field = named(label, QAccessible::EditableText)));
            QVERIFY2(field->state().passwordEdit, qPrintable(label));
            QVERIFY(reachableBothWays(field));
        }
    }

    // A hidden password reads as its mask, one mask character for each of its
    // characters, so a reader can echo the typing and tell an empty field; the
    // password itself is never given, by the text nor by the value.
    void hiddenPasswordReadsAsItsMask()
    {
        QAccessibleInterface *field = nullptr;
        QTRY_VERIFY((field = named(u"পাসওয়ার্ড"_s, QAccessible::EditableText)));
        QAccessibleTextInterface *text = field->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 0);
        QCOMPARE(text->text(0, -1), QString());

        home()->session()->setProperty("passwordInput", u"secret"_s);
        QTRY_COMPARE(field->object()->property("text").toString(), u"secret"_s);
        const QString mask = field->object()->property("passwordCharacter").toString();
        QCOMPARE(mask.size(), 1);
        QCOMPARE(text->characterCount(), 6);
        QCOMPARE(text->text(0, -1), mask.repeated(6));
        QCOMPARE(text->text(2, 4), mask.repeated(2));
        QCOMPARE(field->text(QAccessible::Value), mask.repeated(6));
        QVERIFY(!field->editableTextInterface());
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(1, QAccessible::WordBoundary, &start, &end), mask.repeated(6));
        QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), mask);
        QVERIFY(!field->text(QAccessible::Name).contains(u"secret"_s));
    }

    // Each summary card is a group named by its label holding its figure and
    // every line of its caption; an empty group's text is read too.
    void ledgerReadsEveryCaption()
    {
        signIn();
        home()->ledger()->pickDay(QDate(2024, 3, 5));
        auto *ledger = view()->contentItem()->findChild<QObject *>(u"panel_ledger"_s);
        QVERIFY(ledger);
        const QString expenseCaption
            = home()->property("ledger").value<QObject *>()->property("expenseCaption").toString();
        QVERIFY(expenseCaption.contains(u"অনুমোদন বাকি"_s));
        const QList<std::pair<QString, QString>> cards { { u"প্রারম্ভিক জের"_s, u"আগের জের"_s }, { u"আয়"_s, u"জমা"_s },
            { u"খরচ"_s, expenseCaption }, { u"সমাপনী জের"_s, u"নির্বাচিত সময় শেষে জের"_s } };
        for (const auto &[label, caption] : cards) {
            QAccessibleInterface *card = nullptr;
            QTRY_VERIFY((card = named(label, QAccessible::Grouping)));
            QVERIFY2(childNamed(card, caption, QAccessible::StaticText), qPrintable(label));
            QCOMPARE(card->childCount(), 2); // the figure and the caption
            QVERIFY(reachableBothWays(childNamed(card, caption, QAccessible::StaticText)));
        }
        home()->ledger()->pickDay(QDate(2024, 3, 4));
        QTRY_VERIFY(named(u"দেখানোর মতো কোনো এন্ট্রি নেই"_s, QAccessible::StaticText));
    }

    // The period chips: one group of choices, the chosen one checked from the start.
    void periodChipsAreOneGroupOfChoices()
    {
        signIn();
        QAccessibleInterface *group = nullptr;
        QTRY_VERIFY((group = named(u"সময়কাল"_s, QAccessible::Grouping)));
        QCOMPARE(group->childCount(), 3);
        const QStringList labels { u"দৈনিক"_s, u"মাসিক"_s, u"বার্ষিক"_s };
        for (int i = 0; i < labels.size(); ++i) {
            QAccessibleInterface *chip = group->child(i);
            QCOMPARE(chip->role(), QAccessible::RadioButton);
            QCOMPARE(chip->text(QAccessible::Name), labels[i]);
            QVERIFY(chip->state().checkable);
            QCOMPARE(bool(chip->state().checked), i == 0);
        }
        QVERIFY(press(group->child(1)));
        QTRY_VERIFY(!home()->busy());
        QTRY_VERIFY(group->child(1)->state().checked);
        QVERIFY(!group->child(0)->state().checked);
        QCOMPARE(home()->ledger()->period(), Ledger::Period::Month);
    }

    // The entry dialog: its note, the kind with its value, the validation text
    // as an alert; the page behind it is out of the tree while it is open.
    void entryDialogIsReadAndHidesThePage()
    {
        signIn();
        QVERIFY(named(u"সাইন আউট"_s, QAccessible::Button));
        QVERIFY(press(named(u"নতুন এন্ট্রি"_s, QAccessible::Button)));
        QTRY_VERIFY(named(u"সংরক্ষণ করুন"_s, QAccessible::Button));
        QVERIFY(named(u"খরচ হিসাবে যুক্ত হবে। পরিবর্তন করলে আবার অনুমোদন লাগবে।"_s, QAccessible::StaticText));
        QAccessibleInterface *kind = named(u"ধরন"_s, QAccessible::ComboBox);
        QVERIFY(kind);
        QCOMPARE(kind->text(QAccessible::Description), u"খরচ (ডেবিট)"_s);
        QVERIFY(named(u"বিবরণ"_s, QAccessible::EditableText));

        // Behind the modal dialog nothing of the page can be read or reached.
        QVERIFY(!named(u"সাইন আউট"_s, QAccessible::Button));
        QVERIFY(!named(u"নতুন এন্ট্রি"_s, QAccessible::Button));
        QVERIFY(!named(u"হিসাবের সারসংক্ষেপ"_s, QAccessible::Heading));

        QVERIFY(press(named(u"সংরক্ষণ করুন"_s, QAccessible::Button)));
        // Alerts: a screen reader reads them out as they appear (heard through
        // AT-SPI in tests/accessibility; offscreen, Qt sends no such events).
        QTRY_VERIFY(named(u"বিবরণ লিখুন"_s, QAccessible::AlertMessage));
        QVERIFY(named(u"শূন্যের বেশি সঠিক পরিমাণ লিখুন"_s, QAccessible::AlertMessage));

        QTest::keyClick(view(), Qt::Key_Escape);
        QTRY_VERIFY(named(u"সাইন আউট"_s, QAccessible::Button));
        QVERIFY(!named(u"সংরক্ষণ করুন"_s, QAccessible::Button));
    }

    // The header's sheet button and its dialog: the two groups of choices, the
    // chosen ones checked, the buttons named; the page behind it out of reach.
    void sheetDialogIsNamed()
    {
        signIn();
        home()->ledger()->pickDay(QDate(2024, 3, 5));
        QVERIFY(press(named(u"প্রিন্ট / পিডিএফ"_s, QAccessible::Button)));
        QTRY_VERIFY(named(u"পিডিএফ সংরক্ষণ করুন"_s, QAccessible::Button));
        QVERIFY(named(u"বন্ধ করুন"_s, QAccessible::Button));
        QVERIFY(named(u"ক্যাশবই প্রিন্ট / পিডিএফ"_s, QAccessible::Heading));
        QVERIFY(!named(u"প্রিন্ট / পিডিএফ"_s, QAccessible::Button));
        const QList<std::pair<QString, QStringList>> groups {
            { u"সময়কাল"_s, { u"লেজারের সময়কাল"_s, u"অর্থবছর ২০২৩-২৪"_s, u"নির্দিষ্ট তারিখ থেকে তারিখ"_s } },
            { u"পাতার দিক"_s, { u"লম্বালম্বি (পোর্ট্রেট)"_s, u"আড়াআড়ি (ল্যান্ডস্কেপ)"_s } }
        };
        for (const auto &[name, labels] : groups) {
            QAccessibleInterface *group = named(name, QAccessible::Grouping);
            QVERIFY2(group, qPrintable(name));
            QCOMPARE(group->childCount(), labels.size());
            for (int i = 0; i < labels.size(); ++i) {
                QCOMPARE(group->child(i)->role(), QAccessible::RadioButton);
                QCOMPARE(group->child(i)->text(QAccessible::Name), labels[i]);
                QCOMPARE(bool(group->child(i)->state().checked), i == 0);
            }
        }
        QTest::keyClick(view(), Qt::Key_Escape);
        QTRY_VERIFY(named(u"প্রিন্ট / পিডিএফ"_s, QAccessible::Button));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
