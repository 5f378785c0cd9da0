// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A thin indeterminate linear progress bar across its width.
import QtQuick
import Velmora

Item {
    id: bar

    implicitHeight: 4
    clip: true

    Accessible.role: Accessible.ProgressBar
    Accessible.name: ScreenText.wait

    Rectangle {
        anchors.fill: parent
        color: Theme.surfaceContainerHighest
    }
    Rectangle {
        id: indicator
        height: parent.height
        width: bar.width * 0.4
        color: Theme.primary

        NumberAnimation on x {
            from: -indicator.width
            to: bar.width
            duration: 1400
            loops: Animation.Infinite
            running: bar.visible
        }
    }
}
