// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The keyboard focus indicator of a button or chip: a ring just outside its
// background, shown while the control holds focus that came from the keyboard
// (Tab, or a dialog opening on its safe button), never after a click.
import QtQuick
import Velmora

Rectangle {
    required property Item around
    property real cornerRadius: height / 2

    x: around.x - 3
    y: around.y - 3
    width: around.width + 6
    height: around.height + 6
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.primary
}
