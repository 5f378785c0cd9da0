// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts the ledger's controller makes for its expense card.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in LedgerScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// The ledger's expense card
inline const QString pendingExpenses = u"%1টি অনুমোদন বাকি"_s;
inline const QString rejectedIncluded = u"%1 বাতিল খরচ অন্তর্ভুক্ত"_s;

// The period bar's mark of closed days: the whole period, or its first days
inline const QString periodClosed = u"হিসাব বন্ধ · %1 পর্যন্ত"_s;
inline const QString periodPartlyClosed = u"আংশিক বন্ধ · %1 পর্যন্ত হিসাব বন্ধ"_s;

} // namespace ControllerText
