// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A single-line text field with a floating label: outlined (a thin rounded
// rectangle) or plain (an underline). Optional counter under the field when a
// length limit is set (`limit`, in code points as the service counts; typing
// stops there, a text set from code is never cut), and an optional trailing
// item inside the field.
import QtQuick
import Velmora
import QtQuick.Templates as T

T.TextField {
    id: control

    property string label: ""
    property bool outlined: true
    property bool showCounter: false
    /// The most code points the user can type; 0 for no limit.
    property int limit: 0
    /// What lies behind the field: the floated label of an outlined field cuts the border with it.
    property color labelBackground: Theme.surface
    property bool hasTrailing: false
    property alias trailing: trailingSlot.data

    readonly property int boxHeight: 56
    readonly property bool counterShown: showCounter && limit > 0
    readonly property bool floated: activeFocus || length > 0 || preeditText.length > 0
    readonly property color faded: Theme.disabledContent

    implicitWidth: 280
    implicitHeight: boxHeight + (counterShown ? 22 : 0)

    leftPadding: 16
    rightPadding: hasTrailing ? 52 : 16
    topPadding: outlined ? 0 : 18
    bottomPadding: counterShown ? 22 : 0
    verticalAlignment: TextInput.AlignVCenter
    passwordCharacter: "•"
    validator: limit > 0 ? textLimit : null

    TextLimit {
        id: textLimit
        maximum: control.limit
    }

    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyLarge
    color: enabled ? Theme.onSurface : faded
    selectionColor: Theme.primary
    selectedTextColor: Theme.onPrimary
    placeholderTextColor: Theme.onSurfaceVariant

    Accessible.role: Accessible.EditableText
    Accessible.name: label

    background: Item {
        implicitWidth: 280
        implicitHeight: control.implicitHeight

        Rectangle {
            id: box
            width: parent.width
            height: control.boxHeight
            radius: control.outlined ? Theme.cornerSmall : 0
            color: "transparent"
            visible: control.outlined
            border.width: control.activeFocus ? 2 : 1
            border.color: !control.enabled ? Theme.disabledContainer
                          : control.activeFocus ? Theme.primary : Theme.outline
        }
        Rectangle {
            visible: !control.outlined
            y: control.boxHeight - height
            width: parent.width
            height: control.activeFocus ? 2 : 1
            color: !control.enabled ? control.faded : control.activeFocus ? Theme.primary : Theme.onSurfaceVariant
            // The field itself carries the label as its accessible name.
            Accessible.ignored: true
        }

        Rectangle {
            visible: control.outlined && control.floated && control.label !== ""
            x: labelText.x - 4
            y: labelText.y
            width: labelText.implicitWidth + 8
            height: labelText.implicitHeight
            color: control.labelBackground
        }
        AppText {
            id: labelText
            text: control.label
            x: 16
            y: !control.floated ? (control.boxHeight - implicitHeight) / 2
               : control.outlined ? -implicitHeight / 2 : 2
            font.pixelSize: control.floated ? Theme.bodySmall : Theme.bodyLarge
            color: !control.enabled ? control.faded : control.activeFocus ? Theme.primary : Theme.onSurfaceVariant
            // The field itself carries the label as its accessible name.
            Accessible.ignored: true

            Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
            Behavior on font.pixelSize { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }

        AppText {
            objectName: control.objectName + "Counter"
            visible: control.counterShown
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: control.boxHeight + 4
            text: textLimit.count(control.text).toLocaleString(Qt.locale(), "f", 0) + "/"
                  + control.limit.toLocaleString(Qt.locale(), "f", 0)
            font.pixelSize: Theme.bodySmall
            color: control.enabled ? Theme.onSurfaceVariant : control.faded
        }
    }

    // Above the text, not in the background: the background lies under the
    // field, so a button there would never get a press.
    Item {
        id: trailingSlot
        x: control.width - width - 4
        y: (control.boxHeight - height) / 2
        width: 48
        height: 48
    }
}
