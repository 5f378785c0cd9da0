// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// An outlined drop-down, with a floating label when `label` is set. The model
// is a list of {text, value}; the shown item follows `value` (also when the
// value changes from C++), and a choice reports chosen(value).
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
    focusPolicy: Qt.StrongFocus

    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyLarge

    Accessible.role: Accessible.ComboBox
    Accessible.name: label !== "" ? label : displayText
    // The shown choice, read after the name (Qt Quick gives a drop-down no value of its own).
    Accessible.description: displayText

    onActivated: (index) => chosen(valueAt(index))

    // The drop-down carries its label and its value itself.
    contentItem: AppText {
        Accessible.ignored: true
        text: control.displayText
        verticalAlignment: Text.AlignVCenter
        font: control.font
        color: control.enabled ? Theme.onSurface : control.faded
        elide: Text.ElideRight
    }

    indicator: IconGlyph {
        x: control.width - width - 12
        y: (control.height - height) / 2
        text: Icons.arrowDropDown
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
            visible: control.label !== ""
            x: 12
            y: -height / 2
            width: floatingLabel.implicitWidth + 8
            height: floatingLabel.implicitHeight
            color: control.labelBackground
            AppText {
                id: floatingLabel
                x: 4
                text: control.label
                Accessible.ignored: true
                font.pixelSize: Theme.bodySmall
                color: control.enabled ? Theme.onSurfaceVariant : control.faded
            }
        }
    }

    delegate: T.ItemDelegate {
        id: item
        required property var modelData
        required property int index
        objectName: control.objectName + "Item_" + modelData.value
        width: control.width
        implicitHeight: 48
        leftPadding: 16
        highlighted: control.highlightedIndex === index
        Accessible.role: Accessible.ListItem
        Accessible.name: modelData.text
        contentItem: AppText {
            Accessible.ignored: true
            text: item.modelData.text
            verticalAlignment: Text.AlignVCenter
            font: control.font
            color: Theme.onSurface
        }
        background: Rectangle {
            color: item.highlighted || item.hovered ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.08)
                                                    : "transparent"
        }
    }

    popup: T.Popup {
        y: control.height + 2
        width: control.width
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        topPadding: 8
        bottomPadding: 8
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
