// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDateTime>
#include <QString>

/// Small texts of the cash sheet.
namespace SheetText {

/// `text` with every ASCII digit replaced by its Bengali digit.
[[nodiscard]] QString digits(const QString &text);
/// An instant as a date and time in Bangladesh (UTC+6, no daylight saving):
/// "১৫ ডিসেম্বর, ২০২৬, ০৭:০৫".
[[nodiscard]] QString bangladeshTime(const QDateTime &instant);

} // namespace SheetText
