/*
 * Checks the text of an amount or a day and counts characters, keeping no state. Bad input is
 * reported by the return value: parseAmount gives nullopt, checkDay a DayCheck. The caller hands
 * checkDay its latest allowed day, so only bangladeshToday reads the clock.
 */
#include "EntryRules.h"

#include <QDateTime>

namespace velmora {

QDate bangladeshToday()
{
    // Bangladesh keeps UTC+6 with no daylight saving, so a fixed shift does, whatever the server's
    // own zone: 18:30 UTC is already 00:30 the next day.
    return QDateTime::currentDateTimeUtc().addSecs(6 * 3600).date();
}

// Latin 0-9 or Bengali ০-৯, as a digit value; -1 for anything else.
static int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= 0x09E6 && u <= 0x09EF) {
        return u - 0x09E6;
    }
    return -1;
}

std::optional<std::int64_t> parseAmount(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    std::int64_t taka = 0;
    int integerDigits = 0;
    while (i < t.size() && digitValue(t[i]) >= 0) {
        // Counted before the digit is added, so taka stays below 10^10. Leading zeros count too.
        if (++integerDigits > 10) {
            return std::nullopt;
        }
        taka = taka * 10 + digitValue(t[i]);
        ++i;
    }
    if (integerDigits == 0) {
        return std::nullopt;
    }
    std::int64_t paisa = 0;
    if (i < t.size()) {
        if (t[i] != u'.') {
            return std::nullopt;
        }
        ++i;
        int fractionDigits = 0;
        while (i < t.size() && digitValue(t[i]) >= 0) {
            if (++fractionDigits > 2) {
                return std::nullopt;
            }
            paisa = paisa * 10 + digitValue(t[i]);
            ++i;
        }
        if (fractionDigits == 0 || i != t.size()) {
            return std::nullopt;
        }
        // A single fraction digit means tenths: "12.5" reads paisa as 5, makes it 50 and totals
        // 1250.
        if (fractionDigits == 1) {
            paisa *= 10;
        }
    }
    // At most 9,999,999,999 taka and 99 paisa: far inside 64 bits.
    const std::int64_t total = taka * 100 + paisa;
    if (total <= 0) {
        return std::nullopt;
    }
    return total;
}

DayCheck checkDay(const QString &text, const QDate &today)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') {
        return DayCheck::Malformed;
    }
    // toInt() alone would let signs and spaces through, as in "+200". Bengali digits are refused
    // here, unlike in amounts.
    for (qsizetype i : { 0, 1, 2, 3, 5, 6, 8, 9 }) {
        if (text[i] < u'0' || text[i] > u'9') {
            return DayCheck::Malformed;
        }
    }
    const QDate day(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!day.isValid()) {
        return DayCheck::Malformed;
    }
    if (day < QDate(2000, 1, 1)) {
        return DayCheck::BeforeFirst;
    }
    if (day > today) {
        return DayCheck::InFuture;
    }
    return DayCheck::Ok;
}

qsizetype characterCount(const QString &text)
{
    qsizetype n = 0;
    // A surrogate pair counts once, a lone surrogate also once; combining marks count separately.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++n;
    }
    return n;
}

} // namespace velmora
