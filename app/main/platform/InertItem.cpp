// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "InertItem.h"

#include "platform/AccessibleItems.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickWindow>

namespace {

// What assistive tools see of an InertItem: a nameless pane whose children are listed by items().
// Turning the item inert empties that list, so everything below it leaves the accessible tree
// while the pane stays.
class InertAccessible : public AccessibleItems
{
public:
    explicit InertAccessible(InertItem *item)
        : AccessibleItems(item)
    {
    }

    QWindow *window() const override { return item()->window(); }

    QAccessibleInterface *parent() const override
    {
        // Ancestors without an accessible interface are passed over, so the parent is the nearest
        // one that has it, and the window when none does.
        for (QQuickItem *ancestor = item()->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
            if (QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(ancestor)) {
                return parent;
            }
        }
        return item()->window() ? QAccessible::queryAccessibleInterface(item()->window()) : nullptr;
    }

    QAccessible::Role role() const override { return QAccessible::Pane; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // An item outside a window, or in a hidden one, counts as invisible even if its own flag
        // says visible.
        state.invisible = !item()->isVisible() || !item()->window() || !item()->window()->isVisible();
        return state;
    }

    QRect rect() const override
    {
        QQuickWindow *window = item()->window();
        if (!window) {
            return {};
        }
        // Screen readers want screen coordinates, so the item's rectangle goes to the scene first
        // and from there through the window.
        const QRectF scene = item()->mapRectToScene(QRectF(0, 0, item()->width(), item()->height()));
        return QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

    QString text(QAccessible::Text) const override { return {}; }

private:
    // The cast holds because the constructor accepts nothing but an InertItem.
    InertItem *item() const { return static_cast<InertItem *>(object()); }

    QList<QQuickItem *> items() const override
    {
        QList<QQuickItem *> list;
        if (!item()->inert()) {
            collect(item(), list);
        }
        return list;
    }
};

QAccessibleInterface *inertAccessibleFactory(const QString &, QObject *object)
{
    if (auto *item = qobject_cast<InertItem *>(object)) {
        return new InertAccessible(item);
    }
    // Null leaves the object to the other installed factories.
    return nullptr;
}

} // namespace

InertItem::InertItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    // A function-local static runs its initialiser once, so the first InertItem made installs the
    // factory for the whole process.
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
    // Set before the event goes out, because readers answering it call items(), which looks at
    // this flag.
    m_inert = inert;
    Q_EMIT inertChanged();
    if (QAccessible::isActive()) {
        // The children came or went: readers fetch them again.
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}
