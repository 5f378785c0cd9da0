// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A heading of a screen, a panel or a group: bold, read out as a heading.
import QtQuick
import Velmora

AppText {
    font.pixelSize: Theme.headlineSmall
    font.bold: true
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
}
