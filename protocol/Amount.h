// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>

/// The amount of an entry travels two ways: as paisa (an integer) in records,
/// and as the taka text the user typed in the bodies of "entries" and "edit".
namespace Protocol {

/// The most integer digits a typed amount may have.
inline constexpr int maxAmountIntegerDigits = 10;
/// The most decimal digits a typed amount may have.
inline constexpr int maxAmountFractionDigits = 2;

/// The typed taka text as exact paisa: after trimming white space, 1 to 10
/// digits, optionally a point and 1 or 2 digits; each digit Latin 0-9 or
/// Bengali ০-৯, mixed freely; no sign or grouping; never zero. Nothing when the
/// text breaks the rule. Integer arithmetic only.
[[nodiscard]] std::optional<qint64> parseAmount(const QString &text);

/// Paisa as the edit field's taka text: exactly two decimals, a point, Latin
/// digits, no grouping (123456 → "1234.56", 5 → "0.05", -5 → "-0.05").
/// For every amount parseAmount() accepts, parseAmount(amountEditText(p)) == p.
[[nodiscard]] QString amountEditText(qint64 paisa);

} // namespace Protocol
