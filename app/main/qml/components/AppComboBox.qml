// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A drop-down without a label: an outlined box showing the chosen item, and a
// menu of the items below it. `model` is a list of {text, value}.
import QtQuick
import Velmora
import QtQuick.Templates as T

T.ComboBox {
    id: control

    textRole: "text"
    valueRole: "value"
    implicitWidth: 280
    implicitHeight: 56
    leftPadding: 16
    rightPadding: 48
    focusPolicy: Qt.StrongFocus

    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyLarge

    Accessible.role: Accessible.ComboBox
    Accessible.name: displayText

    contentItem: Text {
        text: control.displayText
        font: control.font
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: control.enabled ? Theme.onSurface
                               : Theme.disabledContent
    }

    indicator: Text {
        x: control.width - width - 12
        y: (control.height - height) / 2
        text: Icons.arrowDropDown
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        color: control.enabled ? Theme.onSurfaceVariant
                               : Theme.disabledContent
    }

    background: Rectangle {
        radius: Theme.cornerSmall
        color: "transparent"
        border.width: control.activeFocus ? 2 : 1
        border.color: !control.enabled ? Theme.disabledContainer
                      : control.activeFocus ? Theme.primary : Theme.outline
    }

    delegate: T.ItemDelegate {
        id: item
        required property int index
        required property var modelData
        objectName: control.objectName + "Item_" + modelData.value
        width: control.width
        implicitHeight: 48
        leftPadding: 16
        highlighted: control.highlightedIndex === index
        Accessible.role: Accessible.ListItem
        Accessible.name: modelData.text
        contentItem: Text {
            text: item.modelData.text
            font: control.font
            verticalAlignment: Text.AlignVCenter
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
