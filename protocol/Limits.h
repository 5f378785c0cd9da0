// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>
#include <QString>

/// The length limits of the texts a user types, which the dialogs show as
/// counters and the service enforces. Lengths are counted in Unicode code
/// points (characterCount), so a letter outside the BMP counts once.
namespace Protocol {

inline constexpr qsizetype maxTitleLength = 120; ///< an entry's "title"
inline constexpr qsizetype maxNotesLength = 500; ///< an entry's "notes"
inline constexpr qsizetype maxReasonLength = 500; ///< the "reason" of a rejection
inline constexpr qsizetype minPasswordLength = 12; ///< a new or temporary password
inline constexpr qsizetype maxHeadNameLength = 60; ///< a head of account's "name"
inline constexpr qsizetype maxOrganisationNameLength = 120; ///< the organisation's "name"
inline constexpr qsizetype maxOrganisationAddressLength = 300; ///< the organisation's "address"
inline constexpr qint64 maxHeadOrder = 999999999; ///< a head's "order" runs from -maxHeadOrder to this
inline constexpr int firstFiscalYear = 1999; ///< the fiscal year July 1999 to June 2000, which holds the first day
inline constexpr int lastFiscalYear = 9998; ///< the last fiscal year whose days are all of four-digit years

/// The length a user sees, counted in Unicode code points.
[[nodiscard]] qsizetype characterCount(const QString &text);

/// The text `utf8` encodes, every code point kept. QString::fromUtf8 alone
/// takes a leading U+FEFF for a byte-order mark and drops it; a title may
/// begin with one, and must come back as it was sent.
[[nodiscard]] QString textFromUtf8(QByteArrayView utf8);

/// Whether `text` holds a control character other than tab and line feed
/// (C0 and C1). A title may not: it would break lines in lists and printouts.
[[nodiscard]] bool hasControlCharacters(const QString &text);

/// A head of account's name as two names are compared: trimmed, in
/// Unicode's composed form, case folded. Two heads never share a key.
[[nodiscard]] QString headNameKey(const QString &name);

} // namespace Protocol
