// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The accounts view: the heading with the create button, then one card per
// account with its role and state, and the on/off button for accountants.
import QtQuick
import QtQuick.Layouts
import Velmora

ColumnLayout {
    id: panel

    required property CashHomeState home
    /// The scrolling area the panel stands in: the activity fetches more as it scrolls.
    property Flickable viewport: null

    spacing: 16

    Flow {
        Layout.fillWidth: true
        spacing: 12

        HeadingText {
            objectName: "accountsHeading"
            // The heading takes the row's start; the button goes to its end,
            // or to the next line when the row is too narrow for both.
            width: Math.max(implicitWidth, panel.width - createButton.width - 12)
            height: createButton.height
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.NoWrap
            text: AccountsScreenText.accounts
        }
        AppButton {
            id: createButton
            objectName: "createAccountButton"
            kind: "filled"
            iconText: Icons.personAdd
            text: AccountsScreenText.createAccount
            enabled: !panel.home.busy
            onClicked: panel.home.accounts.createAccount()
        }
    }

    // The organisation printed at the head of the sheet, when the service keeps one.
    Flow {
        objectName: "organisationActions"
        Layout.fillWidth: true
        visible: panel.home.organisation.available
        spacing: 12

        AppButton {
            objectName: "organisationButton"
            kind: "outlined"
            iconText: Icons.edit
            text: OrganisationScreenText.editOrganisation
            enabled: !panel.home.busy
            onClicked: panel.home.organisation.edit()
        }
    }

    // Closing the book and opening it again, when the service keeps closes.
    Flow {
        objectName: "closingActions"
        Layout.fillWidth: true
        visible: panel.home.closing.available
        spacing: 12

        AppButton {
            objectName: "closeBookButton"
            kind: "outlined"
            iconText: Icons.lock
            text: ClosingScreenText.closeBook
            enabled: !panel.home.busy
            onClicked: panel.home.closing.closeBook()
        }
        AppButton {
            objectName: "reopenBookButton"
            kind: "outlined"
            iconText: Icons.lockOpen
            text: ClosingScreenText.reopenBook
            visible: panel.home.closing.closed
            enabled: !panel.home.busy
            onClicked: panel.home.closing.reopenBook()
        }
    }

    NoteText {
        objectName: "noAccountsText"
        Layout.fillWidth: true
        visible: panel.home.accounts.accountCount === 0
        text: AccountsScreenText.noAccounts
        font.pixelSize: Theme.bodyLarge
    }

    Repeater {
        model: panel.home.accounts.cards

        Card {
            id: card
            required property string username
            required property string details
            required property bool switchShown
            required property string switchLabel
            required property bool resetShown
            required property int index
            objectName: "accountCard_" + index
            Layout.fillWidth: true
            implicitWidth: panel.width
            implicitHeight: Math.max(lines.implicitHeight, switchButton.visible ? switchButton.implicitHeight : 0,
                                     resetButton.visible ? resetButton.implicitHeight : 0)
                            + 2 * padding
            padding: 16

            Column {
                id: lines
                anchors.left: parent.left
                anchors.right: resetButton.visible ? resetButton.left
                                                   : switchButton.visible ? switchButton.left : parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                DataText {
                    objectName: "accountName_" + card.index
                    width: parent.width
                    oneLine: true
                    text: card.username
                    font.pixelSize: Theme.titleMedium
                    font.weight: Font.Medium
                }
                DataText {
                    objectName: "accountDetails_" + card.index
                    width: parent.width
                    oneLine: true
                    text: card.details
                    color: Theme.onSurfaceVariant
                }
            }
            // The card's icon row, before the switch.
            IconButton {
                id: resetButton
                objectName: "accountReset_" + card.index
                anchors.right: switchButton.visible ? switchButton.left : parent.right
                anchors.rightMargin: switchButton.visible ? 8 : 0
                anchors.verticalCenter: parent.verticalCenter
                visible: card.resetShown
                iconText: Icons.lockReset
                toolTipText: AccountsScreenText.resetPassword
                enabled: !panel.home.busy
                onClicked: panel.home.accounts.resetPassword(card.index)
            }
            AppButton {
                id: switchButton
                objectName: "accountSwitch_" + card.index
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: card.switchShown
                kind: "outlined"
                text: card.switchLabel
                enabled: !panel.home.busy
                onClicked: panel.home.accounts.switchAccount(card.index)
            }
        }
    }

    // The heads of account and their budgets, under the accounts.
    HeadSection {
        objectName: "headSection"
        Layout.fillWidth: true
        home: panel.home
    }

    // The book's trail, under the accounts it concerns.
    ActivitySection {
        objectName: "activitySection"
        Layout.fillWidth: true
        home: panel.home
        viewport: panel.viewport
    }
}
