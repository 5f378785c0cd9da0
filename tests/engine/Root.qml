// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

import QtQuick

// A trivial root: a coloured rectangle with a line of text.
Rectangle {
    objectName: "testRoot"
    color: "#176342"

    Text {
        anchors.centerIn: parent
        text: "ভেলমোরা"
        color: "white"
    }
}
