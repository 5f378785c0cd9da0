// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A multi-line outlined text field with a floating label and, when a length
// limit is set, a counter under it. Typing stops at the limit.
import QtQuick
import Velmora
import QtQuick.Templates as T

T.TextArea {
    id: control

    property string label: ""
    /// The most characters the field takes; 0 for no limit.
    property int maximumLength: 0
    property int lines: 2
    property color labelBackground: Theme.surface

    readonly property int boxHeight: lines * 24 + 32
    readonly property bool floated: activeFocus || length > 0 || preeditText.length > 0
    readonly property color faded: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)

    implicitWidth: 280
    implicitHeight: Math.max(boxHeight, contentHeight + topPadding + 16) + (maximumLength > 0 ? 22 : 0)
    leftPadding: 16
    rightPadding: 16
    topPadding: 16
    bottomPadding: (maximumLength > 0 ? 22 : 0) + 16
    wrapMode: TextEdit.Wrap

    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyLarge
    color: enabled ? Theme.onSurface : faded
    selectionColor: Theme.primary
    selectedTextColor: Theme.onPrimary

    Accessible.role: Accessible.EditableText
    Accessible.name: label

    onTextChanged: {
        if (maximumLength > 0 && length > maximumLength) {
            const position = Math.min(cursorPosition, maximumLength)
            text = text.slice(0, maximumLength)
            cursorPosition = position
        }
    }

    background: Item {
        implicitWidth: 280
        implicitHeight: control.implicitHeight

        Rectangle {
            width: parent.width
            height: parent.height - (control.maximumLength > 0 ? 22 : 0)
            radius: Theme.cornerSmall
            color: "transparent"
            border.width: control.activeFocus ? 2 : 1
            border.color: !control.enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)
                          : control.activeFocus ? Theme.primary : Theme.outline
        }
        Rectangle {
            visible: control.floated && control.label !== ""
            x: labelText.x - 4
            y: labelText.y
            width: labelText.implicitWidth + 8
            height: labelText.implicitHeight
            color: control.labelBackground
        }
        Text {
            id: labelText
            text: control.label
            x: 16
            y: control.floated ? -implicitHeight / 2 : 16
            font.family: Theme.fontFamily
            font.pixelSize: control.floated ? Theme.bodySmall : Theme.bodyLarge
            color: !control.enabled ? control.faded : control.activeFocus ? Theme.primary : Theme.onSurfaceVariant
            Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
        Text {
            objectName: control.objectName + "Counter"
            visible: control.maximumLength > 0
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.bottom: parent.bottom
            text: control.length.toLocaleString(Qt.locale(), "f", 0) + "/"
                  + control.maximumLength.toLocaleString(Qt.locale(), "f", 0)
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
            color: control.enabled ? Theme.onSurfaceVariant : control.faded
        }
    }
}
