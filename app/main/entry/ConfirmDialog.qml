// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The question asked before an entry is deleted, approved or rejected: its
// title, its line or the reason field, "ফিরে যান" and the confirming button.
// Draws its ConfirmDialogState, which the home controller made for one question.
import QtQuick
import QtQuick.Layouts
import Velmora

AppDialog {
    id: dialog

    required property ConfirmDialogState dialogState

    objectName: "confirmDialog"
    title: dialogState.title
    width: Math.min(parent ? parent.width - 48 : 460, 460)
    // A reason is typed at once; otherwise the safe answer holds the focus,
    // given as by Tab so that its ring shows where the keyboard is.
    onOpened: dialogState.reasonShown ? reasonField.forceActiveFocus() : backButton.forceActiveFocus(Qt.TabFocusReason)

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 16

        DataText {
            objectName: "confirmDialogText"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: !dialog.dialogState.reasonShown
            text: dialog.dialogState.message
            color: Theme.onSurfaceVariant
        }
        AppField {
            id: reasonField
            objectName: "reasonField"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: dialog.dialogState.reasonShown
            label: EntryScreenText.reasonOptional
            labelBackground: Theme.surfaceContainerHigh
            limit: dialog.dialogState.reasonLimit
            showCounter: true
            text: dialog.dialogState.reasonInput
            onTextEdited: dialog.dialogState.reasonInput = text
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
                id: backButton
                objectName: "confirmDialogBack"
                kind: "text"
                text: ScreenText.back
                onClicked: dialog.closeWith(false)
            }
            AppButton {
                objectName: "confirmDialogConfirm"
                kind: "filled"
                text: dialog.dialogState.confirmLabel
                onClicked: dialog.closeWith(true)
            }
        }
    }
}
