// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ViewAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QQuickItem>

namespace velmora {

namespace {

// The accessible items below `item`, skipping items that are only layout: the
// same flattening Qt Quick applies below an accessible item.
void collectAccessibleItems(QQuickItem *item, QList<QQuickItem *> &items)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        // An item with an interface of its own ends the descent, since its descendants are reached
        // through that interface. For a plain layout item holding two buttons, the list gets the
        // two buttons in its place, in child order.
        if (QAccessible::queryAccessibleInterface(child)) {
            items.append(child);
        } else {
            collectAccessibleItems(child, items);
        }
    }
}

// Holds no copy of the scene: each query walks the item tree again through items(), so an index is
// good only until the scene's accessible items change.
class ViewAccessible : public QAccessibleObject
{
public:
    explicit ViewAccessible(EngineView *view)
        : QAccessibleObject(view)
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
        return QAccessible::queryAccessibleInterface(qApp);
    }

    int childCount() const override { return int(items().size()); }

    QAccessibleInterface *child(int index) const override
    {
        // One list serves both the range check and the lookup; an index of -1 or one equal to the
        // size gives null.
        const QList<QQuickItem *> list = items();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // An interface whose object is no QQuickItem casts to null, which is never in the list, so
        // the result is -1 for it too.
        return child ? int(items().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Topmost first: the last child is drawn over the others.
        const QList<QQuickItem *> list = items();
        // The signed index lets an empty list start at -1 and skip the loop; three items are tried
        // as 2, 1, 0.
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            QAccessibleInterface *child = QAccessible::queryAccessibleInterface(list.at(i));
            if (child && !child->state().invisible && child->rect().contains(x, y)) {
                return child;
            }
        }
        return nullptr;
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

    // A child window's own position is relative to its parent, so the origin is mapped to the
    // screen coordinates that accessibility clients work in.
    QRect rect() const override { return QRect(view()->mapToGlobal(QPoint(0, 0)), view()->size()); }

    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? view()->title() : QString(); }

private:
    EngineView *view() const { return static_cast<EngineView *>(object()); }

    QList<QQuickItem *> items() const
    {
        QList<QQuickItem *> list;
        if (QQuickItem *root = view()->contentItem()) {
            collectAccessibleItems(root, list);
        }
        return list;
    }
};

QAccessibleInterface *viewAccessibleFactory(const QString &className, QObject *object)
{
    // Qt asks the factories for the object's class name and then for those of its base classes;
    // null for any other name leaves the object to the other factories.
    if (className == QLatin1String(EngineView::staticMetaObject.className())) {
        if (auto *view = qobject_cast<EngineView *>(object)) {
            return new ViewAccessible(view);
        }
    }
    return nullptr;
}

} // namespace

void installViewAccessibility()
{
    // The static's initialiser runs on the first call only, so each further Engine::start() leaves
    // the one registered factory as it is.
    static const bool installed = [] {
        QAccessible::installFactory(viewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velmora
