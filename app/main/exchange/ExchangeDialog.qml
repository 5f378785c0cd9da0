// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The period's entries exported to a CSV or Excel file for an auditor, and
// for an administrator a file of entries imported: first the dry run (the
// rows that will be made, every refused row with its line and reason), then
// the sending with progress and cancel. Draws its ExchangeDialogState; every
// text from a file or the service is shown as plain text.
import QtQuick
import QtQuick.Layouts
import QtQuick.Dialogs
import Velmora
import QtQuick.Templates as T

AppDialog {
    id: dialog

    required property ExchangeDialogState dialogState

    objectName: "exchangeDialog"
    title: dialogState.title
    // While rows are sent only the stop button ends it.
    closePolicy: dialogState.sending ? T.Popup.NoAutoClose : (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside)
    width: Math.min(parent ? parent.width - 48 : 600, 600)
    onOpened: csvButton.forceActiveFocus(Qt.TabFocusReason)

    FileChooser {
        id: saveCsv
        objectName: "csvFileChooser"
        title: ExchangeScreenText.csvWhere
        fileMode: FileDialog.SaveFile
        acceptLabel: ScreenText.saveFile
        currentFolder: dialog.dialogState.suggestedFolder
        selectedFile: dialog.dialogState.suggestedFile("csv")
        defaultSuffix: "csv"
        nameFilters: ["CSV (*.csv)"]
        onAccepted: dialog.dialogState.exportCsv(selectedFile)
    }
    FileChooser {
        id: saveXlsx
        objectName: "xlsxFileChooser"
        title: ExchangeScreenText.xlsxWhere
        fileMode: FileDialog.SaveFile
        acceptLabel: ScreenText.saveFile
        currentFolder: dialog.dialogState.suggestedFolder
        selectedFile: dialog.dialogState.suggestedFile("xlsx")
        defaultSuffix: "xlsx"
        nameFilters: ["Excel (*.xlsx)"]
        onAccepted: dialog.dialogState.exportXlsx(selectedFile)
    }
    FileChooser {
        id: openImport
        objectName: "importFileChooser"
        title: ExchangeScreenText.importFrom
        fileMode: FileDialog.OpenFile
        currentFolder: dialog.dialogState.suggestedFolder
        nameFilters: [ExchangeScreenText.importFilter]
        onAccepted: dialog.dialogState.planImport(selectedFile)
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        AppText {
            objectName: "exchangePeriod"
            Layout.fillWidth: true
            text: dialog.dialogState.headline
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
        }
        RowLayout {
            spacing: 8
            AppButton {
                id: csvButton
                objectName: "exportCsvButton"
                kind: "outlined"
                text: ExchangeScreenText.saveCsv
                enabled: !dialog.dialogState.sending
                onClicked: saveCsv.open()
            }
            AppButton {
                objectName: "exportXlsxButton"
                kind: "outlined"
                text: ExchangeScreenText.saveXlsx
                enabled: !dialog.dialogState.sending
                onClicked: saveXlsx.open()
            }
        }

        AppButton {
            objectName: "importChooseButton"
            visible: dialog.dialogState.canImport
            kind: "outlined"
            text: ExchangeScreenText.importEntries
            enabled: !dialog.dialogState.sending
            onClicked: openImport.open()
        }
        AppText {
            objectName: "exchangePlan"
            Layout.fillWidth: true
            visible: dialog.dialogState.planned
            text: dialog.dialogState.planText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Flickable {
            id: refused
            objectName: "exchangeRefused"
            Layout.fillWidth: true
            visible: dialog.dialogState.planned && dialog.dialogState.refusedRows.length > 0
            Layout.preferredHeight: Math.min(rows.implicitHeight, dialog.parent ? dialog.parent.height * 0.4 : 240)
            contentWidth: width
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollBar.vertical: AppScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: ExchangeScreenText.skippedRows

            Column {
                id: rows
                width: refused.width
                spacing: 4
                Repeater {
                    model: dialog.dialogState.refusedRows
                    AppText {
                        required property var modelData
                        required property int index
                        objectName: "exchangeRefused_" + index
                        width: rows.width
                        text: ExchangeScreenText.skippedRow(modelData.line, modelData.reason)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.error
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: dialog.dialogState.sending
            spacing: 4
            Item {
                Layout.fillWidth: true
                implicitHeight: 4
                Accessible.role: Accessible.ProgressBar
                Accessible.name: dialog.dialogState.progressText
                Rectangle {
                    anchors.fill: parent
                    color: Theme.surfaceContainerHighest
                }
                Rectangle {
                    objectName: "exchangeProgress"
                    height: parent.height
                    width: parent.width * dialog.dialogState.progress
                    color: Theme.primary
                }
            }
            AppText {
                objectName: "exchangeProgressText"
                text: dialog.dialogState.progressText
                color: Theme.onSurfaceVariant
            }
        }
        AppText {
            objectName: "exchangeMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.dialogState.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        AppText {
            objectName: "exchangeError"
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.dialogState.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.error
        }
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 24
        implicitWidth: closeButton.implicitWidth + 48
        RowLayout {
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            AppButton {
                objectName: "importCancelButton"
                visible: dialog.dialogState.sending
                kind: "text"
                text: ExchangeScreenText.stop
                onClicked: dialog.dialogState.cancelImport()
            }
            AppButton {
                objectName: "importStartButton"
                visible: dialog.dialogState.planned && !dialog.dialogState.sending
                enabled: dialog.dialogState.plannedCount > 0
                text: ExchangeScreenText.sendEntries
                onClicked: dialog.dialogState.startImport()
            }
            AppButton {
                id: closeButton
                objectName: "exchangeDialogClose"
                kind: "text"
                text: ScreenText.close
                enabled: !dialog.dialogState.sending
                onClicked: dialog.closeWith(false)
            }
        }
    }
}
