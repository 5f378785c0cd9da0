// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A thin vertical scroll bar that shows while its view is moved or hovered.
import QtQuick
import QtQuick.Templates as T
import Velmora

T.ScrollBar {
    id: bar

    implicitWidth: 10
    padding: 2
    minimumSize: 0.1
    visible: size < 1.0
    policy: T.ScrollBar.AsNeeded

    Accessible.role: Accessible.ScrollBar

    contentItem: Rectangle {
        implicitWidth: 6
        radius: width / 2
        color: Theme.onSurfaceVariant
        opacity: bar.active || bar.hovered ? 0.6 : 0.3
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
