// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of the application's window and the home screen's top bar.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
    // The application
    readonly property string appName: "ভেলমোরা"
    readonly property string signOut: "সাইন আউট"
}
