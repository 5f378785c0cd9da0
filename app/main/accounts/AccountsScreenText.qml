// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of the accounts panel and the account dialog.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
    // Accounts
    readonly property string accounts: "অ্যাকাউন্ট"
    readonly property string createAccount: "অ্যাকাউন্ট তৈরি করুন"
    readonly property string noAccounts: "কোনো অ্যাকাউন্ট নেই"
    readonly property string accountUserName: "ইউজারনেম (ইংরেজি)"
    readonly property string temporaryPassword: "অস্থায়ী পাসওয়ার্ড (অন্তত ১২ অক্ষর)"
    readonly property string create: "তৈরি করুন"

    // The password reset
    readonly property string resetPassword: "পাসওয়ার্ড রিসেট করুন"
    readonly property string reset: "রিসেট করুন"
}
