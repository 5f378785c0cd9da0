// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A Material 3 button: "filled", "outlined" or "text", with an optional icon
// (a Material Icons codepoint) before the label.
import QtQuick
import Velmora
import QtQuick.Templates as T

T.Button {
    id: control

    property string kind: "filled"
    property string iconText: ""
    property int labelWeight: Font.Medium

    readonly property color contentColor: !enabled ? Theme.disabledContent
                                                   : kind === "filled" ? Theme.onPrimary : Theme.primary

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    leftPadding: kind === "text" ? 12 : (iconText !== "" ? 16 : 24)
    rightPadding: kind === "text" ? (iconText !== "" ? 16 : 12) : 24
    topPadding: 6
    bottomPadding: 6
    spacing: 8
    focusPolicy: Qt.StrongFocus

    font.family: Theme.fontFamily
    font.pixelSize: Theme.labelLarge
    font.weight: labelWeight

    // Enter and Return press a focused button as Space does: what a keyboard
    // user expects of a desktop button.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    Accessible.role: Accessible.Button
    Accessible.name: text
    // A screen reader's press acts like a click; a disabled button ignores it.
    Accessible.onPressAction: {
        if (control.enabled) {
            control.clicked()
        }
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: control.spacing

            IconGlyph {
                visible: control.iconText !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: control.iconText
                font.pixelSize: 18
                color: control.contentColor
            }
            // The button carries its label as its accessible name.
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                color: control.contentColor
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: height / 2
        color: control.kind !== "filled" ? "transparent"
             : control.enabled ? Theme.primary
             : Theme.disabledContainer
        border.width: control.kind === "outlined" ? 1 : 0
        border.color: control.enabled ? Theme.outline
                                      : Theme.disabledContainer

        // The state layer: hover and press tint the button with its content colour.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.contentColor
            opacity: !control.enabled ? 0 : control.down ? 0.12 : control.hovered || control.visualFocus ? 0.08 : 0
        }
    }

    FocusRing {
        around: control.background
        visible: control.visualFocus
    }
}
