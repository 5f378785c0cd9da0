// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of the organisation the book is kept for: the accounts view's
// button and the dialog.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
    readonly property string editOrganisation: "প্রতিষ্ঠানের তথ্য"
    readonly property string dialogTitle: "প্রতিষ্ঠানের নাম ও ঠিকানা"
    readonly property string name: "প্রতিষ্ঠানের নাম"
    readonly property string address: "ঠিকানা (ঐচ্ছিক)"
    readonly property string note: "নাম ও ঠিকানা ক্যাশ শিটের প্রতিটি পাতার মাথায় ছাপা হয়।"
    readonly property string save: "সংরক্ষণ করুন"
}
