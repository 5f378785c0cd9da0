// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A round icon button (a Material Icons codepoint) with a tooltip, which is
// also its accessible name.
import QtQuick
import Velmora
import QtQuick.Templates as T

T.Button {
    id: control

    property string iconText: ""
    property string toolTipText: ""
    property color iconColor: Theme.onSurfaceVariant

    implicitWidth: 40
    implicitHeight: 40
    padding: 8
    focusPolicy: Qt.TabFocus

    // Enter and Return press a focused button as Space does: what a keyboard
    // user expects of a desktop button.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    Accessible.role: Accessible.Button
    Accessible.name: toolTipText
    // A screen reader's press acts like a click; a disabled button ignores it.
    Accessible.onPressAction: {
        if (control.enabled) {
            control.clicked()
        }
    }

    contentItem: IconGlyph {
        text: control.iconText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.enabled ? control.iconColor
                               : Theme.disabledContent
    }

    background: Rectangle {
        radius: width / 2
        color: Theme.onSurfaceVariant
        opacity: !control.enabled ? 0 : control.down ? 0.12 : control.hovered || control.visualFocus ? 0.08 : 0
    }

    FocusRing {
        around: control.background
        visible: control.visualFocus
    }

    T.ToolTip {
        id: tip
        objectName: control.objectName + "ToolTip"
        parent: control
        text: control.toolTipText
        visible: control.hovered && text !== ""
        delay: 500
        x: (control.width - width) / 2
        y: control.height + 4
        padding: 8
        leftPadding: 8
        rightPadding: 8
        implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

        contentItem: AppText {
            text: tip.text
            Accessible.ignored: true
            font.pixelSize: Theme.bodySmall
            color: Theme.inverseOnSurface
        }
        background: Rectangle {
            radius: Theme.cornerSmall
            color: Theme.inverseSurface
        }
    }
}
