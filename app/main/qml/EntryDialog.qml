// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The entry dialog: kind, day, description, amount and notes of a new or an
// existing entry. Its EntryDialogState holds everything and does the saving;
// the dialog closes with true only after a successful save.
import QtQuick
import QtQuick.Layouts
import Velmora

AppDialog {
    id: dialog

    required property EntryDialogState state

    objectName: "entryDialogPopup"
    title: state.dialogTitle
    width: Math.min(parent ? parent.width - 48 : 508, 508)
    onOpened: titleField.forceActiveFocus()

    Connections {
        target: dialog.state
        function onCloseRequested(result) { dialog.closeWith(result) }
    }

    contentItem: Flickable {
        id: scroller
        // The dialog's visible body: what tests and tools find on screen.
        objectName: "entryDialog"
        readonly property string title: dialog.title
        readonly property EntryDialogState state: dialog.state
        implicitHeight: Math.min(form.implicitHeight, dialog.parent ? dialog.parent.height - 200 : form.implicitHeight)
        contentHeight: form.implicitHeight
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form
            width: scroller.width
            spacing: 12

            AppDropDown {
                objectName: "kindField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: "ধরন"
                labelBackground: Theme.surfaceContainerHigh
                model: dialog.state.kindOptions
                value: dialog.state.kind
                enabled: dialog.state.kindEnabled
                onChosen: (value) => dialog.state.kind = value
            }
            AppButton {
                objectName: "dayButton"
                Layout.fillWidth: true
                kind: "text"
                iconText: Icons.calendarToday
                text: dialog.state.dayText
                enabled: !dialog.state.busy
                onClicked: datePicker.openAt(dialog.state.day)
            }
            AppField {
                id: titleField
                objectName: "titleField"
                Layout.fillWidth: true
                label: "বিবরণ"
                labelBackground: Theme.surfaceContainerHigh
                limit: dialog.state.titleLimit
                showCounter: true
                enabled: !dialog.state.busy
                text: dialog.state.titleInput
                onTextEdited: dialog.state.titleInput = text
            }
            ErrorText {
                objectName: "titleError"
                underField: true
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.topMargin: -8
                text: dialog.state.titleError
            }
            AppField {
                objectName: "amountField"
                Layout.fillWidth: true
                label: "পরিমাণ (৳)"
                labelBackground: Theme.surfaceContainerHigh
                enabled: !dialog.state.busy
                text: dialog.state.amountInput
                onTextEdited: dialog.state.amountInput = text
            }
            ErrorText {
                objectName: "amountError"
                underField: true
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.topMargin: -8
                text: dialog.state.amountError
            }
            AppTextArea {
                objectName: "notesField"
                Layout.fillWidth: true
                label: "অতিরিক্ত বিবরণ (ঐচ্ছিক)"
                labelBackground: Theme.surfaceContainerHigh
                maximumLength: dialog.state.notesLimit
                enabled: !dialog.state.busy
                text: dialog.state.notesInput
                onTextChanged: dialog.state.notesInput = text
            }
            NoteText {
                objectName: "expenseNote"
                Layout.fillWidth: true
                text: "খরচ হিসাবে যুক্ত হবে। পরিবর্তন করলে আবার অনুমোদন লাগবে।"
            }
            ErrorText {
                objectName: "saveError"
                Layout.fillWidth: true
                text: dialog.state.error
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 8
                spacing: 8
                AppButton {
                    objectName: "backButton"
                    kind: "text"
                    text: "ফিরে যান"
                    enabled: !dialog.state.busy
                    onClicked: dialog.closeWith(false)
                }
                AppButton {
                    objectName: "saveButton"
                    kind: "filled"
                    text: dialog.state.saveLabel
                    enabled: !dialog.state.busy
                    onClicked: dialog.state.save()
                }
            }
        }
    }

    DatePicker {
        id: datePicker
        objectName: "entryDatePicker"
        onPicked: dialog.state.setDay(state.selected)
    }
}
