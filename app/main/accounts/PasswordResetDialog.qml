// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The password reset of one account: the question with "ফিরে যান" and the
// confirming button, then the temporary password with its copy button and
// "বন্ধ করুন". Draws its PasswordResetDialogState, which holds the password
// while the dialog is open.
import QtQuick
import QtQuick.Layouts
import Velmora

AppDialog {
    id: dialog

    required property PasswordResetDialogState dialogState
    readonly property bool passwordShown: dialogState.passwordShown

    objectName: "passwordResetDialog"
    title: dialogState.title
    width: Math.min(parent ? parent.width - 48 : 460, 460)
    // The safe answer holds the focus, as by Tab so that its ring shows; once
    // the password shows, the copy button does.
    onOpened: backButton.forceActiveFocus(Qt.TabFocusReason)
    onPasswordShownChanged: {
        if (passwordShown) {
            copyButton.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 16

        DataText {
            objectName: "passwordResetText"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: dialog.dialogState.message
            color: Theme.onSurfaceVariant
        }
        // The password on a line of its own, whole (it wraps rather than
        // being cut), and its copy button under it.
        Rectangle {
            Layout.fillWidth: true
            visible: dialog.passwordShown
            implicitHeight: passwordText.implicitHeight + 24
            radius: Theme.cornerSmall
            color: Theme.surfaceContainerHighest
            DataText {
                id: passwordText
                objectName: "temporaryPasswordText"
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
                text: dialog.dialogState.password
                font.pixelSize: Theme.titleLarge
                font.letterSpacing: 1
            }
        }
        AppButton {
            id: copyButton
            objectName: "temporaryPasswordCopy"
            Layout.alignment: Qt.AlignRight
            visible: dialog.passwordShown
            kind: "outlined"
            iconText: Icons.contentCopy
            text: dialog.dialogState.copyLabel
            onClicked: dialog.dialogState.copyPassword()
        }
        ErrorText {
            objectName: "passwordResetError"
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
                id: backButton
                objectName: "passwordResetBack"
                visible: !dialog.passwordShown
                kind: "text"
                text: ScreenText.back
                enabled: !dialog.dialogState.busy
                onClicked: dialog.closeWith(false)
            }
            AppButton {
                objectName: "passwordResetConfirm"
                visible: !dialog.passwordShown
                kind: "filled"
                text: AccountsScreenText.reset
                enabled: !dialog.dialogState.busy
                onClicked: dialog.dialogState.confirm()
            }
            AppButton {
                objectName: "passwordResetClose"
                visible: dialog.passwordShown
                kind: "filled"
                text: ScreenText.close
                onClicked: dialog.closeWith(true)
            }
        }
    }
}
