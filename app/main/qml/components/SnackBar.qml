// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A snack bar at the bottom of the window: one line of text, no action, and it
// closes by itself after a few seconds. show() replaces what it shows.
import QtQuick
import Velmora
import QtQuick.Templates as T

T.Popup {
    id: popup

    property string text: ""
    property int timeout: 4000

    function show(message) {
        text = message
        open()
        closer.restart()
    }

    parent: T.Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: parent ? Math.min(parent.width - 32, Math.max(344, label.implicitWidth + leftPadding + rightPadding)) : 344
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    modal: false
    focus: false
    closePolicy: T.Popup.NoAutoClose
    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14

    contentItem: AppText {
        id: label
        objectName: "snackBarText"
        Accessible.role: Accessible.AlertMessage
        text: popup.text
        wrapMode: Text.Wrap
        color: Theme.inverseOnSurface
    }

    background: Rectangle {
        radius: Theme.cornerSmall
        color: Theme.inverseSurface
    }

    Timer {
        id: closer
        interval: popup.timeout
        onTriggered: popup.close()
    }
}
