// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A modal dialog that closes on Escape and on a click outside. It reports its
// outcome once through finished(): true for done or confirmed, false otherwise
// (closeWith(true) is the only way to true).
import QtQuick
import Velmora
import QtQuick.Templates as T

T.Dialog {
    id: dialog

    property bool outcome: false
    signal finished(bool result)

    function closeWith(value) {
        outcome = value === true
        close()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width - 48 : 560, 560)
    padding: 24
    topPadding: 16
    implicitWidth: Math.max(implicitBackgroundWidth, implicitHeaderWidth, implicitFooterWidth,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                    + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0)
    // Never taller than the window: the content gives way (a form scrolls) and
    // the buttons below it stay inside the window.
    height: parent ? Math.min(implicitHeight, parent.height - 24) : implicitHeight

    // Whether this dialog is counted among the open ones, which make the page
    // behind them inert for screen readers.
    property bool counted: false

    onAboutToShow: {
        outcome = false
        if (!counted) {
            counted = true
            OpenDialogs.opened()
        }
    }
    onClosed: {
        if (counted) {
            counted = false
            OpenDialogs.closed()
        }
        finished(outcome)
    }
    Component.onDestruction: {
        if (counted) {
            OpenDialogs.closed()
        }
    }


    header: AppText {
        objectName: dialog.objectName + "Title"
        visible: dialog.title !== ""
        text: dialog.title
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        wrapMode: Text.Wrap
        font.pixelSize: Theme.headlineSmall
        Accessible.role: Accessible.Heading
    }

    background: Rectangle {
        radius: Theme.cornerExtraLarge
        color: Theme.surfaceContainerHigh
    }

    T.Overlay.modal: Rectangle {
        color: Theme.modalScrim
    }
}
