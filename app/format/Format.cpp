// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Format.h"

#include "cash_api/Records.h"
#include "protocol/Amount.h"
#include "protocol/DayText.h"

#include <QRandomGenerator>

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/unum.h>

#include <array>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every date and amount is shown in Bangladesh's Bengali with the Gregorian calendar.
constexpr char locale[] = "bn_BD@calendar=gregorian";

struct NumberFormatCloser
{
    void operator()(UNumberFormat *format) const { unum_close(format); }
};
struct DateFormatCloser
{
    void operator()(UDateFormat *format) const { udat_close(format); }
};
struct PatternGeneratorCloser
{
    void operator()(UDateTimePatternGenerator *generator) const { udatpg_close(generator); }
};

const UChar *utf16(const QString &text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

} // namespace

QString readableDay(const QString &day)
{
    Protocol::DayText::Fields fields;
    if (!Protocol::DayText::parse(day, fields)) {
        throw RecordError(Failure::Reason::MalformedRecord);
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UDateTimePatternGenerator, PatternGeneratorCloser> generator(udatpg_open(locale, &status));
    std::array<UChar, 64> pattern {};
    const QString skeleton = u"yMMMd"_s;
    const int32_t patternLength = udatpg_getBestPattern(
        generator.get(), utf16(skeleton), int32_t(skeleton.size()), pattern.data(), int32_t(pattern.size()), &status);
    // The date is formatted as midnight UTC of its day in a UTC formatter, so no
    // zone offset can move it to a neighbouring day.
    const QString zone = u"UTC"_s;
    const std::unique_ptr<UDateFormat, DateFormatCloser> format(udat_open(
        UDAT_PATTERN, UDAT_PATTERN, locale, utf16(zone), int32_t(zone.size()), pattern.data(), patternLength, &status));
    if (U_FAILURE(status)) {
        return day;
    }
    // Proleptic Gregorian like QDate: no switch to the Julian calendar before 1582.
    ucal_setGregorianChange(const_cast<UCalendar *>(udat_getCalendar(format.get())), -8.64e15, &status);
    status = U_ZERO_ERROR;
    constexpr qint64 unixEpochJulianDay = 2440588;
    const UDate instant
        = double(QDate(fields.year, fields.month, fields.day).toJulianDay() - unixEpochJulianDay) * 86400000.0;
    std::array<UChar, 128> text {};
    const int32_t length = udat_format(format.get(), instant, text.data(), int32_t(text.size()), nullptr, &status);
    return QString(reinterpret_cast<const QChar *>(text.data()), length);
}

QString money(qint64 paisa)
{
    // Formatted from an exact decimal text, never a double: a double cannot hold
    // every 64-bit amount, and the last digits would be lost silently.
    const QByteArray number = Protocol::amountEditText(paisa).toLatin1();

    // Opening the formatter costs far more than formatting with it, and a
    // sheet or a list formats thousands of amounts: one per thread, made on
    // first use (an ICU formatter must not be shared between threads).
    thread_local const std::unique_ptr<UNumberFormat, NumberFormatCloser> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UNumberFormat, NumberFormatCloser> opened(
            unum_open(UNUM_CURRENCY, nullptr, 0, locale, nullptr, &status));
        const QString currency = u"BDT"_s;
        unum_setTextAttribute(opened.get(), UNUM_CURRENCY_CODE, utf16(currency), int32_t(currency.size()), &status);
        unum_setAttribute(opened.get(), UNUM_MIN_FRACTION_DIGITS, 2);
        unum_setAttribute(opened.get(), UNUM_MAX_FRACTION_DIGITS, 2);
        if (U_FAILURE(status)) {
            opened.reset();
        }
        return opened;
    }();
    if (!format) {
        return QString::fromLatin1(number) + u"৳"_s;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::array<UChar, 96> text {};
    const int32_t length = unum_formatDecimal(
        format.get(), number.constData(), int32_t(number.size()), text.data(), int32_t(text.size()), nullptr, &status);
    if (U_FAILURE(status)) {
        return QString::fromLatin1(number) + u"৳"_s;
    }
    return QString(reinterpret_cast<const QChar *>(text.data()), length);
}

QString requestId()
{
    std::array<quint32, 4> words {};
    // The operating system's secure source; QRandomGenerator::system() never
    // falls back to a weaker generator.
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    std::array<uchar, 16> bytes {};
    std::memcpy(bytes.data(), words.data(), bytes.size());
    bytes[6] = uchar((bytes[6] & 0x0f) | 0x40);
    bytes[8] = uchar((bytes[8] & 0x3f) | 0x80);
    const QByteArray hex = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())).toHex();
    return QString::fromLatin1(
        hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20, 12));
}
