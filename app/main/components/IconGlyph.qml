// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// One Material Icons glyph. Not read out: the control it sits in carries the
// name (a button's label or tooltip).
import QtQuick
import Velmora

Text {
    textFormat: Text.PlainText
    font.family: Theme.iconFontFamily
    font.pixelSize: 24
    color: Theme.onSurfaceVariant
    Accessible.ignored: true
}
