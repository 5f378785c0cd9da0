// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// One summary card: a label, the value in large bold type and a caption. The
// dark card stands out in deep green with white figures.
import QtQuick
import Velmora

Card {
    id: metric

    property string label: ""
    property string value: ""
    property string caption: ""
    property bool dark: false

    readonly property color mutedColor: dark ? Qt.rgba(1, 1, 1, 0.78) : Theme.onSurfaceVariant

    padding: 16
    // The dark card's green is fixed, not taken from the scheme.
    color: dark ? "#174E36" : Theme.surfaceContainerLow
    implicitHeight: column.implicitHeight + 2 * padding

    // A group named by its label; its figure and its caption are read as
    // texts of their own, so every line of the caption is heard.
    Accessible.role: Accessible.Grouping
    Accessible.name: label

    Column {
        id: column
        width: metric.width - 2 * metric.padding
        spacing: 4

        CaptionText {
            objectName: "metricLabel"
            width: parent.width
            text: metric.label
            font.pixelSize: Theme.labelLarge
            color: metric.mutedColor
            // The group carries the label as its name.
            Accessible.ignored: true
        }
        DataText {
            objectName: "metricValue"
            width: parent.width
            text: metric.value
            // A figure never breaks over lines: in a narrow card its type
            // shrinks until it fits, down to the small body size.
            oneLine: true
            elide: Text.ElideNone
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.bodySmall
            font.pixelSize: Theme.headlineSmall
            font.bold: true
            color: metric.dark ? "white" : Theme.onSurface
        }
        CaptionText {
            objectName: "metricCaption"
            width: parent.width
            text: metric.caption
            color: metric.mutedColor
        }
    }
}
