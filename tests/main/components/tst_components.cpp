// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The shared components on their own: field limits and counter, dialogs that
// close on Escape and outside clicks, the self-closing snack bar, and the
// accessible names screen readers read.

#include "platform/AppSetup.h"
#include "VisibleItem.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

// Loads a scene and stops the test when it did not load.
#define LOAD(body)                                                                                                     \
    do {                                                                                                               \
        load(body);                                                                                                    \
        if (QTest::currentTestFailed()) {                                                                              \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)

// Drives the shared components inside small QML scenes built from strings, using simulated keys,
// clicks and invoked methods, then checks properties, signals and accessible names. load() wraps a
// snippet in an 800 by 600 Item and leaves the window in m_view, which the lookup helpers and the
// test bodies read, so a test must load a scene before it looks anything up. A failed check inside
// load() returns from load() alone, which is why the tests call it through LOAD. cleanup() drops
// the window after each test function or data row, so no scene carries over to the next.
class ComponentsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QQuickView> m_view;

    // `body` lands directly inside the root Item, so it may declare properties of the root as well
    // as children.
    void load(const QByteArray &body)
    {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(u"qrc:/qt/qml"_s);
        const QByteArray source = "import QtQuick\nimport Velmora\nItem { width: 800; height: 600\n" + body + "\n}\n";
        QQmlComponent component(m_view->engine());
        // The source comes from the bytes; the URL serves as the base for relative paths and as
        // the name in error messages.
        component.setData(source, QUrl(u"qrc:/test/Scene.qml"_s));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_view->setContent(QUrl(), &component, component.create());
        m_view->resize(800, 600);
        m_view->show();
        m_view->requestActivate();
        // An item gets active focus only in an active window, so the tests that type depend on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    }
    QQuickItem *find(const QString &name) const { return visibleItem(m_view->contentItem(), name); }
    // Searches the QObject tree whatever is visible, so it also reaches a dialog or snack bar that
    // is still closed.
    QObject *object(const QString &name) const { return m_view->rootObject()->findChild<QObject *>(name); }
    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        // An item without an accessible interface gives an empty name, which fails the comparison
        // instead of crashing.
        return iface ? iface->text(QAccessible::Name) : QString();
    }

private Q_SLOTS:
    void initTestCase() { AppSetup::apply(); }
    void cleanup() { m_view.reset(); }

    void fieldStopsAtItsLimitAndCounts()
    {
        LOAD(R"(AppField { objectName: "title"; label: "শিরোনাম"; limit: 5; showCounter: true })");
        QQuickItem *field = find(u"title"_s);
        field->forceActiveFocus();
        // Iterating a QByteArray leaves out the terminating null that a plain literal would
        // include. Seven keys go in and the limit of 5 keeps "abcde".
        for (const char c : QByteArray("abcdefg")) {
            QTest::keyClick(m_view.get(), c);
        }
        QCOMPARE(field->property("text").toString(), u"abcde"_s);
        // The counter is looked up by the field's objectName plus "Counter", and it counts in
        // Bengali digits: 5/5 reads ৫/৫.
        QCOMPARE(find(u"titleCounter"_s)->property("text").toString(), u"৫/৫"_s);
        QCOMPARE(accessibleName(field), u"শিরোনাম"_s);
    }

    void fieldWithoutLimitShowsNoCounter()
    {
        LOAD(R"(AppField { objectName: "notes"; label: "বিবরণ"; showCounter: true; outlined: false })");
        QVERIFY(!find(u"notesCounter"_s));
    }

    void dialogResult_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("result");
        QTest::newRow("escape") << 0 << false;
        QTest::newRow("click outside") << 1 << false;
        QTest::newRow("closed with true") << 2 << true;
        // The integer 1 would convert to true, yet false is expected: only a real boolean true
        // counts as acceptance.
        QTest::newRow("closed with a non-boolean") << 3 << false;
    }
    void dialogResult()
    {
        QFETCH(int, how);
        QFETCH(bool, result);
        LOAD(
            R"(AppDialog { objectName: "dialog"; title: "নিশ্চিত করুন"; Item { implicitWidth: 200; implicitHeight: 100 } })");
        QObject *dialog = object(u"dialog"_s);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, SIGNAL(finished(bool)));
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());

        if (how == 0) {
            QTest::keyClick(m_view.get(), Qt::Key_Escape);
        } else if (how == 1) {
            QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            // Untyped parameters of a QML function are QVariant, so the argument must be passed as
            // one for the method to be found.
            QMetaObject::invokeMethod(dialog, "closeWith", Q_ARG(QVariant, how == 2 ? QVariant(true) : QVariant(1)));
        }
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), result);
        // Checked without waiting: once finished has arrived, the dialog must already be hidden.
        QVERIFY(!dialog->property("visible").toBool());
    }

    void snackBarClosesByItself()
    {
        LOAD(R"(SnackBar { objectName: "snack"; timeout: 100 })");
        QObject *snack = object(u"snack"_s);
        QMetaObject::invokeMethod(snack, "show", Q_ARG(QVariant, u"প্রথম"_s));
        QMetaObject::invokeMethod(snack, "show", Q_ARG(QVariant, u"সংযোগ করা যায়নি।"_s));
        // The second waits for its turn: each is shown for its whole time.
        const auto shown = [this] {
            // Between notices there may be no visible text; the empty string lets the polling
            // below carry on.
            QQuickItem *text = find(u"snackBarText"_s);
            return text ? text->property("text").toString() : QString();
        };
        QTRY_COMPARE(shown(), u"প্রথম"_s);
        QTRY_COMPARE(shown(), u"সংযোগ করা যায়নি।"_s);
        QVERIFY(find(u"snackBarText"_s)->height() > 0);
        QTRY_VERIFY(!snack->property("visible").toBool());
    }

    void controlsNameThemselves()
    {
        LOAD(R"(Row {
            AppButton { objectName: "save"; text: "সংরক্ষণ করুন" }
            IconButton { objectName: "show"; iconText: "\ue8f4"; toolTipText: "পাসওয়ার্ড দেখুন" }
            PasswordField { objectName: "password"; label: "নতুন পাসওয়ার্ড"; outlined: false; width: 300 }
        })");
        QCOMPARE(accessibleName(find(u"save"_s)), u"সংরক্ষণ করুন"_s);
        // An icon button has only a glyph to show, so its name must come from the tooltip.
        QCOMPARE(accessibleName(find(u"show"_s)), u"পাসওয়ার্ড দেখুন"_s);
        QCOMPARE(accessibleName(find(u"password"_s)), u"নতুন পাসওয়ার্ড"_s);
        QCOMPARE(accessibleName(find(u"passwordToggle"_s)), u"পাসওয়ার্ড দেখুন"_s);
    }

    void focusedButtonsPressOnEnterAndSpace_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("key");
        // Each snippet is left without its closing brace so that the test can append the
        // objectName and click handler. Three buttons by three keys give nine rows, such as
        // "AppButton, Return".
        const std::pair<const char *, QByteArray> buttons[] = {
            { "AppButton", R"(AppButton { text: "সংরক্ষণ করুন" )" },
            { "IconButton", R"(IconButton { iconText: "\ue8f4"; toolTipText: "পাসওয়ার্ড দেখুন" )" },
            { "ChoiceChip", R"(ChoiceChip { text: "মাস" )" },
        };
        const std::pair<const char *, int> keys[]
            = { { "Return", Qt::Key_Return }, { "Enter", Qt::Key_Enter }, { "Space", Qt::Key_Space } };
        for (const auto &[name, button] : buttons) {
            for (const auto &[keyName, key] : keys) {
                QTest::addRow("%s, %s", name, keyName) << button << key;
            }
        }
    }

    void focusedButtonsPressOnEnterAndSpace()
    {
        QFETCH(QByteArray, button);
        QFETCH(int, key);
        LOAD("property int clicks: 0\n" + button + R"(; objectName: "button"; onClicked: parent.clicks++ })");
        find(u"button"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_view.get(), Qt::Key(key));
        // Exactly one click: a key handled twice would give 2.
        QCOMPARE(find(u"button"_s)->parentItem()->property("clicks").toInt(), 1);
    }

    void passwordFieldRunsItsActionOnEnter()
    {
        LOAD(R"(Column {
            property var submitted: []
            PasswordField { objectName: "with"; label: "পাসওয়ার্ড"; width: 300
                            submitAction: function (text) { parent.submitted = parent.submitted.concat([text]) } }
            PasswordField { objectName: "without"; label: "পাসওয়ার্ড"; width: 300 }
        })");
        // The Column has no objectName, so it is reached as the root's first child. It is also the
        // `parent` that submitAction writes to.
        QQuickItem *column = m_view->rootObject()->childItems().first();
        // The field without an action goes first: its Enter must leave the list empty, so that the
        // second field's "x" is the sole entry.
        for (const QString &name : { u"without"_s, u"with"_s }) {
            find(name)->forceActiveFocus();
            QTest::keyClick(m_view.get(), 'x');
            QTest::keyClick(m_view.get(), Qt::Key_Return);
        }
        QCOMPARE(column->property("submitted").toStringList(), QStringList { u"x"_s });
    }
};

int main(int argc, char **argv)
{
    // Must come before the application object, whose constructor picks the platform plugin. It
    // replaces any value already in the environment, so the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ComponentsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_components.moc"
