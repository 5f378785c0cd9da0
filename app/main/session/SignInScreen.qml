// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The sign-in screen: one card centred in the window that shows and edits the
// controller's inputs and reads its busy flag. Scrolls when the window is short.
import QtQuick
import Velmora
import QtQuick.Layouts
import QtQuick.Templates as T

Flickable {
    id: scroller

    required property CashHomeState home

    contentWidth: width
    contentHeight: Math.max(height, card.height + 48)
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    T.ScrollBar.vertical: AppScrollBar {}
    FocusInView { flickable: scroller }

    Card {
        id: card
        objectName: "signInCard"
        width: Math.min(430, scroller.width - 32)
        height: column.implicitHeight + 2 * padding
        x: (scroller.width - width) / 2
        y: Math.max(24, (scroller.height - height) / 2)

        ColumnLayout {
            id: column
            width: card.width - 2 * card.padding
            spacing: 16

            HeadingText {
                objectName: "welcomeText"
                Layout.fillWidth: true
                text: SessionScreenText.welcome
                font.pixelSize: Theme.headlineSmall + 4
            }
            NoteText {
                objectName: "taglineText"
                Layout.fillWidth: true
                Layout.topMargin: -8
                text: SessionScreenText.tagline
                font.pixelSize: Theme.bodyLarge
            }
            AppField {
                objectName: "usernameField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: SessionScreenText.userName
                outlined: true
                labelBackground: card.color
                enabled: !scroller.home.busy
                text: scroller.home.session.usernameInput
                onTextEdited: scroller.home.session.usernameInput = text
                // Typing goes straight into the user name when the screen appears.
                Component.onCompleted: forceActiveFocus()
            }
            PasswordField {
                objectName: "passwordField"
                Layout.fillWidth: true
                label: SessionScreenText.password
                outlined: true
                labelBackground: card.color
                enabled: !scroller.home.busy
                text: scroller.home.session.passwordInput
                onTextEdited: scroller.home.session.passwordInput = text
                submitAction: function () { scroller.home.session.login() }
            }
            AppButton {
                objectName: "signInButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                kind: "filled"
                text: scroller.home.session.signInLabel
                enabled: !scroller.home.busy
                onClicked: scroller.home.session.login()
            }
        }
    }
}
