// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The review view: the heading, the note, and one card with the pending and
// rejected expenses as review cards, or the text that there are none. The
// cards come from a ListView that makes only the cards the page's viewport
// shows, as the ledger's groups do.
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
        text: "খরচের অনুমোদন"
    }
    NoteText {
        objectName: "reviewNote"
        Layout.fillWidth: true
        text: "এই খরচগুলো ইতোমধ্যে জেরের হিসাবে অন্তর্ভুক্ত আছে।"
        font.pixelSize: Theme.bodyLarge
    }

    Card {
        id: card
        objectName: "reviewCard"
        Layout.fillWidth: true
        padding: 0
        implicitHeight: panel.entries.count > 0 ? body.height : emptyText.implicitHeight + 48
        clip: true

        function sync() {
            if (!panel.viewport || body.height <= 0) {
                list.y = 0
                list.height = body.height
                list.contentY = list.originY
                return
            }
            const top = body.mapToItem(panel.viewport.contentItem, 0, 0).y
            const shownHeight = Math.min(panel.viewport.height, body.height)
            const y = Math.max(0, Math.min(panel.viewport.contentY - top, body.height - shownHeight))
            list.height = shownHeight
            list.y = y
            list.contentY = list.originY + y
        }

        Connections {
            target: panel.viewport
            function onContentYChanged() { card.sync() }
            function onHeightChanged() { card.sync() }
        }
        onYChanged: sync()
        onWidthChanged: sync()

        NoteText {
            id: emptyText
            objectName: "reviewEmpty"
            visible: panel.entries.count === 0
            x: 24
            y: 24
            width: parent.width - 48
            text: "অনুমোদনের অপেক্ষায় বা বাতিল কোনো খরচ নেই।"
            font.pixelSize: Theme.bodyLarge
        }

        Item {
            id: body
            visible: panel.entries.count > 0
            width: parent.width
            height: list.contentHeight
            // Deferred: these change while the list lays itself out, and a sync
            // then would resize the list inside its own layout (a binding loop).
            onHeightChanged: Qt.callLater(card.sync)

            ListView {
                id: list
                objectName: "reviewList"
                width: parent.width
                interactive: false
                cacheBuffer: 600
                model: panel.entries
                onCountChanged: Qt.callLater(card.sync)
                onOriginYChanged: Qt.callLater(card.sync)

                delegate: Column {
                    id: row
                    required property var tile
                    required property var entry
                    required property int index
                    width: list.width

                    Rectangle {
                        visible: row.index > 0
                        width: parent.width
                        height: 1
                        color: Theme.outlineVariant
                    }
                    EntryCard {
                        width: parent.width
                        tile: row.tile
                        entry: row.entry
                        actions: panel.home.entryActions
                        review: true
                        firstInList: row.index === 0
                        lastInList: row.index === list.count - 1
                    }
                }
            }
        }
    }
}
