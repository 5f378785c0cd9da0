// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A labelled figure of a head-wise line, in a row layout: on one line, never
// wider than `maxWidth`; a figure that does not fit shrinks, as the summary
// cards' figures do, rather than breaking or pushing the name out.
import QtQuick
import QtQuick.Layouts
import Velmora

DataText {
    property real maxWidth: 0
    property bool bold: false

    Layout.preferredWidth: Math.min(implicitWidth, maxWidth)
    horizontalAlignment: Text.AlignRight
    oneLine: true
    elide: Text.ElideNone
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: Theme.bodySmall
    font.weight: bold ? Font.Bold : Font.Normal
    Accessible.ignored: true
}
