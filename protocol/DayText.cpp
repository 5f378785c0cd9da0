// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "DayText.h"

using namespace Qt::StringLiterals;

namespace Protocol {

bool DayText::parse(const QString &text, Fields &out)
{
    if (text.size() != 10) {
        return false;
    }
    char ascii[10];
    for (qsizetype i = 0; i < 10; ++i) {
        const char16_t c = text[i].unicode();
        // Checked before the narrowing below, which keeps just the low byte: U+0131 would turn
        // into 0x31, the digit 1, and pass for a day text.
        if (c > 0x7f) {
            return false;
        }
        ascii[i] = char(c);
    }
    return parse(std::string_view(ascii, 10), out);
}

QString dayString(QDate date)
{
    const int year = date.year();
    // The sign is written apart from the padded number, since padding counts it as a character:
    // year -5 comes out as -0005, where padding the signed number would give -005.
    const QString yearText = QStringLiteral("%1").arg(std::abs(year), 4, 10, QLatin1Char('0'));
    return (year < 0 ? u"-"_s : QString()) + yearText + QLatin1Char('-')
        + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) + QLatin1Char('-')
        + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

DayCheck checkDay(const QString &text, QDate today)
{
    DayText::Fields fields;
    if (!DayText::parse(text, fields)) {
        return DayCheck::Malformed;
    }
    const QDate day = fields.date();
    if (day < firstEntryDay()) {
        return DayCheck::BeforeFirst;
    }
    if (day > today) {
        return DayCheck::InFuture;
    }
    return DayCheck::Ok;
}

} // namespace Protocol
