// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The review view: the heading, the note, and one card with the pending and
// rejected expenses as review cards, or the text that there are none. The
// cards come from a WindowedEntryList, as the ledger groups' cards do.
import QtQuick
import QtQuick.Layouts
import Velmora

ColumnLayout {
    id: panel

    required property CashHomeState home
    /// The page that scrolls the panel; without one every card is made.
    property Flickable viewport: null
    readonly property EntryListModel entries: home.review.entries

    spacing: 16

    HeadingText {
        objectName: "reviewHeading"
        Layout.fillWidth: true
        text: ReviewScreenText.review
    }
    NoteText {
        objectName: "reviewNote"
        Layout.fillWidth: true
        text: ReviewScreenText.reviewNote
        font.pixelSize: Theme.bodyLarge
    }

    Card {
        id: card
        objectName: "reviewCard"
        Layout.fillWidth: true
        padding: 0
        implicitHeight: panel.entries.count > 0 ? body.height : emptyText.implicitHeight + 48
        clip: true

        onYChanged: body.sync()

        NoteText {
            id: emptyText
            objectName: "reviewEmpty"
            visible: panel.entries.count === 0
            x: 24
            y: 24
            width: parent.width - 48
            text: ReviewScreenText.nothingToReview
            font.pixelSize: Theme.bodyLarge
        }

        WindowedEntryList {
            id: body
            entries: panel.entries
            actions: panel.home.entryActions
            viewport: panel.viewport
            review: true
            roundedTop: true
            listName: "reviewList"
        }
    }
}
