// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Every text of the application: the theme's font and colour set once, and
// read out by screen readers as its own text. A caller may change the role
// (a heading, an alert) and sets the size from the theme's type scale.
import QtQuick
import Velmora

Text {
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium
    color: Theme.onSurface

    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
