// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The password change panel: title, note, the three password fields, the error
// line and the button. Its state is made anew each time the panel comes on
// screen, so the fields start empty; the home controller hands it the client.
import QtQuick
import QtQuick.Layouts
import Velmora

Card {
    id: panel

    required property CashHomeState home
    readonly property alias title: titleText.text

    implicitHeight: column.implicitHeight + 2 * padding

    PasswordPanelState {
        id: panelState
        objectName: "passwordPanelState"
        forced: panel.home.session.forcedChange
        Component.onCompleted: panel.home.session.passwordPanel(panelState)
    }

    ColumnLayout {
        id: column
        width: panel.width - 2 * panel.padding
        spacing: 16

        HeadingText {
            id: titleText
            objectName: "passwordPanelTitle"
            Layout.fillWidth: true
            text: panelState.title
        }
        NoteText {
            objectName: "passwordPanelNote"
            Layout.fillWidth: true
            Layout.topMargin: -8
            text: SessionScreenText.passwordChangeNote
        }
        PasswordField {
            objectName: "currentPasswordField"
            Layout.fillWidth: true
            label: SessionScreenText.currentPassword
            outlined: false
            enabled: !panelState.busy
            text: panelState.currentInput
            onTextEdited: panelState.currentInput = text
            // Typing goes straight into the first field when the panel appears.
            Component.onCompleted: forceActiveFocus()
        }
        PasswordField {
            objectName: "newPasswordField"
            Layout.fillWidth: true
            label: SessionScreenText.newPassword
            outlined: false
            enabled: !panelState.busy
            text: panelState.newInput
            onTextEdited: panelState.newInput = text
        }
        PasswordField {
            objectName: "repeatPasswordField"
            Layout.fillWidth: true
            label: SessionScreenText.newPasswordAgain
            outlined: false
            enabled: !panelState.busy
            text: panelState.repeatInput
            onTextEdited: panelState.repeatInput = text
        }
        ErrorText {
            objectName: "passwordPanelError"
            Layout.fillWidth: true
            visible: panelState.errorShown
            text: panelState.error
        }
        AppButton {
            objectName: "changePasswordButton"
            Layout.fillWidth: true
            Layout.topMargin: 8
            kind: "filled"
            text: SessionScreenText.changePassword
            enabled: !panelState.busy
            onClicked: panelState.save()
        }
    }
}
