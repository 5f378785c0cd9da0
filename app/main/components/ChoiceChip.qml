// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A Material 3 filter chip: outlined when not selected, tinted with a check
// mark when selected. Screen readers hear one choice of a group (a radio
// button) and whether it is the chosen one.
import QtQuick
import Velmora
import QtQuick.Templates as T

T.RadioButton {
    id: chip

    property bool selected: false

    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: 32
    leftPadding: selected ? 8 : 16
    rightPadding: 16
    focusPolicy: Qt.StrongFocus
    // The button's own checked state is what screen readers read; it follows
    // `selected`, which the controller decides, so a press that toggles it
    // hands it straight back to `selected`.
    checkable: true
    autoExclusive: false
    checked: selected
    onCheckedChanged: {
        if (checked !== selected) {
            checked = Qt.binding(() => chip.selected)
        }
    }

    // Enter and Return press a focused button as Space does: what a keyboard
    // user expects of a desktop button.
    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()

    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    // A screen reader's press or toggle chooses it, as a click does.
    Accessible.onPressAction: {
        if (chip.enabled) {
            chip.clicked()
        }
    }
    Accessible.onToggleAction: {
        if (chip.enabled) {
            chip.clicked()
        }
    }

    font.family: Theme.fontFamily
    font.pixelSize: Theme.labelLarge
    font.weight: Font.Medium

    contentItem: Row {
        spacing: 8
        IconGlyph {
            visible: chip.selected
            anchors.verticalCenter: parent.verticalCenter
            text: Icons.check
            font.pixelSize: 18
            color: Theme.onSecondaryContainer
        }
        // The chip carries its label as its accessible name.
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            font: chip.font
            color: chip.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        radius: Theme.cornerSmall * 2
        color: chip.selected ? Theme.secondaryContainer : "transparent"
        border.width: chip.selected ? 0 : 1
        border.color: Theme.outline

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.onSurfaceVariant
            opacity: chip.down ? 0.12 : chip.hovered || chip.visualFocus ? 0.08 : 0
        }
    }

    FocusRing {
        around: chip.background
        cornerRadius: Theme.cornerSmall * 2
        visible: chip.visualFocus
    }
}
