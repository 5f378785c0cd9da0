// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The ledger's head-wise section, below the summary cards: a button that
// opens and closes it, the choice of the ledger's period or the fiscal year
// with its budgets, then one line a head and the total line. Shown only when
// the service keeps heads.
import QtQuick
import QtQuick.Layouts
import Velmora

ColumnLayout {
    id: section

    required property CashHomeState home
    readonly property HeadWiseState wise: home.headWise

    visible: home.heads.available
    spacing: 8

    AppButton {
        objectName: "headWiseToggle"
        kind: "text"
        iconText: section.wise.expanded ? Icons.expandLess : Icons.expandMore
        text: HeadsScreenText.headWise
        onClicked: section.wise.toggle()
    }

    Flow {
        objectName: "headWiseChoices"
        Layout.fillWidth: true
        visible: section.wise.expanded
        spacing: 8
        ChoiceChip {
            objectName: "headWisePeriodChip"
            text: HeadsScreenText.shownPeriod
            selected: !section.wise.fiscalYearShown
            enabled: !section.home.busy
            onClicked: section.wise.showFiscalYear(false)
        }
        ChoiceChip {
            objectName: "headWiseFiscalYearChip"
            text: section.wise.fiscalYearText
            selected: section.wise.fiscalYearShown
            enabled: !section.home.busy
            onClicked: section.wise.showFiscalYear(true)
        }
    }

    ErrorText {
        objectName: "headWiseError"
        Layout.fillWidth: true
        visible: section.wise.expanded && section.wise.error !== ""
        text: section.wise.error
    }

    Repeater {
        model: section.wise.expanded ? section.wise.lines : null
        HeadWiseLine {
            required property var model
            required property int index
            objectName: "headWiseLine_" + index
            Layout.fillWidth: true
            name: model.name
            incomeText: model.incomeText
            expenseText: model.expenseText
            details: model.details
            overText: model.overText
            accessibleName: model.accessibleName
        }
    }

    HeadWiseLine {
        objectName: "headWiseTotal"
        Layout.fillWidth: true
        visible: section.wise.expanded && section.wise.totalName !== ""
        total: true
        name: section.wise.totalName
        incomeText: section.wise.totalIncomeText
        expenseText: section.wise.totalExpenseText
        details: section.wise.totalDetails
        accessibleName: section.wise.totalAccessibleName
    }
}
