// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts the home controller makes for the view row.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in ShellScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// The view row
inline const QString ledgerView = u"ক্যাশ শিট"_s;
inline const QString reviewView = u"অনুমোদন"_s;
inline const QString accountsView = u"অ্যাকাউন্ট"_s;
inline const QString passwordView = u"পাসওয়ার্ড"_s;

} // namespace ControllerText
