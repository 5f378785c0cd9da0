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

    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    Column {
        id: column
        width: metric.width - 2 * metric.padding
        spacing: 4

        Text {
            objectName: "metricLabel"
            width: parent.width
            text: metric.label
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelLarge
            color: metric.mutedColor
        }
        Text {
            objectName: "metricValue"
            width: parent.width
            text: metric.value
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.headlineSmall
            font.bold: true
            color: metric.dark ? "white" : Theme.onSurface
        }
        Text {
            objectName: "metricCaption"
            width: parent.width
            text: metric.caption
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
            color: metric.mutedColor
        }
    }
}
