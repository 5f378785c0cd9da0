// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A compact chip: a short text on a coloured, rounded background.
import QtQuick
import Velmora

Rectangle {
    id: chip

    property alias text: label.text

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: Theme.cornerSmall * 2

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // The chip carries its text as its accessible name.
    AppText {
        id: label
        anchors.centerIn: parent
        Accessible.ignored: true
        font.pixelSize: Theme.bodySmall
        font.weight: Font.Medium
        color: Theme.onSurface
    }
}
