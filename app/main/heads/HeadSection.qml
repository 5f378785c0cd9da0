// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The heads' administration on the accounts view, under the accounts: closed
// until opened, then the fiscal year, the create button and one card a head
// with its kind, order, state and budget, and its edit, budget and switch
// buttons. Shown only when the service keeps heads.
import QtQuick
import QtQuick.Layouts
import Velmora

ColumnLayout {
    id: section

    required property CashHomeState home
    readonly property HeadPanelState panel: home.headPanel

    visible: home.heads.available
    spacing: 12

    AppButton {
        objectName: "headsToggle"
        kind: "text"
        iconText: section.panel.expanded ? Icons.expandLess : Icons.expandMore
        text: HeadsScreenText.headsAndBudgets
        labelWeight: Font.Medium
        enabled: !section.home.busy
        Accessible.checkable: true
        Accessible.checked: section.panel.expanded
        onClicked: section.panel.toggle()
    }

    Flow {
        Layout.fillWidth: true
        visible: section.panel.expanded
        spacing: 12

        AppDropDown {
            objectName: "fiscalYearBox"
            width: 240
            label: HeadsScreenText.fiscalYear
            model: section.panel.fiscalYearOptions
            value: section.panel.fiscalYear
            enabled: !section.home.busy
            onChosen: (value) => section.panel.chooseFiscalYear(value)
        }
        AppButton {
            objectName: "createHeadButton"
            kind: "filled"
            iconText: Icons.add
            text: HeadsScreenText.createHead
            enabled: !section.home.busy
            onClicked: section.panel.createHead()
        }
    }

    NoteText {
        objectName: "noHeadsText"
        Layout.fillWidth: true
        visible: section.panel.expanded && section.panel.headCount === 0
        text: HeadsScreenText.noHeads
        font.pixelSize: Theme.bodyLarge
    }

    Repeater {
        model: section.panel.expanded ? section.panel.cards : null

        Card {
            id: card
            required property string name
            required property string details
            required property string budgetText
            required property string switchLabel
            required property int index
            objectName: "headCard_" + index
            Layout.fillWidth: true
            implicitWidth: section.width
            implicitHeight: Math.max(lines.implicitHeight, switchButton.implicitHeight) + 2 * padding
            padding: 16

            Column {
                id: lines
                anchors.left: parent.left
                anchors.right: editButton.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                DataText {
                    objectName: "headName_" + card.index
                    width: parent.width
                    oneLine: true
                    text: card.name
                    font.pixelSize: Theme.titleMedium
                    font.weight: Font.Medium
                }
                DataText {
                    objectName: "headDetails_" + card.index
                    width: parent.width
                    oneLine: true
                    text: card.details
                    color: Theme.onSurfaceVariant
                }
                DataText {
                    objectName: "headBudget_" + card.index
                    width: parent.width
                    oneLine: true
                    text: card.budgetText
                    color: Theme.onSurfaceVariant
                }
            }
            IconButton {
                id: editButton
                objectName: "headEdit_" + card.index
                anchors.right: budgetButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                iconText: Icons.edit
                toolTipText: HeadsScreenText.editHead
                enabled: !section.home.busy
                onClicked: section.panel.editHead(card.index)
            }
            IconButton {
                id: budgetButton
                objectName: "headBudgetButton_" + card.index
                anchors.right: switchButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                iconText: Icons.accountBalanceWallet
                toolTipText: HeadsScreenText.setBudget
                enabled: !section.home.busy
                onClicked: section.panel.setBudget(card.index)
            }
            AppButton {
                id: switchButton
                objectName: "headSwitch_" + card.index
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                kind: "outlined"
                text: card.switchLabel
                enabled: !section.home.busy
                onClicked: section.panel.switchHead(card.index)
            }
        }
    }
}
