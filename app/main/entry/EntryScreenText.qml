// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of an entry's card, the entry dialog and the confirmation.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
    // An entry's card
    readonly property string edit: "সংশোধন"
    readonly property string deleteEntry: "মুছুন"
    readonly property string approve: "অনুমোদন করুন"
    readonly property string reject: "বাতিল করুন"

    // The entry dialog
    readonly property string kind: "ধরন"
    readonly property string title: "বিবরণ"
    readonly property string amount: "পরিমাণ (৳)"
    readonly property string notes: "অতিরিক্ত বিবরণ (ঐচ্ছিক)"
    readonly property string expenseNeedsApproval: "খরচ হিসাবে যুক্ত হবে। পরিবর্তন করলে আবার অনুমোদন লাগবে।"

    // The confirmation
    readonly property string reasonOptional: "কারণ (ঐচ্ছিক)"
}
