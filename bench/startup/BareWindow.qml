// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// About as much as a sign-in screen: a title, two fields and a button.
ApplicationWindow {
    width: 1280
    height: 720
    x: 10
    y: 10
    visible: true
    title: "Bare"
    Material.theme: Material.Light
    Material.accent: "#176342"

    ColumnLayout {
        anchors.centerIn: parent
        width: 400
        spacing: 12

        Label {
            text: "ভেলমোরা"
            font.pixelSize: 28
        }
        TextField {
            Layout.fillWidth: true
            placeholderText: "ব্যবহারকারীর নাম"
        }
        TextField {
            Layout.fillWidth: true
            placeholderText: "পাসওয়ার্ড"
            echoMode: TextInput.Password
        }
        Button {
            Layout.fillWidth: true
            text: "সাইন ইন"
            highlighted: true
        }
    }
}
