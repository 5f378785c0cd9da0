// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A list of entry cards, as tall as all its cards, that makes only the cards
// the page's viewport shows: its ListView stays in the visible part of the list
// while the page scrolls. The ledger's groups and the review list use it; the
// card that holds it calls sync() when it moves on the page.
import QtQuick
import Velmora

Item {
    id: windowed

    required property EntryListModel entries
    required property EntryActions actions
    /// The page that scrolls this list; without one every card is made.
    property Flickable viewport: null
    /// Review cards (with the approve and reject buttons) in place of ledger cards.
    property bool review: false
    /// Whether the first card rounds its upper corners: nothing sits above the
    /// list in its card.
    property bool roundedTop: false
    /// The object name of the list view, for tests and tools.
    property string listName: ""

    visible: entries.count > 0
    width: parent.width
    height: list.contentHeight

    function sync() {
        if (!viewport || height <= 0) {
            list.y = 0
            list.height = height
            list.contentY = list.originY
            return
        }
        const top = mapToItem(viewport.contentItem, 0, 0).y
        const shownHeight = Math.min(viewport.height, height)
        const y = Math.max(0, Math.min(viewport.contentY - top, height - shownHeight))
        list.height = shownHeight
        list.y = y
        list.contentY = list.originY + y
    }

    Connections {
        target: windowed.viewport
        function onContentYChanged() { windowed.sync() }
        function onHeightChanged() { windowed.sync() }
    }
    onWidthChanged: sync()
    // Deferred: these change while the list lays itself out, and a sync
    // then would resize the list inside its own layout (a binding loop).
    onHeightChanged: Qt.callLater(windowed.sync)

    ListView {
        id: list
        objectName: windowed.listName
        width: parent.width
        interactive: false
        cacheBuffer: 600
        model: windowed.entries
        onCountChanged: Qt.callLater(windowed.sync)
        onOriginYChanged: Qt.callLater(windowed.sync)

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
                actions: windowed.actions
                review: windowed.review
                firstInList: windowed.roundedTop && row.index === 0
                lastInList: row.index === list.count - 1
            }
        }
    }
}
