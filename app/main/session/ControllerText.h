// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts the session's controllers make: signing in and changing the password.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in SessionScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// Signing in
inline const QString signIn = u"সাইন ইন"_s;
inline const QString wait = u"অপেক্ষা করুন…"_s;
inline const QString passwordChangedSignInAgain = u"পাসওয়ার্ড পরিবর্তন হয়েছে। আবার সাইন ইন করুন।"_s;

// Changing the password
inline const QString changeTemporaryPassword = u"অস্থায়ী পাসওয়ার্ড পরিবর্তন করুন"_s;
inline const QString changePassword = u"পাসওয়ার্ড পরিবর্তন"_s;
inline const QString passwordRule = u"নতুন পাসওয়ার্ড দুটি মিলতে হবে এবং অন্তত ১২ অক্ষরের হতে হবে।"_s;

} // namespace ControllerText
