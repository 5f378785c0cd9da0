// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/AppSetup.h"
#include "shell/CashHomeState.h"
#include "ServiceScript.h"
#include "VisibleItem.h"

#include <QKeyEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

/// The real client window, offscreen, against a loopback HTTPS service scripted
/// per endpoint: what the panel tests drive through objectNames, as a user
/// would, with mouse and keyboard.
class ScreenFixture
{
public:
    std::unique_ptr<HttpsTestServer> server;
    std::unique_ptr<ServiceScript> script;
    std::unique_ptr<QQuickView> view;

    /// Starts a new service and a new window on the sign-in screen. Returns an
    /// error text, or an empty one.
    QString start(const QString &origin = {})
    {
        server = std::make_unique<HttpsTestServer>();
        script = std::make_unique<ServiceScript>(*server);
        SessionState::setDefaultOrigin(origin.isEmpty() ? server->origin() : origin);
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/CashApp.qml")));
        if (view->status() != QQuickView::Ready) {
            return view->errors().value(0).toString();
        }
        view->resize(1280, 800);
        view->show();
        view->requestActivate();
        if (!QTest::qWaitForWindowActive(view.get())) {
            return QStringLiteral("the window did not become active");
        }
        return {};
    }

    void stop()
    {
        view.reset();
        script.reset();
        server.reset();
    }

    [[nodiscard]] CashHomeState *home() const
    {
        return view->rootObject()->findChild<CashHomeState *>(QStringLiteral("homeState"));
    }
    /// The visible item with that objectName, popups and dialogs included.
    [[nodiscard]] QQuickItem *find(const QString &name) const { return visibleItem(view->contentItem(), name); }
    [[nodiscard]] bool shown(const QString &name) const { return find(name) != nullptr; }
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    [[nodiscard]] bool enabled(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && item->isEnabled();
    }

    /// Waits for the next frame, so that layouts have placed their items
    /// (positioners and layouts move items only when a frame is prepared).
    /// However long a loaded machine takes to draw it; false when none came.
    bool settle() const
    {
        QSignalSpy frame(view.get(), &QQuickWindow::frameSwapped);
        view->update();
        return frame.wait(20000);
    }
    /// Whether a click at the item's centre reaches it: the centre lies inside
    /// every item around it that clips or scrolls, as they are placed now.
    [[nodiscard]] static bool reachable(QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
            if ((around->clip() || around->inherits("QQuickFlickable"))
                && !around->contains(around->mapFromScene(centre))) {
                return false;
            }
        }
        return true;
    }
    /// Clicks the middle of the item once the lists and pages around it have
    /// caught up with its place (a list moves its view over its cards a turn
    /// of the event loop after they moved); false when it went away first.
    bool clickWhenReachable(QQuickItem *target) const
    {
        QPointer<QQuickItem> item = target;
        if (!QTest::qWaitFor([&] { return !item || (settle() && reachable(item)); }, 20000) || !item) {
            return false;
        }
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
        return true;
    }

    /// A mouse click in the middle of the item; false when it is not shown.
    bool click(const QString &name) const
    {
        settle();
        QQuickItem *item = find(name);
        return item && clickWhenReachable(item);
    }
    /// The entry cards shown under the item `under`, top to bottom.
    [[nodiscard]] QList<QQuickItem *> entryCards(const QString &under) const
    {
        QList<QQuickItem *> cards;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("entryCard") && item->isVisible()) {
                cards.append(item);
                return;
            }
            for (QQuickItem *child : item->childItems()) {
                walk(child);
            }
        };
        if (QQuickItem *root = find(under)) {
            walk(root);
        }
        std::sort(cards.begin(), cards.end(),
            [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
        return cards;
    }
    /// The text of the item `name` on that card.
    [[nodiscard]] static QString cardText(QQuickItem *card, const QString &name)
    {
        QQuickItem *item = card ? visibleItem(card, name) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    /// Scrolls the panel area so that `item` lies inside the window, as a user
    /// scrolls to what they want to press.
    void reveal(QQuickItem *item) const
    {
        QQuickItem *area = find(QStringLiteral("panelArea"));
        const qreal top = item->mapToScene(QPointF()).y();
        if (!area || (top >= 0 && top + item->height() <= view->height())) {
            return;
        }
        auto *content = area->property("contentItem").value<QQuickItem *>();
        const qreal y = item->mapToItem(content, QPointF()).y();
        const qreal end = std::max(0.0, area->property("contentHeight").toReal() - area->height());
        area->setProperty("contentY", std::clamp(y - 16, 0.0, end));
        settle();
    }
    /// A mouse click on the item `name` inside `within`, scrolled into the
    /// window first; false when it is not shown.
    bool clickIn(QQuickItem *within, const QString &name) const
    {
        QQuickItem *item = within ? visibleItem(within, name) : nullptr;
        if (!item) {
            return false;
        }
        reveal(item);
        return clickWhenReachable(item);
    }

    /// Focuses the field and types the text key by key, any script included.
    bool type(const QString &name, const QString &text) const
    {
        QQuickItem *item = find(name);
        if (!item) {
            return false;
        }
        item->forceActiveFocus();
        for (const QChar c : text) {
            const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(view.get(), &press);
            QCoreApplication::sendEvent(view.get(), &release);
        }
        return true;
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const { QTest::keyClick(view.get(), key, modifiers); }
    /// The objectName of the item that has the keyboard focus.
    [[nodiscard]] QString focused() const
    {
        QQuickItem *item = view->activeFocusItem();
        return item ? item->objectName() : QString();
    }

    /// Signs in through the form; the book holds `entries`, and the sign-in
    /// reply says `mustChange`. Forgets the requests made so far.
    bool signIn(const QByteArray &role = "accountant", const QByteArray &mustChange = "false",
        const QByteArray &entries = ServiceScript::twoEntries)
    {
        script->reply("login", 200, ServiceScript::user(role, mustChange));
        script->reply("entries", 200, entries);
        if (!type(QStringLiteral("usernameField"), QStringLiteral("rahim"))
            || !type(QStringLiteral("passwordField"), QStringLiteral("secret"))
            || !click(QStringLiteral("signInButton"))) {
            return false;
        }
        if (!QTest::qWaitFor([this] { return shown(QStringLiteral("appBody")) && !home()->busy(); })) {
            return false;
        }
        script->clear();
        return true;
    }
};

/// The test case of one panel: the application set up once, and a fresh
/// service and window on the sign-in screen for every test function. A test
/// case with more to prepare declares its own init() and cleanup().
class ScreenTest : public QObject
{
    Q_OBJECT

protected:
    ScreenFixture m_screen;

    /// The requests so far as "METHOD endpoint", in order.
    [[nodiscard]] QList<QByteArray> calls() const { return m_screen.script->calls(); }

private Q_SLOTS:
    void initTestCase()
    {
        HttpsTestServer::trustTestCa();
        AppSetup::apply();
    }
    void init()
    {
        const QString failure = m_screen.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanup() { m_screen.stop(); }
};
