// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts the shared controls make, and those that more than one feature shows.
// One part of the controllers' text list: each folder keeps its feature's
// part, all in the namespace ControllerText, so that a proofreader reads the
// list folder by folder. A value goes where %1 and %2 stand (QString::arg),
// counts and amounts already written in Bengali digits.
// The screens' own texts are in ScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// The password field
inline const QString hidePassword = u"পাসওয়ার্ড লুকান"_s;
inline const QString showPassword = u"পাসওয়ার্ড দেখুন"_s;

// An entry's review, on its card and in its history
inline const QString rejectedBy = u"বাতিল করেছেন"_s;
inline const QString approvedBy = u"অনুমোদন করেছেন"_s;
inline const QString reason = u"কারণ: %1"_s;

// A file the cash sheet or the export could not write
inline const QString fileNotWritten = u"ফাইলটি লেখা যায়নি: %1"_s;

} // namespace ControllerText
