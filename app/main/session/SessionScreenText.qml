// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of the sign-in screen and the password panel.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
    // Sign-in
    readonly property string welcome: "স্বাগতম"
    readonly property string tagline: "ভেলমোরার অনলাইন ক্যাশবই"
    readonly property string userName: "ইউজারনেম"
    readonly property string password: "পাসওয়ার্ড"

    // Changing the password
    readonly property string passwordChangeNote: "পরিবর্তনের পর সব ডিভাইসে আবার সাইন ইন করতে হবে।"
    readonly property string currentPassword: "বর্তমান পাসওয়ার্ড"
    readonly property string newPassword: "নতুন পাসওয়ার্ড"
    readonly property string newPasswordAgain: "নতুন পাসওয়ার্ড আবার লিখুন"
    readonly property string changePassword: "পাসওয়ার্ড পরিবর্তন করুন"
}
