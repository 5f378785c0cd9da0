// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The ledger: header, period chips, period bar, the four summary cards, the
// search and the income and expense groups. Everything it shows comes from
// its LedgerPanelState; busy and the entry actions from the home controller.
import QtQuick
import QtQuick.Layouts
import Velmora

ColumnLayout {
    id: panel

    required property CashHomeState home
    /// The page that scrolls the panel, for the groups' lists.
    property Flickable viewport: null
    readonly property LedgerPanelState ledger: home.ledger

    spacing: 16

    // Title at the start and the buttons at the end; the new-entry button
    // wraps below the title when the two do not fit on one line, and the
    // sheet button below the new-entry button when all three do not.
    GridLayout {
        id: header
        Layout.fillWidth: true
        readonly property bool allOnOneLine: titleText.implicitWidth + sheetButton.implicitWidth
                                             + newEntry.implicitWidth + 32 <= panel.width
        columns: allOnOneLine ? 3 : titleText.implicitWidth + newEntry.implicitWidth + 16 <= panel.width ? 2 : 1
        columnSpacing: 16
        rowSpacing: 12

        HeadingText {
            id: titleText
            objectName: "ledgerTitle"
            Layout.row: 0
            Layout.column: 0
            Layout.fillWidth: true
            text: LedgerScreenText.summary
        }
        AppButton {
            id: sheetButton
            objectName: "ledgerSheetButton"
            Layout.row: header.columns === 3 ? 0 : header.columns === 2 ? 1 : 2
            Layout.column: header.columns === 3 ? 1 : 0
            Layout.columnSpan: header.columns === 2 ? 2 : 1
            Layout.alignment: header.columns === 2 ? Qt.AlignRight : Qt.AlignLeft | Qt.AlignVCenter
            kind: "outlined"
            iconText: Icons.print
            text: LedgerScreenText.printOrPdf
            enabled: !panel.home.busy
            onClicked: panel.ledger.openSheet()
        }
        AppButton {
            id: newEntry
            objectName: "ledgerNewEntryButton"
            Layout.row: header.columns === 1 ? 1 : 0
            Layout.column: header.columns - 1
            kind: "filled"
            iconText: Icons.add
            text: ScreenText.newEntry
            enabled: !panel.home.busy
            onClicked: panel.home.entryActions.editEntry()
        }
    }

    Flow {
        objectName: "periodChips"
        Layout.fillWidth: true
        spacing: 8
        // One group of choices: the period shown.
        Accessible.role: Accessible.Grouping
        Accessible.name: ScreenText.period

        Repeater {
            model: [{ period: Period.Day, name: "day", label: LedgerScreenText.daily },
                    { period: Period.Month, name: "month", label: LedgerScreenText.monthly },
                    { period: Period.Year, name: "year", label: LedgerScreenText.yearly }]
            ChoiceChip {
                required property var modelData
                objectName: "periodChip_" + modelData.name
                text: modelData.label
                selected: panel.ledger.period === modelData.period
                onClicked: panel.ledger.choosePeriod(modelData.period)
            }
        }
    }

    Card {
        objectName: "periodBar"
        Layout.fillWidth: true
        padding: 4
        color: Theme.surfaceContainerHigh
        implicitHeight: periodRow.implicitHeight + (closedMark.visible ? closedMark.height + 4 : 0) + 2 * padding

        RowLayout {
            id: periodRow
            width: parent.width
            spacing: 4

            IconButton {
                objectName: "previousPeriodButton"
                iconText: Icons.chevronLeft
                toolTipText: LedgerScreenText.previousPeriod
                onClicked: panel.ledger.shift(-1)
            }
            DataText {
                objectName: "periodLabel"
                Layout.fillWidth: true
                text: panel.ledger.periodLabel
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.titleMedium
                font.bold: true
            }
            IconButton {
                objectName: "datePickerButton"
                iconText: Icons.calendarToday
                toolTipText: LedgerScreenText.pickDay
                onClicked: datePicker.openAt(panel.ledger.selectedDay)
            }
            IconButton {
                objectName: "nextPeriodButton"
                iconText: Icons.chevronRight
                toolTipText: LedgerScreenText.nextPeriod
                onClicked: panel.ledger.shift(1)
            }
        }
        // Under the period: the closed days it holds, if any.
        Row {
            id: closedMark
            objectName: "periodClosedMark"
            visible: panel.ledger.closedMark !== ""
            y: periodRow.height + 4
            x: Math.max(0, (parent.width - width) / 2)
            width: Math.min(implicitWidth, parent.width)
            spacing: 6
            bottomPadding: 4
            Accessible.role: Accessible.StaticText
            Accessible.name: panel.ledger.closedMark

            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                text: Icons.lock
                font.pixelSize: 18
                color: Theme.primary
            }
            DataText {
                objectName: "periodClosedText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, closedMark.parent.width - 24)
                text: panel.ledger.closedMark
                color: Theme.primary
                font.weight: Font.Medium
                Accessible.ignored: true
            }
        }
    }

    DatePicker {
        id: datePicker
        objectName: "ledgerDatePicker"
        onPicked: panel.ledger.pickDay(state.selected)
    }

    // In place of the figures and the lists when the totals cannot be worked out.
    Card {
        objectName: "ledgerError"
        visible: panel.ledger.error !== ""
        Layout.fillWidth: true
        color: Theme.errorContainer
        implicitHeight: errorRow.implicitHeight + 2 * padding

        RowLayout {
            id: errorRow
            width: parent.width
            spacing: 16
            IconGlyph {
                Layout.alignment: Qt.AlignTop
                text: Icons.error
                font.pixelSize: 28
                color: Theme.onErrorContainer
            }
            Column {
                Layout.fillWidth: true
                spacing: 4
                HeadingText {
                    width: parent.width
                    text: LedgerScreenText.ledgerUnavailable
                    font.pixelSize: Theme.titleMedium
                    color: Theme.onErrorContainer
                }
                ErrorText {
                    objectName: "ledgerErrorText"
                    width: parent.width
                    text: panel.ledger.error
                    color: Theme.onErrorContainer
                }
            }
        }
    }

    Flow {
        id: metrics
        objectName: "summaryCards"
        visible: panel.ledger.error === ""
        Layout.fillWidth: true
        spacing: 12

        readonly property real cardWidth: width >= 700 ? (width - 36) / 4 : (width - 12) / 2

        MetricCard {
            objectName: "openingCard"
            width: metrics.cardWidth
            label: LedgerScreenText.opening
            value: panel.ledger.openingText
            caption: LedgerScreenText.openingCaption
        }
        MetricCard {
            objectName: "incomeCard"
            width: metrics.cardWidth
            label: LedgerScreenText.income
            value: panel.ledger.incomeText
            caption: LedgerScreenText.incomeCaption
        }
        MetricCard {
            objectName: "expenseCard"
            width: metrics.cardWidth
            label: LedgerScreenText.expense
            value: panel.ledger.expenseText
            caption: panel.ledger.expenseCaption
        }
        MetricCard {
            objectName: "closingCard"
            width: metrics.cardWidth
            label: LedgerScreenText.closing
            value: panel.ledger.closingText
            caption: LedgerScreenText.closingCaption
            dark: true
        }
    }

    // Below the cards: the same figures head by head, closed until opened.
    HeadWiseSection {
        objectName: "headWiseSection"
        Layout.fillWidth: true
        visible: panel.home.heads.available && panel.ledger.error === ""
        home: panel.home
    }

    HeadingText {
        objectName: "transactionsHeading"
        visible: panel.ledger.error === ""
        Layout.topMargin: 8
        wrapMode: Text.NoWrap
        text: LedgerScreenText.transactions
        font.pixelSize: Theme.titleLarge
    }

    AppField {
        id: searchField
        objectName: "searchField"
        visible: panel.ledger.error === ""
        Layout.fillWidth: true
        label: LedgerScreenText.searchEntries
        text: panel.ledger.searchInput
        onTextEdited: panel.ledger.searchInput = text
        hasTrailing: true
        trailing: IconGlyph {
            anchors.centerIn: parent
            text: Icons.search
        }
    }

    EntryGroup {
        objectName: "incomeGroup"
        visible: panel.ledger.error === ""
        Layout.fillWidth: true
        title: LedgerScreenText.incomeGroup
        totalText: panel.ledger.incomeTotalText
        entries: panel.ledger.incomeModel
        actions: panel.home.entryActions
        viewport: panel.viewport
    }
    EntryGroup {
        objectName: "expenseGroup"
        visible: panel.ledger.error === ""
        Layout.fillWidth: true
        title: LedgerScreenText.expenseGroup
        totalText: panel.ledger.expenseTotalText
        entries: panel.ledger.expenseModel
        actions: panel.home.entryActions
        viewport: panel.viewport
    }
}
