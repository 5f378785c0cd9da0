// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QAccessible>
#include <QAccessibleObject>
#include <QList>
#include <QQuickItem>

/// The accessible interface of an object whose children, for screen readers,
/// are the accessible items of a part of the scene: the engine's view (the
/// whole scene) and the module's InertItem (the page behind a dialog). Both
/// binaries build it from this header, since neither links the other.
class AccessibleItems : public QAccessibleObject
{
public:
    using QAccessibleObject::QAccessibleObject;

    int childCount() const override { return int(items().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> list = items();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(items().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Topmost first: the last child is drawn over the others.
        const QList<QQuickItem *> list = items();
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            QAccessibleInterface *child = QAccessible::queryAccessibleInterface(list.at(i));
            if (child && !child->state().invisible && child->rect().contains(x, y)) {
                return child;
            }
        }
        return nullptr;
    }

protected:
    /// The children, in drawing order.
    virtual QList<QQuickItem *> items() const = 0;

    /// The accessible items below `item`, skipping items that are only
    /// layout: the same flattening Qt Quick applies below an accessible item.
    static void collect(QQuickItem *item, QList<QQuickItem *> &items)
    {
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (QAccessible::queryAccessibleInterface(child)) {
                items.append(child);
            } else {
                collect(child, items);
            }
        }
    }
};
