// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// One line of the head-wise section: the head's name, its income and expense,
// and under them the shares and budget figures, each a text that never breaks
// (the figures shrink to fit, as the summary cards' do). A screen reader
// reads the line whole, as one row, and Tab stops on it.
import QtQuick
import QtQuick.Layouts
import Velmora

Rectangle {
    id: line

    property string name: ""
    property string incomeText: ""
    property string expenseText: ""
    property var details: []
    property string overText: ""
    property string accessibleName: ""
    property bool total: false

    implicitHeight: column.implicitHeight + 16
    radius: Theme.cornerSmall
    color: total ? Theme.surfaceContainerHigh : overText !== "" ? Theme.errorContainer : Theme.surfaceContainerLow
    activeFocusOnTab: true

    Accessible.role: Accessible.Row
    Accessible.name: accessibleName
    Accessible.focusable: true

    FocusRing {
        around: line
        cornerRadius: line.radius
        visible: line.activeFocus
    }

    ColumnLayout {
        id: column
        x: 12
        y: 8
        width: line.width - 24
        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            DataText {
                objectName: "headWiseName"
                Layout.fillWidth: true
                text: line.name
                font.weight: line.total ? Font.Bold : Font.Medium
                Accessible.ignored: true
            }
            HeadWiseFigure {
                objectName: "headWiseIncome"
                text: line.incomeText
                bold: line.total
                maxWidth: column.width / 3
            }
            HeadWiseFigure {
                objectName: "headWiseExpense"
                text: line.expenseText
                bold: line.total
                maxWidth: column.width / 3
            }
        }
        Flow {
            Layout.fillWidth: true
            visible: line.details.length > 0 || line.overText !== ""
            spacing: 12
            Repeater {
                model: line.details
                CaptionText {
                    required property string modelData
                    objectName: "headWiseDetail"
                    text: modelData
                    wrapMode: Text.NoWrap
                    color: Theme.onSurfaceVariant
                    Accessible.ignored: true
                }
            }
            // Over the budget: said in words and in the error colour.
            Row {
                visible: line.overText !== ""
                spacing: 4
                IconGlyph {
                    text: Icons.error
                    color: Theme.error
                    font.pixelSize: 16
                    Accessible.ignored: true
                }
                CaptionText {
                    objectName: "headWiseOver"
                    text: line.overText
                    wrapMode: Text.NoWrap
                    color: Theme.error
                    font.weight: Font.Medium
                    Accessible.ignored: true
                }
            }
        }
    }
}
