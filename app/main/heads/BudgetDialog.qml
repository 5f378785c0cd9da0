// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The budget dialog: one head's budget for one fiscal year, the red error
// line and the two buttons. Draws its BudgetDialogState.
import QtQuick
import QtQuick.Layouts
import Velmora

AppDialog {
    id: dialog

    required property BudgetDialogState dialogState

    objectName: "budgetDialog"
    title: dialogState.dialogTitle
    width: Math.min(parent ? parent.width - 48 : 468, 468)
    onOpened: amountField.forceActiveFocus()

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        DataText {
            objectName: "budgetText"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: dialog.dialogState.message
            color: Theme.onSurfaceVariant
        }
        AppField {
            id: amountField
            objectName: "budgetAmountField"
            Layout.fillWidth: true
            label: HeadsScreenText.budgetAmount
            labelBackground: Theme.surfaceContainerHigh
            enabled: !dialog.dialogState.busy
            text: dialog.dialogState.amountInput
            onTextEdited: dialog.dialogState.amountInput = text
        }
        ErrorText {
            objectName: "budgetAmountError"
            underField: true
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: -8
            text: dialog.dialogState.amountError
        }
        ErrorText {
            objectName: "budgetDialogError"
            Layout.fillWidth: true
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
                objectName: "budgetDialogBack"
                kind: "text"
                text: ScreenText.back
                enabled: !dialog.dialogState.busy
                onClicked: dialog.closeWith(false)
            }
            AppButton {
                objectName: "budgetDialogSave"
                kind: "filled"
                text: HeadsScreenText.save
                enabled: !dialog.dialogState.busy
                onClicked: dialog.dialogState.save()
            }
        }
    }
}
