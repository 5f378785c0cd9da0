// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"
#include "cash_api/Heads.h"

#include <QString>
#include <QStringList>

/// A row of an exported file and the spreadsheet rules its texts follow.
namespace ExchangeCells {

/// One entry's cells as texts, in column order: the day as YYYY-MM-DD, the
/// amount in taka with two decimals and a point ("1234.56"), id and version in
/// decimal; with `heads`, last the head's name (empty for none). Throws
/// RecordError for a malformed entry.
[[nodiscard]] QStringList cells(const EntryList &list, const Entry &entry, const HeadList &heads = {});

/// Whether a spreadsheet would run `text` as a formula: it begins with '=',
/// '+', '-', '@', a tab or a carriage return.
[[nodiscard]] bool startsLikeFormula(const QString &text);
/// `text` as a spreadsheet keeps it as text: a single quote put before a text
/// that starts like a formula, and before a text that starts with a quote
/// followed by such a character or another quote (so unquote() is exact).
[[nodiscard]] QString quoted(const QString &text);
/// The inverse of quoted(): one leading quote taken off where quoted() would
/// have put it. Any other text is returned as it is.
[[nodiscard]] QString unquoted(const QString &text);

/// Whether `text` looks typed in one of the legacy ASCII Bengali fonts
/// (Bijoy's SutonnyMJ and its kin), which draw Bengali letters in place of
/// Latin ones, so the file holds Latin gibberish. See the .cpp for the rule.
[[nodiscard]] bool looksLikeLegacyFont(const QString &text);

} // namespace ExchangeCells
