// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts the accounts' list and dialog show.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in AccountsScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// Accounts
inline const QString accountant = u"হিসাবরক্ষক"_s;
inline const QString admin = u"অ্যাডমিন"_s;
inline const QString accountOn = u"চালু আছে"_s;
inline const QString accountOff = u"বন্ধ আছে"_s;
inline const QString switchOff = u"বন্ধ করুন"_s;
inline const QString switchOn = u"চালু করুন"_s;

} // namespace ControllerText
