// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// One entry as a block of a list: title, status chip and amount, the detail
// line, and the buttons of its mode (edit and delete in the ledger, approve and
// reject in the review list), all disabled while the controller is busy.
import QtQuick
import QtQuick.Layouts
import Velmora

Rectangle {
    id: card

    /// What the card shows (an EntryTile) and the record it acts on (an EntryRecord).
    required property var tile
    required property var entry
    required property EntryActions actions
    property bool review: false
    /// Whether the card is the top or bottom row of a rounded list: a tint
    /// then follows the list's corners there instead of covering them.
    property bool firstInList: false
    property bool lastInList: false

    readonly property bool reviewButtonsShown: review && tile.pending && actions.admin

    objectName: "entryCard"
    implicitHeight: column.implicitHeight + 24
    color: tile.rejected ? tile.tintColor : "transparent"
    radius: firstInList || lastInList ? Theme.cornerMedium : 0

    Accessible.role: Accessible.ListItem
    Accessible.name: tile.title + ", " + tile.amountText

    // Squares the tint's corners on the side that meets the next row.
    Rectangle {
        visible: card.radius > 0 && !(card.firstInList && card.lastInList)
        y: card.firstInList ? card.height - height : 0
        width: card.width
        height: card.radius
        color: card.color
    }

    ColumnLayout {
        id: column
        x: 16
        y: 12
        width: card.width - 32
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            Flow {
                // Takes the room the amount leaves; its own width (which follows
                // the title's) must not size it, or the title's width loops.
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                spacing: 8

                DataText {
                    id: title
                    objectName: "entryTitle"
                    // Its one-line width, measured apart: a wrapped text's own
                    // implicit width changes with its width and would loop.
                    width: Math.min(titleLine.implicitWidth, parent.width)
                    text: card.tile.title
                    font.pixelSize: Theme.bodyLarge
                    font.weight: Font.DemiBold

                    // The same text unwrapped and unseen, laid out as the title is.
                    DataText {
                        id: titleLine
                        visible: false
                        oneLine: true
                        elide: Text.ElideNone
                        font: title.font
                        text: title.text
                        Accessible.ignored: true
                    }
                }
                StatusChip {
                    objectName: "entryChip"
                    visible: card.tile.chipShown
                    text: card.tile.chipText
                    color: card.tile.chipColor
                }
            }
            DataText {
                objectName: "entryAmount"
                Layout.alignment: Qt.AlignTop
                oneLine: true
                elide: Text.ElideNone
                text: card.tile.amountText
                font.pixelSize: Theme.bodyLarge
                font.bold: true
                color: card.tile.rejected ? card.tile.rejectedAmountColor : Theme.onSurface
            }
        }

        DataText {
            objectName: "entryDetail"
            Layout.fillWidth: true
            text: card.tile.detail
            lineHeight: 1.3
            color: card.tile.malformed ? Theme.error : Theme.onSurfaceVariant
        }

        Row {
            // Text buttons pull back by their padding so that their icons line
            // up with the card's text; outlined buttons line up by their edge.
            Layout.leftMargin: card.review ? 0 : -12
            spacing: 4
            visible: !card.review || card.reviewButtonsShown

            // On a closed day these wait, and say why.
            ReasonButton {
                buttonName: "editButton"
                visible: !card.review
                kind: "text"
                iconText: Icons.edit
                text: EntryScreenText.edit
                available: !card.actions.busy
                reason: card.tile.closedNote
                onClicked: card.actions.editEntry(card.entry)
            }
            ReasonButton {
                buttonName: "deleteButton"
                visible: !card.review
                kind: "text"
                iconText: Icons.deleteOutline
                text: EntryScreenText.deleteEntry
                available: !card.actions.busy
                reason: card.tile.closedNote
                onClicked: card.actions.deleteEntry(card.entry)
            }
            ReasonButton {
                buttonName: "approveButton"
                visible: card.reviewButtonsShown
                kind: "outlined"
                text: EntryScreenText.approve
                available: !card.actions.busy
                reason: card.tile.reviewClosedNote
                onClicked: card.actions.decide(card.entry, true)
            }
            ReasonButton {
                buttonName: "rejectButton"
                visible: card.reviewButtonsShown
                kind: "outlined"
                text: EntryScreenText.reject
                available: !card.actions.busy
                reason: card.tile.reviewClosedNote
                onClicked: card.actions.decide(card.entry, false)
            }
            IconButton {
                objectName: "historyButton"
                iconText: Icons.history
                toolTipText: ScreenText.history
                onClicked: card.actions.showHistory(card.entry)
            }
        }
    }
}
