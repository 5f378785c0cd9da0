// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The head dialog: a new or an existing head's name, kind and order, the red
// error line and the two buttons. Draws its HeadDialogState.
import QtQuick
import QtQuick.Layouts
import Velmora

AppDialog {
    id: dialog

    required property HeadDialogState dialogState

    objectName: "headDialog"
    title: dialogState.dialogTitle
    width: Math.min(parent ? parent.width - 48 : 468, 468)
    onOpened: nameField.forceActiveFocus()

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        AppField {
            id: nameField
            objectName: "headNameField"
            Layout.fillWidth: true
            Layout.topMargin: 8
            label: HeadsScreenText.headName
            labelBackground: Theme.surfaceContainerHigh
            limit: dialog.dialogState.nameLimit
            showCounter: true
            enabled: !dialog.dialogState.busy
            text: dialog.dialogState.nameInput
            onTextEdited: dialog.dialogState.nameInput = text
        }
        ErrorText {
            objectName: "headNameError"
            underField: true
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: -8
            text: dialog.dialogState.nameError
        }
        AppDropDown {
            objectName: "headKindField"
            Layout.fillWidth: true
            label: HeadsScreenText.headKind
            labelBackground: Theme.surfaceContainerHigh
            model: dialog.dialogState.kindOptions
            value: dialog.dialogState.kind
            enabled: !dialog.dialogState.busy
            onChosen: (value) => dialog.dialogState.kind = value
        }
        AppField {
            objectName: "headOrderField"
            Layout.fillWidth: true
            label: HeadsScreenText.headOrder
            labelBackground: Theme.surfaceContainerHigh
            enabled: !dialog.dialogState.busy
            text: dialog.dialogState.orderInput
            onTextEdited: dialog.dialogState.orderInput = text
        }
        ErrorText {
            objectName: "headOrderError"
            underField: true
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: -8
            text: dialog.dialogState.orderError
        }
        ErrorText {
            objectName: "headDialogError"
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
                objectName: "headDialogBack"
                kind: "text"
                text: ScreenText.back
                enabled: !dialog.dialogState.busy
                onClicked: dialog.closeWith(false)
            }
            AppButton {
                objectName: "headDialogSave"
                kind: "filled"
                text: HeadsScreenText.save
                enabled: !dialog.dialogState.busy
                onClicked: dialog.dialogState.save()
            }
        }
    }
}
