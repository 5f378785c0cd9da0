// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts the home controller makes for the view row.
// One part of the controllers' text list: each folder keeps its feature's
// part, all in the namespace ControllerText, so that a proofreader reads the
// list folder by folder. A value goes where %1 and %2 stand (QString::arg),
// counts and amounts already written in Bengali digits.
// A text that more than one feature shows is in components/ControllerText.h.
// The screens' own texts are in ShellScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// The view row
inline const QString ledgerView = u"ক্যাশ শিট"_s;
inline const QString reviewView = u"অনুমোদন"_s;
inline const QString accountsView = u"অ্যাকাউন্ট"_s;
inline const QString passwordView = u"পাসওয়ার্ড"_s;

} // namespace ControllerText
