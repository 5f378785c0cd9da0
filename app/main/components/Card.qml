// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// An elevated Material 3 card: rounded, with a soft shadow. Children go inside.
import QtQuick
import Velmora

Item {
    id: card

    default property alias content: body.data
    property color color: Theme.surfaceContainerLow
    property int padding: 24

    implicitWidth: body.childrenRect.width + 2 * padding
    implicitHeight: body.childrenRect.height + 2 * padding

    // Two faint offset layers stand in for the elevation shadow.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: Theme.cornerMedium
        color: Theme.shadow
        opacity: 0.08
    }
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: Theme.cornerMedium
        color: Theme.shadow
        opacity: 0.10
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.cornerMedium
        color: card.color
    }
    Item {
        id: body
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
