// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QQuickView>

/// The engine's view. A class of its own so that screen readers get the
/// view's accessible interface from this library (installAccessibility):
/// Qt Quick's own takes every view for a top-level window, but this one lives
/// inside the host's window, which is its accessible parent.
class EngineView : public QQuickView
{
    Q_OBJECT
public:
    using QQuickView::QQuickView;

    /// Installs, once per process, the accessible interface of EngineView: its
    /// parent is the window it is a child of, its children the accessible items
    /// of the scene (popups such as the snack bar and dialogs included).
    static void installAccessibility();
};

