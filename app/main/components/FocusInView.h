// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// Keeps the item with the keyboard focus inside what a scrolling area shows:
/// when the focus moves onto an item of the area that lies wholly or partly
/// outside its visible part (Tab onto a card below the fold), the area scrolls
/// just far enough to show it. Declared inside the Flickable it follows.
class FocusInView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)

public:
    explicit FocusInView(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    /// The room kept between a revealed item and the area's edge.
    static constexpr qreal margin = 16;

    /// The content offset along one axis that shows the span [start, end)
    /// (in the area's own coordinates, at the current `offset`) inside a
    /// view of `extent` over content of `contentExtent`: unchanged when the
    /// span is already shown, else moved the least that shows it, its start
    /// first when it is longer than the view.
    [[nodiscard]] static qreal revealedOffset(qreal offset, qreal extent, qreal contentExtent, qreal start, qreal end);

    /// Scrolls the area so that `item`, one of its descendants, is shown.
    void reveal(QQuickItem *item) const;

Q_SIGNALS:
    void flickableChanged();

private:
    void watchWindow();
    void focusMoved();

    QPointer<QQuickItem> m_flickable;
    QMetaObject::Connection m_windowWatch;
    QMetaObject::Connection m_focusWatch;
};
