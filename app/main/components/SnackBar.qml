// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A snack bar at the bottom of the window, above whatever bar sits there
// (`reservedBottom`): one line of text, no action, and it closes by itself
// after a few seconds. Notices that come while one shows wait their turn and
// each is shown for its full time, in the order they came.
import QtQuick
import Velmora
import QtQuick.Templates as T

T.Popup {
    id: popup

    property string text: ""
    property int timeout: 4000
    /// The height at the window's bottom that the snack bar keeps clear (a bottom bar).
    property real reservedBottom: 0
    /// The notices waiting for their turn.
    property var waiting: []

    function show(message) {
        if (opened || closer.running) {
            waiting = waiting.concat([message])
            return
        }
        text = message
        open()
        closer.restart()
    }

    onClosed: {
        if (waiting.length > 0) {
            const next = waiting[0]
            waiting = waiting.slice(1)
            show(next)
        }
    }

    parent: T.Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - reservedBottom - height - 24 : 0
    width: parent ? Math.min(parent.width - 32, Math.max(344, label.implicitWidth + leftPadding + rightPadding)) : 344
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    modal: false
    focus: false
    closePolicy: T.Popup.NoAutoClose
    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14

    contentItem: DataText {
        id: label
        objectName: "snackBarText"
        Accessible.role: Accessible.AlertMessage
        text: popup.text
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
