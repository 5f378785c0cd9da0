// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The root of the client: title, theme and locale, with CashHome as the home
// screen. The engine owns the window and sizes this item to it.
import QtQuick
import Velmora

Item {
    id: app
    objectName: "cashApp"

    readonly property string title: ShellScreenText.appName
    readonly property string locale: "bn_BD"
    readonly property var supportedLocales: ["bn_BD", "en"]
    readonly property int themeAnimationDuration: Theme.animationDuration

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
        Behavior on color { ColorAnimation { duration: app.themeAnimationDuration } }
    }

    CashHome {
        objectName: "cashHome"
        anchors.fill: parent
    }
}
