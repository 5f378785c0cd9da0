// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The cash sheet dialog: the period, the page's orientation, and
// saving the sheet as a PDF file or printing it, with the progress while it is
// written. Draws its SheetDialogState.
import QtQuick
import QtQuick.Layouts
import QtQuick.Dialogs
import Velmora
import QtQuick.Templates as T

AppDialog {
    id: dialog

    required property SheetDialogState dialogState
    objectName: "sheetDialog"
    title: SheetScreenText.sheetTitle
    width: Math.min(parent ? parent.width - 48 : 560, 560)
    // While the sheet is written only the cancel button stops it.
    closePolicy: dialogState.writing ? T.Popup.NoAutoClose : (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside)
    onOpened: saveButton.forceActiveFocus(Qt.TabFocusReason)

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        CaptionText {
            text: ScreenText.period
            font.pixelSize: Theme.labelLarge
            color: Theme.onSurfaceVariant
        }
        Flow {
            objectName: "sheetPeriodChoices"
            Layout.fillWidth: true
            spacing: 8
            enabled: !dialog.dialogState.writing
            Accessible.role: Accessible.Grouping
            Accessible.name: ScreenText.period

            Repeater {
                model: [{ choice: SheetDialogState.Ledger, name: "ledger", label: SheetScreenText.ledgerPeriod },
                        { choice: SheetDialogState.FiscalYear, name: "fiscalYear", label: dialog.dialogState.fiscalYearText },
                        { choice: SheetDialogState.Range, name: "range", label: SheetScreenText.dayRange }]
                ChoiceChip {
                    required property var modelData
                    objectName: "sheetChoice_" + modelData.name
                    text: modelData.label
                    selected: dialog.dialogState.choice === modelData.choice
                    onClicked: dialog.dialogState.choice = modelData.choice
                }
            }
        }

        RowLayout {
            objectName: "sheetRange"
            visible: dialog.dialogState.choice === SheetDialogState.Range
            Layout.fillWidth: true
            spacing: 8
            enabled: !dialog.dialogState.writing

            AppButton {
                objectName: "sheetRangeFirst"
                kind: "outlined"
                iconText: Icons.calendarToday
                text: SheetScreenText.rangeFirst(dialog.dialogState.rangeFirstText)
                onClicked: firstPicker.openAt(dialog.dialogState.rangeFirst)
            }
            AppButton {
                objectName: "sheetRangeLast"
                kind: "outlined"
                iconText: Icons.calendarToday
                text: SheetScreenText.rangeLast(dialog.dialogState.rangeLastText)
                onClicked: lastPicker.openAt(dialog.dialogState.rangeLast)
            }
        }

        DataText {
            objectName: "sheetPeriodText"
            Layout.fillWidth: true
            text: dialog.dialogState.periodText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.titleMedium
            font.bold: true
        }
        NoteText {
            objectName: "sheetCountText"
            Layout.fillWidth: true
            text: dialog.dialogState.countText
        }

        CaptionText {
            Layout.topMargin: 4
            text: SheetScreenText.orientation
            font.pixelSize: Theme.labelLarge
            color: Theme.onSurfaceVariant
        }
        Flow {
            objectName: "sheetOrientation"
            Layout.fillWidth: true
            spacing: 8
            enabled: !dialog.dialogState.writing
            Accessible.role: Accessible.Grouping
            Accessible.name: SheetScreenText.orientation

            ChoiceChip {
                objectName: "sheetPortrait"
                text: SheetScreenText.portrait
                selected: !dialog.dialogState.landscape
                onClicked: dialog.dialogState.landscape = false
            }
            ChoiceChip {
                objectName: "sheetLandscape"
                text: SheetScreenText.landscape
                selected: dialog.dialogState.landscape
                onClicked: dialog.dialogState.landscape = true
            }
        }

        // The same period for the auditor's spreadsheet, and an import for an administrator.
        AppButton {
            objectName: "sheetExchange"
            kind: "outlined"
            enabled: !dialog.dialogState.writing
            text: SheetScreenText.exportImport
            onClicked: dialog.dialogState.exchange()
        }
        // The progress of the sheet being written, and its cancel button.
        RowLayout {
            objectName: "sheetProgressRow"
            visible: dialog.dialogState.writing
            Layout.fillWidth: true
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                AppText {
                    objectName: "sheetProgressText"
                    text: dialog.dialogState.progressText
                    color: Theme.onSurfaceVariant
                }
                Rectangle {
                    objectName: "sheetProgress"
                    Layout.fillWidth: true
                    implicitHeight: 4
                    color: Theme.surfaceContainerHighest
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: SheetScreenText.makingPages
                    Rectangle {
                        height: parent.height
                        width: parent.width * dialog.dialogState.progress
                        color: Theme.primary
                    }
                }
            }
            AppButton {
                objectName: "sheetCancel"
                kind: "text"
                text: ScreenText.cancel
                onClicked: dialog.dialogState.cancel()
            }
        }

        AppText {
            objectName: "sheetStatus"
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.dialogState.statusText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        ErrorText {
            objectName: "sheetError"
            Layout.fillWidth: true
            text: dialog.dialogState.errorText
            textFormat: Text.PlainText
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        implicitWidth: buttons.implicitWidth + 48
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            AppButton {
                objectName: "sheetClose"
                kind: "text"
                text: ScreenText.close
                enabled: !dialog.dialogState.writing
                onClicked: dialog.closeWith(false)
            }
            AppButton {
                objectName: "sheetPrint"
                kind: "outlined"
                iconText: Icons.print
                text: SheetScreenText.print
                enabled: !dialog.dialogState.writing
                onClicked: dialog.dialogState.print()
            }
            AppButton {
                id: saveButton
                objectName: "sheetSave"
                kind: "filled"
                iconText: Icons.pictureAsPdf
                text: SheetScreenText.savePdf
                enabled: !dialog.dialogState.writing
                onClicked: dialog.dialogState.savePdf()
            }
        }
    }

    DatePicker {
        id: firstPicker
        objectName: "sheetFirstPicker"
        onPicked: dialog.dialogState.rangeFirst = state.selected
    }
    DatePicker {
        id: lastPicker
        objectName: "sheetLastPicker"
        onPicked: dialog.dialogState.rangeLast = state.selected
    }

    FileChooser {
        id: fileDialog
        objectName: "sheetFileChooser"
        title: SheetScreenText.pdfWhere
        fileMode: FileDialog.SaveFile
        acceptLabel: ScreenText.saveFile
        nameFilters: [SheetScreenText.pdfFilter]
        defaultSuffix: "pdf"
        currentFolder: dialog.dialogState.suggestedFolder
        selectedFile: dialog.dialogState.suggestedFile
        onAccepted: dialog.dialogState.saveTo(selectedFile)
    }
    Connections {
        target: dialog.dialogState
        function onPathWanted() { fileDialog.open() }
    }
}
