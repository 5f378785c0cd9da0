// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// A part of the window that screen readers can be told to pass over: while
/// `inert` is set (a modal dialog is open above it), it shows them no children,
/// so the page behind the dialog can be neither read nor reached. Otherwise it
/// shows its accessible items as any item does. Drawing and input are not
/// affected: the dialog's own scrim keeps the pointer off the page.
class InertItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool inert READ inert WRITE setInert NOTIFY inertChanged)

public:
    explicit InertItem(QQuickItem *parent = nullptr);

    [[nodiscard]] bool inert() const { return m_inert; }
    void setInert(bool inert);

Q_SIGNALS:
    void inertChanged();

private:
    bool m_inert = false;
};
