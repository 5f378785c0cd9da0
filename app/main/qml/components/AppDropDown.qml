// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// An outlined drop-down with a floating label. The model is a list of
// {text, value}; the shown item follows `value`, a choice reports activated(value).
import QtQuick
import Velmora
import QtQuick.Templates as T

T.ComboBox {
    id: control

    property string label: ""
    property string value: ""
    property color labelBackground: Theme.surface
    signal chosen(string value)

    readonly property color faded: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)

    implicitWidth: 280
    implicitHeight: 56
    textRole: "text"
    valueRole: "value"
    // Depends on count too: the items may arrive after the value.
    currentIndex: count > 0 ? indexOfValue(value) : -1
    leftPadding: 16
    rightPadding: 48

    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyLarge

    Accessible.role: Accessible.ComboBox
    Accessible.name: label

    onActivated: (index) => chosen(valueAt(index))

    contentItem: Text {
        text: control.displayText
        verticalAlignment: Text.AlignVCenter
        font: control.font
        color: control.enabled ? Theme.onSurface : control.faded
        elide: Text.ElideRight
    }

    indicator: Text {
        x: control.width - width - 12
        y: (control.height - height) / 2
        text: Icons.arrowDropDown
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        color: control.enabled ? Theme.onSurfaceVariant : control.faded
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: Theme.cornerSmall
            color: "transparent"
            border.width: control.activeFocus ? 2 : 1
            border.color: !control.enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)
                          : control.activeFocus ? Theme.primary : Theme.outline
        }
        Rectangle {
            x: 12
            y: -height / 2
            width: floatingLabel.implicitWidth + 8
            height: floatingLabel.implicitHeight
            color: control.labelBackground
            Text {
                id: floatingLabel
                x: 4
                text: control.label
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySmall
                color: control.enabled ? Theme.onSurfaceVariant : control.faded
            }
        }
    }

    delegate: T.ItemDelegate {
        required property var modelData
        required property int index
        width: control.width
        implicitHeight: 48
        leftPadding: 16
        highlighted: control.highlightedIndex === index
        contentItem: Text {
            text: parent.modelData.text
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLarge
            color: Theme.onSurface
        }
        background: Rectangle {
            color: parent.highlighted ? Theme.surfaceContainerHighest : "transparent"
        }
    }

    popup: T.Popup {
        y: control.height
        width: control.width
        implicitHeight: contentItem.implicitHeight
        padding: 0
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
        }
        background: Rectangle {
            radius: Theme.cornerSmall
            color: Theme.surfaceContainer
            border.width: 1
            border.color: Theme.outlineVariant
        }
    }
}
