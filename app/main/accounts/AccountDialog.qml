// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The account dialog: role, user name and temporary password of a new account,
// the red error line and the two buttons. Draws its AccountDialogState, which
// the home controller made when it opened the dialog.
import QtQuick
import QtQuick.Layouts
import Velmora

AppDialog {
    id: dialog

    required property AccountDialogState dialogState

    objectName: "accountDialog"
    title: AccountsScreenText.createAccount
    width: 420 + leftPadding + rightPadding
    // Typing goes straight into the user name when the dialog opens.
    onOpened: usernameField.forceActiveFocus()

    ColumnLayout {
        width: 420
        spacing: 16

        AppDropDown {
            id: roleBox
            objectName: "roleBox"
            Layout.fillWidth: true
            Layout.topMargin: 8
            model: dialog.dialogState.roleOptions
            value: dialog.dialogState.role
            enabled: !dialog.dialogState.busy
            onChosen: (value) => dialog.dialogState.role = value
        }
        // Stays enabled while saving; what is typed then is not sent.
        AppField {
            id: usernameField
            objectName: "newUsernameField"
            Layout.fillWidth: true
            label: AccountsScreenText.accountUserName
            outlined: false
            text: dialog.dialogState.usernameInput
            onTextEdited: dialog.dialogState.usernameInput = text
        }
        PasswordField {
            objectName: "temporaryPasswordField"
            Layout.fillWidth: true
            label: AccountsScreenText.temporaryPassword
            outlined: false
            enabled: !dialog.dialogState.busy
            text: dialog.dialogState.passwordInput
            onTextEdited: dialog.dialogState.passwordInput = text
        }
        ErrorText {
            objectName: "accountDialogError"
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
                objectName: "accountDialogBack"
                kind: "text"
                text: ScreenText.back
                enabled: !dialog.dialogState.busy
                onClicked: dialog.closeWith(false)
            }
            AppButton {
                objectName: "accountDialogCreate"
                kind: "filled"
                text: AccountsScreenText.create
                enabled: !dialog.dialogState.busy
                onClicked: dialog.dialogState.save()
            }
        }
    }
}
