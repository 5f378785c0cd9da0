// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The administrators' activity, under the accounts: shown on request
// ("কার্যকলাপ দেখুন"), then the filters by user and by action and the book's
// events newest first. The next page is fetched when the end of the list
// scrolls into the viewport, or with "আরও দেখুন".
import QtQuick
import QtQuick.Layouts
import Velmora

ColumnLayout {
    id: section

    required property CashHomeState home
    /// The scrolling area the section stands in; null when it does not scroll.
    property Flickable viewport: null

    spacing: 12

    ActivityState {
        id: activity
        home: section.home
    }

    // Whether the end of the list is in view (or nearly): then the next page is fetched.
    readonly property bool endInView: {
        if (!viewport || !endMark.visible) {
            return false
        }
        // Read so that the binding follows the scrolling and the list's growth.
        void (viewport.contentY + viewport.height + section.height)
        return endMark.mapToItem(viewport.contentItem, 0, 0).y < viewport.contentY + viewport.height + 200
    }
    // Deferred: a fetch that starts changes the end mark's visibility, which
    // endInView is being worked out from.
    onEndInViewChanged: if (endInView) Qt.callLater(section.loadWhileEndInView)
    function loadWhileEndInView() {
        if (endInView && !activity.loading) {
            activity.loadMore()
        }
    }
    Connections {
        target: activity
        // A short page can leave the end in view: the next one follows.
        function onItemsChanged() { Qt.callLater(section.loadWhileEndInView) }
    }

    AppText {
        objectName: "activityHeading"
        Layout.fillWidth: true
        Layout.topMargin: 16
        text: TrailScreenText.activity
        font.pixelSize: Theme.headlineSmall
        font.bold: true
        Accessible.role: Accessible.Heading
    }

    AppButton {
        objectName: "activityOpenButton"
        visible: !activity.opened
        kind: "outlined"
        iconText: Icons.history
        text: TrailScreenText.showActivity
        onClicked: activity.open()
    }

    Flow {
        Layout.fillWidth: true
        visible: activity.opened
        spacing: 12
        AppDropDown {
            objectName: "activityUserFilter"
            width: Math.min(280, section.width)
            label: TrailScreenText.activityUser
            model: activity.userOptions
            value: activity.user
            onChosen: (value) => activity.user = value
        }
        AppDropDown {
            objectName: "activityActionFilter"
            width: Math.min(280, section.width)
            label: TrailScreenText.activityAction
            model: activity.actionOptions
            value: activity.action
            onChosen: (value) => activity.action = value
        }
    }

    AppText {
        objectName: "activityError"
        Layout.fillWidth: true
        visible: text !== ""
        text: activity.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.error
    }
    AppText {
        objectName: "noActivityText"
        Layout.fillWidth: true
        visible: activity.opened && !activity.loading && activity.errorText === "" && activity.items.length === 0
        text: TrailScreenText.noActivity
        font.pixelSize: Theme.bodyLarge
        color: Theme.onSurfaceVariant
    }

    Card {
        objectName: "activityList"
        Layout.fillWidth: true
        visible: activity.items.length > 0
        implicitWidth: section.width
        implicitHeight: rows.implicitHeight + 2 * padding
        padding: 16

        Column {
            id: rows
            width: parent.width
            spacing: 12

            Repeater {
                model: activity.items
                Column {
                    id: item
                    required property var modelData
                    required property int index
                    objectName: "activityItem_" + index
                    width: rows.width
                    spacing: 2
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData.who + " " + modelData.what + ", " + modelData.subject

                    AppText {
                        objectName: "activityWhat_" + item.index
                        width: parent.width
                        text: item.modelData.who + " " + item.modelData.what
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.bodyLarge
                        font.weight: Font.Medium
                    }
                    AppText {
                        objectName: "activitySubject_" + item.index
                        width: parent.width
                        text: item.modelData.subject
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                    }
                    AppText {
                        objectName: "activityWhen_" + item.index
                        width: parent.width
                        text: item.modelData.when
                        textFormat: Text.PlainText
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }

    Item {
        id: endMark
        Layout.fillWidth: true
        implicitHeight: 1
        visible: activity.hasMore
    }
    AppText {
        objectName: "activityLoading"
        visible: activity.loading
        text: ScreenText.wait
        color: Theme.onSurfaceVariant
    }
    AppButton {
        objectName: "activityMoreButton"
        visible: activity.hasMore && !activity.loading
        kind: "text"
        text: TrailScreenText.showMore
        onClicked: activity.loadMore()
    }
}
