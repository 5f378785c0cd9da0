// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The organisation dialog: the name and address printed at the head of the
// sheet, the red error line and the two buttons. Draws its
// OrganisationDialogState.
import QtQuick
import QtQuick.Layouts
import Velmora

AppDialog {
    id: dialog

    required property OrganisationDialogState dialogState

    objectName: "organisationDialog"
    title: OrganisationScreenText.dialogTitle
    width: Math.min(parent ? parent.width - 48 : 520, 520)
    onOpened: nameField.forceActiveFocus()

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        AppField {
            id: nameField
            objectName: "organisationNameField"
            Layout.fillWidth: true
            Layout.topMargin: 8
            label: OrganisationScreenText.name
            labelBackground: Theme.surfaceContainerHigh
            limit: dialog.dialogState.nameLimit
            showCounter: true
            enabled: !dialog.dialogState.busy
            text: dialog.dialogState.nameInput
            onTextEdited: dialog.dialogState.nameInput = text
        }
        ErrorText {
            objectName: "organisationNameError"
            underField: true
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: -8
            text: dialog.dialogState.nameError
        }
        AppTextArea {
            objectName: "organisationAddressField"
            Layout.fillWidth: true
            label: OrganisationScreenText.address
            labelBackground: Theme.surfaceContainerHigh
            maximumLength: dialog.dialogState.addressLimit
            enabled: !dialog.dialogState.busy
            text: dialog.dialogState.addressInput
            onTextChanged: dialog.dialogState.addressInput = text
        }
        ErrorText {
            objectName: "organisationAddressError"
            underField: true
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: -8
            text: dialog.dialogState.addressError
        }
        NoteText {
            Layout.fillWidth: true
            text: OrganisationScreenText.note
        }
        ErrorText {
            objectName: "organisationDialogError"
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
                objectName: "organisationDialogBack"
                kind: "text"
                text: ScreenText.back
                enabled: !dialog.dialogState.busy
                onClicked: dialog.closeWith(false)
            }
            AppButton {
                objectName: "organisationDialogSave"
                kind: "filled"
                text: OrganisationScreenText.save
                enabled: !dialog.dialogState.busy
                onClicked: dialog.dialogState.save()
            }
        }
    }
}
