// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "InertItem.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickWindow>

namespace {

// The accessible items below `item`, skipping items that are only layout: the
// same flattening Qt Quick applies below an accessible item.
void collectAccessibleItems(QQuickItem *item, QList<QQuickItem *> &items)
{
    // The search stops at the first accessible item on each branch, since deeper ones belong to
    // that item. For a plain layout item holding a button, the button itself is added.
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QAccessible::queryAccessibleInterface(child)) {
            items.append(child);
        } else {
            collectAccessibleItems(child, items);
        }
    }
}

// Presents an InertItem to assistive tools as a pane whose children vanish while the item is
// inert. The four child methods all work on items(), which is built afresh on each call, so they
// agree on order and follow the inert flag without a cache to keep up to date.
class InertAccessible : public QAccessibleObject
{
public:
    explicit InertAccessible(InertItem *item)
        : QAccessibleObject(item)
    {
    }

    QWindow *window() const override { return item()->window(); }

    QAccessibleInterface *parent() const override
    {
        // Climbs past ancestors that have no interface of their own, the reverse of the flattening
        // done for children. The window is the last resort, and without one there is no parent.
        for (QQuickItem *ancestor = item()->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
            if (QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(ancestor)) {
                return parent;
            }
        }
        return item()->window() ? QAccessible::queryAccessibleInterface(item()->window()) : nullptr;
    }

    int childCount() const override { return int(items().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> list = items();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // An object that is not a Qt Quick item casts to null, which is not in the list, so it
        // gives -1 too.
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

    QAccessible::Role role() const override { return QAccessible::Pane; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Being inert does not count as invisible: the pane itself stays and only its children go.
        state.invisible = !item()->isVisible() || !item()->window() || !item()->window()->isVisible();
        return state;
    }

    QRect rect() const override
    {
        QQuickWindow *window = item()->window();
        if (!window) {
            return {};
        }
        // Mapped from item to scene to screen, because accessibility rectangles, like the point
        // given to childAt, are in screen coordinates.
        const QRectF scene = item()->mapRectToScene(QRectF(0, 0, item()->width(), item()->height()));
        return QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

    QString text(QAccessible::Text) const override { return {}; }

private:
    // The cast relies on the factory below, which creates this class only for an InertItem.
    InertItem *item() const { return static_cast<InertItem *>(object()); }

    QList<QQuickItem *> items() const
    {
        QList<QQuickItem *> list;
        if (!item()->inert()) {
            collectAccessibleItems(item(), list);
        }
        return list;
    }
};

QAccessibleInterface *inertAccessibleFactory(const QString &, QObject *object)
{
    // Qt offers objects of other classes here too; a null result leaves them to the other
    // factories.
    if (auto *item = qobject_cast<InertItem *>(object)) {
        return new InertAccessible(item);
    }
    return nullptr;
}

} // namespace

InertItem::InertItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    // A static local is initialised once, so the first item made installs the factory and later
    // ones skip it.
    static const bool installed = [] {
        QAccessible::installFactory(inertAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void InertItem::setInert(bool inert)
{
    if (inert == m_inert) {
        return;
    }
    // Set before the signal and the event, so that whoever fetches the children in response
    // already gets the new list from items().
    m_inert = inert;
    Q_EMIT inertChanged();
    // With no assistive tool active there is nobody to tell, and the event is not built.
    if (QAccessible::isActive()) {
        // The children came or went: readers fetch them again.
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}
