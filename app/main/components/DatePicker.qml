// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The modal calendar date picker: Bengali month and weekday names and digits,
// only days in [first, last] can be chosen. Arrow keys move the day, Page Up
// and Page Down the month, Enter picks, Escape cancels.
import QtQuick
import QtQuick.Layouts
import Velmora

AppDialog {
    id: picker

    readonly property DatePickerState state: pickerState
    /// The chosen day, once the picker closed with "ঠিক আছে" or Enter.
    signal picked()

    function openAt(initial) {
        pickerState.open(initial)
        open()
    }
    /// Opens on `initial` with `first` to today to choose from.
    function openFrom(initial, first) {
        pickerState.openFrom(initial, first)
        open()
    }
    /// Opens on `initial` with `first` to `last` to choose from.
    function openWithin(initial, first, last) {
        pickerState.openWithin(initial, first, last)
        open()
    }

    width: 360
    padding: 16
    onFinished: (result) => { if (result) picked() }
    onOpened: grid.forceActiveFocus()

    DatePickerState { id: pickerState }

    ColumnLayout {
        width: parent.width
        spacing: 8

        CaptionText {
            text: ScreenText.chooseDay
            wrapMode: Text.NoWrap
            font.pixelSize: Theme.labelLarge
            color: Theme.onSurfaceVariant
        }
        DataText {
            objectName: "datePickerSelected"
            Layout.fillWidth: true
            text: pickerState.selectedText
            font.pixelSize: Theme.titleLarge
        }

        RowLayout {
            Layout.fillWidth: true
            IconButton {
                objectName: "datePickerPrevious"
                iconText: Icons.chevronLeft
                toolTipText: ScreenText.previousMonth
                enabled: pickerState.previousMonthEnabled
                onClicked: pickerState.moveMonths(-1)
            }
            HeadingText {
                objectName: "datePickerMonth"
                Layout.fillWidth: true
                wrapMode: Text.NoWrap
                horizontalAlignment: Text.AlignHCenter
                text: pickerState.monthTitle
                font.pixelSize: Theme.titleMedium
            }
            IconButton {
                objectName: "datePickerNext"
                iconText: Icons.chevronRight
                toolTipText: ScreenText.nextMonth
                enabled: pickerState.nextMonthEnabled
                onClicked: pickerState.moveMonths(1)
            }
        }

        Grid {
            id: grid
            objectName: "datePickerGrid"
            Layout.alignment: Qt.AlignHCenter
            columns: 7
            focus: true
            activeFocusOnTab: true

            Accessible.role: Accessible.Table
            Accessible.name: pickerState.selectedText

            Keys.onPressed: (event) => {
                switch (event.key) {
                case Qt.Key_Left: pickerState.moveDays(-1); break
                case Qt.Key_Right: pickerState.moveDays(1); break
                case Qt.Key_Up: pickerState.moveDays(-7); break
                case Qt.Key_Down: pickerState.moveDays(7); break
                case Qt.Key_PageUp: pickerState.moveMonths(-1); break
                case Qt.Key_PageDown: pickerState.moveMonths(1); break
                case Qt.Key_Return:
                case Qt.Key_Enter:
                case Qt.Key_Space: picker.closeWith(true); break
                default: return
                }
                event.accepted = true
            }

            Repeater {
                model: pickerState.weekdayNames
                CaptionText {
                    required property string modelData
                    width: 44
                    height: 32
                    wrapMode: Text.NoWrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: modelData
                }
            }
            Repeater {
                model: pickerState.cells
                Rectangle {
                    required property var modelData
                    required property int index
                    objectName: "datePickerDay_" + index
                    width: 44
                    height: 40
                    radius: 20
                    color: modelData.selected ? Theme.primary : "transparent"
                    border.width: modelData.today && !modelData.selected ? 1 : 0
                    border.color: Theme.primary
                    AppText {
                        anchors.centerIn: parent
                        text: parent.modelData.text
                        color: parent.modelData.selected ? Theme.onPrimary
                             : parent.modelData.enabled ? Theme.onSurface
                             : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: parent.modelData.enabled
                        // The focus first: choosing a day makes the cells anew,
                        // this one with them.
                        onClicked: {
                            const date = parent.modelData.date
                            grid.forceActiveFocus()
                            pickerState.select(date)
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            AppButton {
                objectName: "datePickerCancel"
                kind: "text"
                text: ScreenText.cancel
                onClicked: picker.closeWith(false)
            }
            AppButton {
                objectName: "datePickerOk"
                kind: "text"
                text: ScreenText.ok
                onClicked: picker.closeWith(true)
            }
        }
    }
}
