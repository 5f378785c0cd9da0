// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The history of one entry, newest first: when, who, what happened and, for
// an edit, what changed. Draws its HistoryDialogState; every text that a user
// or the service wrote is shown as plain text.
import QtQuick
import QtQuick.Layouts
import Velmora
import QtQuick.Templates as T

AppDialog {
    id: dialog

    required property HistoryDialogState dialogState

    objectName: "historyDialog"
    title: ScreenText.history
    width: Math.min(parent ? parent.width - 48 : 560, 560)
    onOpened: closeButton.forceActiveFocus(Qt.TabFocusReason)

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        AppText {
            objectName: "historyEntryTitle"
            Layout.fillWidth: true
            text: dialog.dialogState.entryTitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.titleMedium
            color: Theme.onSurfaceVariant
        }
        AppText {
            objectName: "historyLoading"
            visible: dialog.dialogState.loading
            text: ScreenText.wait
            color: Theme.onSurfaceVariant
        }
        AppText {
            objectName: "historyError"
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.dialogState.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.error
        }

        Flickable {
            id: list
            objectName: "historyList"
            Layout.fillWidth: true
            // As tall as the states, up to most of the window; then it scrolls.
            Layout.preferredHeight: Math.min(rows.implicitHeight, dialog.parent ? dialog.parent.height * 0.6 : 420)
            contentWidth: width
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: AppScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: dialog.title

            Column {
                id: rows
                width: list.width
                spacing: 12

                Repeater {
                    model: dialog.dialogState.rows
                    Column {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "historyRow_" + index
                        width: rows.width
                        spacing: 2

                        AppText {
                            objectName: "historyWhat_" + row.index
                            width: parent.width
                            text: row.modelData.who + " " + row.modelData.what
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.bodyLarge
                            font.weight: Font.DemiBold
                        }
                        AppText {
                            objectName: "historyWhen_" + row.index
                            width: parent.width
                            text: row.modelData.when
                            textFormat: Text.PlainText
                            color: Theme.onSurfaceVariant
                        }
                        Repeater {
                            model: row.modelData.changes
                            AppText {
                                required property string modelData
                                required property int index
                                objectName: "historyChange_" + row.index + "_" + index
                                width: row.width
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                            }
                        }
                        AppText {
                            objectName: "historyReason_" + row.index
                            width: parent.width
                            visible: text !== ""
                            text: row.modelData.reason
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 24
        implicitWidth: closeButton.implicitWidth + 48
        AppButton {
            id: closeButton
            objectName: "historyDialogClose"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            kind: "text"
            text: ScreenText.close
            onClicked: dialog.closeWith(false)
        }
    }
}
