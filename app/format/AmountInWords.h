// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace Format {

/// An amount of paisa in Bengali words, as a voucher writes it after "কথায়: ":
/// 123456 → "এক হাজার দুই শত চৌত্রিশ টাকা ছাপ্পান্ন পয়সা মাত্র".
///
/// The taka are grouped the Indian way (শত, হাজার, লক্ষ, কোটি); a count of
/// crores above 99 is itself spelled with the same grouping, so 10^10 taka is
/// "এক হাজার কোটি টাকা মাত্র". The words always end in "মাত্র".
/// - Zero is "শূন্য টাকা মাত্র".
/// - Less than a taka names the paisa only: 50 → "পঞ্চাশ পয়সা মাত্র".
/// - Whole taka name no paisa: 10000 → "এক শত টাকা মাত্র".
/// - A negative amount (which no voucher shows) is its magnitude's words with
///   "ঋণাত্মক" before them; the magnitude is taken unsigned, so the smallest
///   qint64 is spelled like any other amount.
/// The text is in Unicode normal form C, so it searches like typed Bengali.
[[nodiscard]] QString amountInWords(qint64 paisa);

} // namespace Format
