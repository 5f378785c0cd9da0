// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Closing the book through a day: what a close means, the day (the date
// picker), how many expenses up to it still wait, the red error line and the
// buttons; once closed, the seal's figures and "বন্ধ করুন". Draws its
// CloseDialogState.
import QtQuick
import QtQuick.Layouts
import Velmora

AppDialog {
    id: dialog

    required property CloseDialogState dialogState
    readonly property bool done: dialogState.done

    objectName: "closeBookDialog"
    title: dialogState.title
    width: Math.min(parent ? parent.width - 48 : 480, 480)
    onOpened: dayButton.forceActiveFocus(Qt.TabFocusReason)
    onDoneChanged: {
        if (done) {
            doneButton.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        DataText {
            objectName: "closeBookText"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: dialog.dialogState.message
            color: Theme.onSurfaceVariant
        }
        CaptionText {
            visible: !dialog.done
            text: ClosingScreenText.lastClosedDay
            font.pixelSize: Theme.labelLarge
            color: Theme.onSurfaceVariant
        }
        AppButton {
            id: dayButton
            objectName: "closeBookDay"
            visible: !dialog.done
            Layout.fillWidth: true
            kind: "outlined"
            iconText: Icons.calendarToday
            text: dialog.dialogState.dayText
            enabled: !dialog.dialogState.busy
            Accessible.name: ClosingScreenText.lastClosedDay + ": " + text
            onClicked: datePicker.openWithin(dialog.dialogState.day, dialog.dialogState.firstDay,
                                             dialog.dialogState.lastDay)
        }
        DataText {
            objectName: "closeBookPending"
            visible: !dialog.done
            Layout.fillWidth: true
            text: dialog.dialogState.pendingText
            color: dialog.dialogState.pendingCount > 0 ? Theme.error : Theme.onSurfaceVariant
        }
        // The seal, a row a figure: its name at the start, the figure at the end.
        ColumnLayout {
            objectName: "closeBookSeal"
            visible: dialog.done
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: dialog.dialogState.sealRows
                delegate: RowLayout {
                    id: sealRow
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 16
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.label + ": " + modelData.value
                    DataText {
                        objectName: "sealLabel_" + sealRow.index
                        Layout.fillWidth: true
                        text: sealRow.modelData.label
                        color: Theme.onSurfaceVariant
                        Accessible.ignored: true
                    }
                    DataText {
                        objectName: "sealValue_" + sealRow.index
                        oneLine: true
                        elide: Text.ElideNone
                        text: sealRow.modelData.value
                        font.bold: true
                        Accessible.ignored: true
                    }
                }
            }
        }
        ErrorText {
            objectName: "closeBookError"
            Layout.fillWidth: true
            visible: dialog.dialogState.errorShown
            text: dialog.dialogState.error
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        implicitWidth: buttons.implicitWidth + 48
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            AppButton {
                objectName: "closeBookBack"
                visible: !dialog.done
                kind: "text"
                text: ScreenText.back
                enabled: !dialog.dialogState.busy
                onClicked: dialog.closeWith(false)
            }
            AppButton {
                objectName: "closeBookConfirm"
                visible: !dialog.done
                kind: "filled"
                iconText: Icons.lock
                text: ClosingScreenText.closeBook
                enabled: !dialog.dialogState.busy
                onClicked: dialog.dialogState.confirm()
            }
            AppButton {
                id: doneButton
                objectName: "closeBookDone"
                visible: dialog.done
                kind: "filled"
                text: ScreenText.close
                onClicked: dialog.closeWith(true)
            }
        }
    }

    DatePicker {
        id: datePicker
        objectName: "closeBookDatePicker"
        onPicked: dialog.dialogState.setDay(state.selected)
    }
}
