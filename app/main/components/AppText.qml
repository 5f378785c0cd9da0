// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The base of every text the application draws: always plain text (a tag or
// an entity in it is shown as typed, never read as markup, so a text can
// neither change its look nor make the client fetch anything), the theme's
// font and colour, and read out by screen readers as its own text. The text
// components below set the role, size and colour of each kind of text.
import QtQuick
import Velmora

Text {
    textFormat: Text.PlainText
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium
    color: Theme.onSurface

    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
