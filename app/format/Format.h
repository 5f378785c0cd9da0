// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QString>

/// The texts of the book's own values as the screens and the sheet show them.
namespace Format {

/// A day text as a Bengali date ("৫ মার্চ, ২০২৪"), bn_BD skeleton yMMMd.
/// Throws RecordError when the text is not a date.
[[nodiscard]] QString readableDay(const QString &day);

/// An amount of paisa as a Bengali taka text: 123456 → "১,২৩৪.৫৬৳".
[[nodiscard]] QString money(qint64 paisa);

} // namespace Format
