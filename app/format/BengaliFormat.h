// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

/// Dates and numbers as the screens show them in bn_BD: Bengali digits, month
/// and weekday names from the locale's CLDR data, the Gregorian calendar.
namespace BengaliFormat {

/// `date` with a CLDR date skeleton ("y", "yMMMM", "yMMMMEEEEd", ...).
[[nodiscard]] QString date(QDate date, const QString &skeleton);
/// A UTC instant as the clock in Bangladesh (UTC+6) showed it, with the
/// skeleton "yMMMdHHmm" (the 24-hour clock the cash sheet prints too):
/// "১৫ ডিসে, ২০২৬, ০৫:৩৭" in Bengali digits and names.
/// Empty for an invalid instant.
[[nodiscard]] QString bangladeshTime(const QDateTime &instant);
/// An exact decimal text ("1234.50", "-5") as taka with the bn_BD currency
/// pattern and two decimals: "১,২৩৪.৫০৳".
[[nodiscard]] QString currency(const QByteArray &decimal);
/// An integer with the bn_BD decimal pattern: 1234 → "১,২৩৪".
[[nodiscard]] QString count(qint64 value);
/// The short weekday names, from the locale's first day of the week on.
[[nodiscard]] QStringList weekdayNames();
/// The locale's first day of the week, as Qt numbers days (1 Monday … 7 Sunday).
[[nodiscard]] int firstDayOfWeek();

} // namespace BengaliFormat
