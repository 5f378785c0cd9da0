// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ViewAccessibility.h"

#include "platform/AccessibleItems.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>

namespace {

// Gives screen readers an accessible object for the engine's view, placed under the window that
// hosts it. The factory, once installed, builds one of these for an EngineView when Qt asks for
// its interface. The object keeps no state of its own: each answer is read from the live view, and
// the items are collected from its scene.
class ViewAccessible : public AccessibleItems
{
public:
    explicit ViewAccessible(EngineView *view)
        : AccessibleItems(view)
    {
    }

    QWindow *window() const override { return view(); }

    QAccessibleInterface *parent() const override
    {
        if (QWindow *host = view()->parent()) {
            if (QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(host)) {
                return parent;
            }
        }
        // With no host window, or one without an interface, the application becomes the parent.
        return QAccessible::queryAccessibleInterface(qApp);
    }

    QAccessibleInterface *focusChild() const override
    {
        // The item holding the keyboard focus, or its nearest accessible ancestor.
        for (QQuickItem *item = view()->activeFocusItem(); item; item = item->parentItem()) {
            if (QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(item)) {
                return focused;
            }
        }
        return nullptr;
    }

    QAccessible::Role role() const override { return QAccessible::Client; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.active = view()->isActive();
        state.focused = view()->isActive();
        state.invisible = !view()->isVisible();
        return state;
    }

    // A child window's own position is relative to its host, so the origin is mapped to screen
    // coordinates.
    QRect rect() const override { return QRect(view()->mapToGlobal(QPoint(0, 0)), view()->size()); }

    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? view()->title() : QString(); }

private:
    EngineView *view() const { return static_cast<EngineView *>(object()); }

    QList<QQuickItem *> items() const override
    {
        QList<QQuickItem *> list;
        // Starting at the content item, not the root object, also reaches popups, which sit beside
        // the root.
        if (QQuickItem *root = view()->contentItem()) {
            collect(root, list);
        }
        return list;
    }
};

QAccessibleInterface *viewAccessibleFactory(const QString &className, QObject *object)
{
    // Qt tries an object's class name, then its base classes' names; null passes the query on.
    if (className == QLatin1String(EngineView::staticMetaObject.className())) {
        if (auto *view = qobject_cast<EngineView *>(object)) {
            return new ViewAccessible(view);
        }
    }
    return nullptr;
}

} // namespace

void EngineView::installAccessibility()
{
    // The static's initializer runs once, so later calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(viewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

