// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// One group of the ledger (income or expense): a tinted header with the title
// and the group's total, then one entry card per entry, or the empty text.
// The cards come from a WindowedEntryList, which makes only the cards the
// page's viewport shows.
import QtQuick
import Velmora

Card {
    id: group

    required property string title
    required property string totalText
    required property EntryListModel entries
    required property EntryActions actions
    /// The page that scrolls this group; without one every card is made.
    property Flickable viewport: null

    padding: 0
    implicitHeight: header.height + (entries.count > 0 ? body.height : emptyText.implicitHeight + 32)
    clip: true

    onYChanged: body.sync()

    Rectangle {
        id: header
        objectName: "groupHeader"
        width: parent.width
        height: 52
        radius: Theme.cornerMedium
        color: Theme.secondaryContainer

        // Square lower corners: the header sits on the cards below it.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
        HeadingText {
            objectName: "groupTitle"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: groupTotal.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: group.title
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font.pixelSize: Theme.titleMedium
            color: Theme.onSecondaryContainer
        }
        DataText {
            id: groupTotal
            objectName: "groupTotal"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            oneLine: true
            elide: Text.ElideNone
            text: group.totalText
            font.pixelSize: Theme.titleMedium
            font.bold: true
            color: Theme.onSecondaryContainer
        }
    }

    NoteText {
        id: emptyText
        objectName: "groupEmpty"
        visible: group.entries.count === 0
        x: 16
        y: header.height + 16
        width: parent.width - 32
        text: LedgerScreenText.noEntriesToShow
    }

    WindowedEntryList {
        id: body
        y: header.height
        entries: group.entries
        actions: group.actions
        viewport: group.viewport
        listName: "groupList"
    }
}
