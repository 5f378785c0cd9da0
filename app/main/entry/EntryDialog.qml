// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The entry dialog: kind, day, description, amount and notes of a new or an
// existing entry. Its EntryDialogState holds everything and does the saving;
// the dialog closes with true only after a successful save.
import QtQuick
import QtQuick.Layouts
import Velmora
import QtQuick.Templates as T

AppDialog {
    id: dialog

    required property EntryDialogState dialogState

    objectName: "entryDialogPopup"
    title: dialogState.dialogTitle
    width: Math.min(parent ? parent.width - 48 : 508, 508)
    onOpened: titleField.forceActiveFocus()

    contentItem: Flickable {
        id: scroller
        // The dialog's visible body: what tests and tools find on screen.
        objectName: "entryDialog"
        readonly property string title: dialog.title
        readonly property EntryDialogState dialogState: dialog.dialogState
        implicitHeight: Math.min(form.implicitHeight, dialog.parent ? dialog.parent.height - 200 : form.implicitHeight)
        contentHeight: form.implicitHeight
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        FocusInView { flickable: scroller }
        // Shows that the form goes on below when the window is low.
        T.ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: form
            width: scroller.width
            spacing: 12

            AppDropDown {
                objectName: "kindField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: EntryScreenText.kind
                labelBackground: Theme.surfaceContainerHigh
                model: dialog.dialogState.kindOptions
                value: dialog.dialogState.kind
                enabled: dialog.dialogState.kindEnabled
                onChosen: (value) => dialog.dialogState.kind = value
            }
            AppButton {
                objectName: "dayButton"
                Layout.fillWidth: true
                kind: "text"
                iconText: Icons.calendarToday
                text: dialog.dialogState.dayText
                enabled: !dialog.dialogState.busy
                onClicked: datePicker.openFrom(dialog.dialogState.day, dialog.dialogState.firstDay)
            }
            AppField {
                id: titleField
                objectName: "titleField"
                Layout.fillWidth: true
                label: EntryScreenText.title
                labelBackground: Theme.surfaceContainerHigh
                limit: dialog.dialogState.titleLimit
                showCounter: true
                enabled: !dialog.dialogState.busy
                text: dialog.dialogState.titleInput
                onTextEdited: dialog.dialogState.titleInput = text
            }
            ErrorText {
                objectName: "titleError"
                underField: true
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.topMargin: -8
                text: dialog.dialogState.titleError
            }
            AppField {
                objectName: "amountField"
                Layout.fillWidth: true
                label: EntryScreenText.amount
                labelBackground: Theme.surfaceContainerHigh
                enabled: !dialog.dialogState.busy
                text: dialog.dialogState.amountInput
                onTextEdited: dialog.dialogState.amountInput = text
            }
            ErrorText {
                objectName: "amountError"
                underField: true
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.topMargin: -8
                text: dialog.dialogState.amountError
            }
            AppTextArea {
                objectName: "notesField"
                Layout.fillWidth: true
                label: EntryScreenText.notes
                labelBackground: Theme.surfaceContainerHigh
                maximumLength: dialog.dialogState.notesLimit
                enabled: !dialog.dialogState.busy
                text: dialog.dialogState.notesInput
                onTextChanged: dialog.dialogState.notesInput = text
            }
            // After the entry's own fields; only with a service that keeps heads.
            AppDropDown {
                objectName: "headField"
                Layout.fillWidth: true
                visible: dialog.dialogState.headShown
                label: HeadsScreenText.head
                labelBackground: Theme.surfaceContainerHigh
                model: dialog.dialogState.headOptions
                value: dialog.dialogState.head
                enabled: !dialog.dialogState.busy
                onChosen: (value) => dialog.dialogState.head = value
            }
            NoteText {
                objectName: "expenseNote"
                Layout.fillWidth: true
                text: EntryScreenText.expenseNeedsApproval
            }
            ErrorText {
                objectName: "saveError"
                Layout.fillWidth: true
                text: dialog.dialogState.error
            }
        }
    }

    // Below the form, which scrolls in a low window: the buttons stay in reach.
    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        implicitWidth: buttons.implicitWidth + 48
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            AppButton {
                objectName: "backButton"
                kind: "text"
                text: ScreenText.back
                enabled: !dialog.dialogState.busy
                onClicked: dialog.closeWith(false)
            }
            AppButton {
                objectName: "saveButton"
                kind: "filled"
                text: dialog.dialogState.saveLabel
                enabled: !dialog.dialogState.busy
                onClicked: dialog.dialogState.save()
            }
        }
    }

    DatePicker {
        id: datePicker
        objectName: "entryDatePicker"
        onPicked: dialog.dialogState.setDay(state.selected)
    }
}
