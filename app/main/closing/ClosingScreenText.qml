// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of the accounts view's close and re-open actions and their dialogs.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
    // The accounts view's actions
    readonly property string closeBook: "হিসাব বন্ধ করুন"
    readonly property string reopenBook: "হিসাব আবার খুলুন"

    // The close dialog
    readonly property string lastClosedDay: "যে দিন পর্যন্ত বন্ধ হবে"

    // The re-open dialog
    readonly property string keptClosedDay: "যে দিন পর্যন্ত বন্ধ থাকবে"
    readonly property string reason: "কারণ"
    readonly property string reopen: "আবার খুলুন"
}
