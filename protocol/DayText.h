// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QString>

#include <string_view>

/// The day text of the wire: exactly ten ASCII characters YYYY-MM-DD naming a
/// real Gregorian date (year 0001 to 9999). The record readers, the period
/// totals, readableDay and the service's entry rules all read it here.
namespace Protocol {

namespace DayText {

struct Fields
{
    int year = 0;
    int month = 0;
    int day = 0;
    /// year * 10000 + month * 100 + day: orders like the dates themselves.
    [[nodiscard]] int key() const { return year * 10000 + month * 100 + day; }
    [[nodiscard]] QDate date() const { return QDate(year, month, day); }
};

[[nodiscard]] constexpr bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

[[nodiscard]] constexpr int daysInMonth(int year, int month)
{
    constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

/// False when `text` is not a day text of a real date.
[[nodiscard]] constexpr bool parse(std::string_view text, Fields &out)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    int value[3] = { 0, 0, 0 };
    int field = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            ++field;
            continue;
        }
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        value[field] = value[field] * 10 + (c - '0');
    }
    if (value[0] < 1 || value[1] < 1 || value[1] > 12 || value[2] < 1 || value[2] > daysInMonth(value[0], value[1])) {
        return false;
    }
    out = { value[0], value[1], value[2] };
    return true;
}

/// The same for a QString; any non-ASCII character makes it no day text.
[[nodiscard]] bool parse(const QString &text, Fields &out);

} // namespace DayText

/// The day text of a date: the year padded to four digits, month and day to two, ASCII digits.
[[nodiscard]] QString dayString(QDate date);

/// The first day the book accepts an entry for. The last is today in Bangladesh.
inline constexpr int firstEntryYear = 2000;
[[nodiscard]] inline QDate firstEntryDay()
{
    return QDate(firstEntryYear, 1, 1);
}

enum class DayCheck { Ok, Malformed, BeforeFirst, InFuture };

/// Checks the day text of an entry: a real date from firstEntryDay() to `today`.
[[nodiscard]] DayCheck checkDay(const QString &text, QDate today);

/// The fiscal year `day` falls in: July to June, named by the calendar year
/// its July is in (2027-01-05 is in fiscal year 2026), as budgets name it.
[[nodiscard]] inline int fiscalYearOf(QDate day)
{
    return day.month() >= 7 ? day.year() : day.year() - 1;
}
/// The first day of fiscal year `year`, 1 July; its last is 30 June of the next year.
[[nodiscard]] inline QDate fiscalYearFirstDay(int year)
{
    return QDate(year, 7, 1);
}

} // namespace Protocol
