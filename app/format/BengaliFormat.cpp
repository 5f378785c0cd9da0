// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "BengaliFormat.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/unum.h>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace BengaliFormat {

namespace {

// Every date and amount is shown in Bangladesh's Bengali with the Gregorian calendar.
constexpr char locale[] = "bn_BD@calendar=gregorian";

// ICU's handles are all void pointers, so each needs a closer of its own.
struct NumberCloser
{
    void operator()(UNumberFormat *format) const { unum_close(format); }
};
struct DateCloser
{
    void operator()(UDateFormat *format) const { udat_close(format); }
};
struct GeneratorCloser
{
    void operator()(UDateTimePatternGenerator *generator) const { udatpg_close(generator); }
};
struct CalendarCloser
{
    void operator()(UCalendar *calendar) const { ucal_close(calendar); }
};

const UChar *utf16(const QString &text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

QString fromUtf16(const UChar *text, int32_t length)
{
    return QString(reinterpret_cast<const QChar *>(text), length);
}

// A formatter for `pattern` in UTC: dates are formatted as midnight UTC of
// their day, so no zone offset can move them to a neighbouring day.
std::unique_ptr<UDateFormat, DateCloser> dateFormat(const UChar *pattern, int32_t length)
{
    UErrorCode status = U_ZERO_ERROR;
    const QString zone = u"UTC"_s;
    std::unique_ptr<UDateFormat, DateCloser> format(
        udat_open(UDAT_PATTERN, UDAT_PATTERN, locale, utf16(zone), int32_t(zone.size()), pattern, length, &status));
    if (U_FAILURE(status)) {
        return {};
    }
    // Proleptic Gregorian like QDate: no switch to the Julian calendar.
    ucal_setGregorianChange(const_cast<UCalendar *>(udat_getCalendar(format.get())), -8.64e15, &status);
    return format;
}

} // namespace

QString date(QDate date, const QString &skeleton)
{
    if (!date.isValid()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UDateTimePatternGenerator, GeneratorCloser> generator(udatpg_open(locale, &status));
    std::array<UChar, 96> pattern {};
    const int32_t patternLength = udatpg_getBestPattern(
        generator.get(), utf16(skeleton), int32_t(skeleton.size()), pattern.data(), int32_t(pattern.size()), &status);
    if (U_FAILURE(status)) {
        return date.toString(Qt::ISODate);
    }
    const auto format = dateFormat(pattern.data(), patternLength);
    if (!format) {
        return date.toString(Qt::ISODate);
    }
    constexpr qint64 unixEpochJulianDay = 2440588;
    const UDate instant = double(date.toJulianDay() - unixEpochJulianDay) * 86400000.0;
    std::array<UChar, 160> text {};
    const int32_t length = udat_format(format.get(), instant, text.data(), int32_t(text.size()), nullptr, &status);
    if (U_FAILURE(status)) {
        return date.toString(Qt::ISODate);
    }
    return fromUtf16(text.data(), length);
}

QString bangladeshTime(const QDateTime &instant)
{
    if (!instant.isValid()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UDateTimePatternGenerator, GeneratorCloser> generator(udatpg_open(locale, &status));
    std::array<UChar, 96> pattern {};
    const QString skeleton = u"yMMMdHHmm"_s;
    const int32_t patternLength = udatpg_getBestPattern(
        generator.get(), utf16(skeleton), int32_t(skeleton.size()), pattern.data(), int32_t(pattern.size()), &status);
    const auto format = U_SUCCESS(status) ? dateFormat(pattern.data(), patternLength) : nullptr;
    if (!format) {
        return instant.toUTC().toString(Qt::ISODate);
    }
    // Bangladesh keeps UTC+6 all year: its wall clock is the instant moved by
    // six hours, formatted in the UTC formatter.
    constexpr qint64 bangladeshOffset = 6 * 3600 * 1000;
    const UDate shifted = double(instant.toMSecsSinceEpoch() + bangladeshOffset);
    std::array<UChar, 160> text {};
    const int32_t length = udat_format(format.get(), shifted, text.data(), int32_t(text.size()), nullptr, &status);
    if (U_FAILURE(status)) {
        return instant.toUTC().toString(Qt::ISODate);
    }
    return fromUtf16(text.data(), length);
}

QString count(qint64 value)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UNumberFormat, NumberCloser> format(
        unum_open(UNUM_DECIMAL, nullptr, 0, locale, nullptr, &status));
    std::array<UChar, 64> text {};
    const int32_t length = unum_formatInt64(format.get(), value, text.data(), int32_t(text.size()), nullptr, &status);
    if (U_FAILURE(status)) {
        return QString::number(value);
    }
    return fromUtf16(text.data(), length);
}

QString currency(const QByteArray &decimal)
{
    // Opening the formatter costs far more than formatting with it, and a
    // sheet or a list formats thousands of amounts: one per thread, made on
    // first use (an ICU formatter must not be shared between threads).
    thread_local const std::unique_ptr<UNumberFormat, NumberCloser> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UNumberFormat, NumberCloser> opened(
            unum_open(UNUM_CURRENCY, nullptr, 0, locale, nullptr, &status));
        const QString code = u"BDT"_s;
        unum_setTextAttribute(opened.get(), UNUM_CURRENCY_CODE, utf16(code), int32_t(code.size()), &status);
        unum_setAttribute(opened.get(), UNUM_MIN_FRACTION_DIGITS, 2);
        unum_setAttribute(opened.get(), UNUM_MAX_FRACTION_DIGITS, 2);
        if (U_FAILURE(status)) {
            opened.reset();
        }
        return opened;
    }();
    if (!format) {
        return QString::fromLatin1(decimal) + u"৳"_s;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::array<UChar, 96> text {};
    const int32_t length = unum_formatDecimal(
        format.get(), decimal.constData(), int32_t(decimal.size()), text.data(), int32_t(text.size()), nullptr, &status);
    if (U_FAILURE(status)) {
        return QString::fromLatin1(decimal) + u"৳"_s;
    }
    return fromUtf16(text.data(), length);
}

int firstDayOfWeek()
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCalendar, CalendarCloser> calendar(ucal_open(nullptr, 0, locale, UCAL_GREGORIAN, &status));
    if (U_FAILURE(status)) {
        return 7;
    }
    // ICU counts Sunday 1 … Saturday 7.
    const int icu = ucal_getAttribute(calendar.get(), UCAL_FIRST_DAY_OF_WEEK);
    return icu == UCAL_SUNDAY ? 7 : icu - 1;
}

QStringList weekdayNames()
{
    const QString pattern = u"EEE"_s;
    const auto format = dateFormat(utf16(pattern), int32_t(pattern.size()));
    QStringList names;
    const int first = firstDayOfWeek();
    for (int i = 0; i < 7; ++i) {
        const int qtDay = (first - 1 + i) % 7 + 1; // 1 Monday … 7 Sunday
        const int icuDay = qtDay % 7 + 1; // 1 Sunday … 7 Saturday
        std::array<UChar, 32> text {};
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = format ? udat_getSymbols(format.get(), UDAT_STANDALONE_SHORT_WEEKDAYS, icuDay,
                                   text.data(), int32_t(text.size()), &status)
                                      : 0;
        names.append(U_FAILURE(status) ? QString() : fromUtf16(text.data(), length));
    }
    return names;
}

} // namespace BengaliFormat
