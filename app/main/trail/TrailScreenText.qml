// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of an entry's history and the activity.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
    // Activity
    readonly property string activity: "কার্যকলাপ"
    readonly property string showActivity: "কার্যকলাপ দেখুন"
    readonly property string activityUser: "ব্যবহারকারী"
    readonly property string activityAction: "কাজ"
    readonly property string noActivity: "কোনো কার্যকলাপ নেই"
    readonly property string showMore: "আরও দেখুন"
}
