// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of the review list.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
import QtQml

QtObject {
    // Review
    readonly property string review: "খরচের অনুমোদন"
    readonly property string reviewNote: "এই খরচগুলো ইতোমধ্যে জেরের হিসাবে অন্তর্ভুক্ত আছে।"
    readonly property string nothingToReview: "অনুমোদনের অপেক্ষায় বা বাতিল কোনো খরচ নেই।"
}
