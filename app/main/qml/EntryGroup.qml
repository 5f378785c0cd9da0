// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// One group of the ledger (income or expense): a tinted header with the title
// and the group's total, then one entry card per entry, or the empty text.
// The cards come from a ListView that makes only the cards the page's viewport
// shows: it stays in the visible part of the group while the page scrolls.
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

    function sync() {
        if (!viewport || body.height <= 0) {
            list.y = 0
            list.height = body.height
            list.contentY = list.originY
            return
        }
        const top = body.mapToItem(viewport.contentItem, 0, 0).y
        const shownHeight = Math.min(viewport.height, body.height)
        const y = Math.max(0, Math.min(viewport.contentY - top, body.height - shownHeight))
        list.height = shownHeight
        list.y = y
        list.contentY = list.originY + y
    }

    Connections {
        target: group.viewport
        function onContentYChanged() { group.sync() }
        function onHeightChanged() { group.sync() }
    }
    onYChanged: sync()
    onWidthChanged: sync()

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
        text: "দেখানোর মতো কোনো এন্ট্রি নেই"
    }

    Item {
        id: body
        visible: group.entries.count > 0
        y: header.height
        width: parent.width
        height: list.contentHeight
        // Deferred: these change while the list lays itself out, and a sync
        // then would resize the list inside its own layout (a binding loop).
        onHeightChanged: Qt.callLater(group.sync)

        ListView {
            id: list
            objectName: "groupList"
            width: parent.width
            interactive: false
            cacheBuffer: 600
            model: group.entries
            onCountChanged: Qt.callLater(group.sync)
            onOriginYChanged: Qt.callLater(group.sync)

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
                    actions: group.actions
                    lastInList: row.index === list.count - 1
                }
            }
        }
    }
}
