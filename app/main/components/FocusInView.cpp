// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "FocusInView.h"

#include <QQuickWindow>

#include <algorithm>

// Follows the window's focus item and scrolls the area when that item is out of view. Two
// connections form a chain: the area's window change renews the watch on the window, and the
// window's focus change leads to reveal(). That measures the visible part of the item, and
// revealedOffset() works out each axis on its own.
FocusInView::FocusInView(QObject *parent)
    : QObject(parent)
{
}

void FocusInView::setFlickable(QQuickItem *flickable)
{
    if (m_flickable == flickable) {
        return;
    }
    disconnect(m_windowWatch);
    m_flickable = flickable;
    if (m_flickable) {
        m_windowWatch = connect(m_flickable, &QQuickItem::windowChanged, this, &FocusInView::watchWindow);
    }
    watchWindow();
    Q_EMIT flickableChanged();
}

void FocusInView::watchWindow()
{
    // The old window's connection must go first, or its focus changes would still scroll an area
    // that has moved elsewhere. With no window yet, windowChanged brings control back here later.
    disconnect(m_focusWatch);
    if (QQuickWindow *window = m_flickable ? m_flickable->window() : nullptr) {
        m_focusWatch = connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusInView::focusMoved);
    }
}

void FocusInView::focusMoved()
{
    if (QQuickWindow *window = m_flickable ? m_flickable->window() : nullptr) {
        reveal(window->activeFocusItem());
    }
}

qreal FocusInView::revealedOffset(qreal offset, qreal extent, qreal contentExtent, qreal start, qreal end)
{
    const qreal lowest = 0;
    const qreal highest = std::max(lowest, contentExtent - extent);
    const bool longerThanView = end - start > extent - 2 * margin;
    qreal moved = offset;
    // In a view of 400 at offset 100, a span starting at -20 gives 100 - 20 - 16 = 64. One from
    // 350 to 450 passes the lower edge at 384 and gives 100 + 450 - 384 = 166.
    if (start < margin || (longerThanView && start > extent - margin)) {
        moved = offset + start - margin;
    } else if (!longerThanView && end > extent - margin) {
        moved = offset + end - (extent - margin);
    }
    return std::clamp(moved, lowest, highest);
}

void FocusInView::reveal(QQuickItem *item) const
{
    if (!item || !m_flickable || !m_flickable->isAncestorOf(item) || !item->isVisible()) {
        return;
    }
    // What of the item can be seen at all: a clipping part between it and the
    // area (a text box that scrolls its own text) shows only its own rectangle.
    QRectF shown = item->mapRectToItem(m_flickable, QRectF(0, 0, item->width(), item->height()));
    // The walk stops at the content item, so the area's own clipping is never applied; it would
    // cut off the very part that has to be scrolled into view.
    const auto *content = m_flickable->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *part = item->parentItem(); part && part != m_flickable && part != content;
         part = part->parentItem()) {
        if (part->clip()) {
            shown &= part->mapRectToItem(m_flickable, QRectF(0, 0, part->width(), part->height()));
        }
    }
    if (shown.isEmpty()) {
        return;
    }
    // Flickable has no public C++ class, so its geometry is read and written through properties by
    // name.
    const qreal contentWidth = m_flickable->property("contentWidth").toReal();
    const qreal contentHeight = m_flickable->property("contentHeight").toReal();
    const qreal x = m_flickable->property("contentX").toReal();
    const qreal y = m_flickable->property("contentY").toReal();
    const qreal newX = revealedOffset(x, m_flickable->width(), contentWidth, shown.left(), shown.right());
    const qreal newY = revealedOffset(y, m_flickable->height(), contentHeight, shown.top(), shown.bottom());
    // Where the content fits the view, the offset could only clamp to 0, so that axis is left as
    // it is.
    if (newX != x && contentWidth > m_flickable->width()) {
        m_flickable->setProperty("contentX", newX);
    }
    if (newY != y && contentHeight > m_flickable->height()) {
        m_flickable->setProperty("contentY", newY);
    }
}
