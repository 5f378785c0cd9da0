#pragma once

#include <string_view>

/// The strict reading of a day text shared by the record readers, readableDay
/// and the period totals: exactly ten ASCII characters YYYY-MM-DD naming a real
/// Gregorian date (year 0001 to 9999).
namespace DayText {

struct Fields
{
    int year = 0;
    int month = 0;
    int day = 0;
    /// year * 10000 + month * 100 + day: orders like the dates themselves.
    [[nodiscard]] int key() const { return year * 10000 + month * 100 + day; }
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

} // namespace DayText
