// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Amount.h"

namespace Protocol {

namespace {

// Latin 0-9 or Bengali ০-৯ (U+09E6 to U+09EF) as a digit value; -1 for anything else.
int digitValue(QChar c)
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

} // namespace

std::optional<qint64> parseAmount(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    qint64 taka = 0;
    int integerDigits = 0;
    while (i < t.size() && digitValue(t[i]) >= 0) {
        if (++integerDigits > maxAmountIntegerDigits) {
            return std::nullopt;
        }
        taka = taka * 10 + digitValue(t[i]);
        ++i;
    }
    if (integerDigits == 0) {
        return std::nullopt;
    }
    qint64 paisa = 0;
    if (i < t.size()) {
        if (t[i] != u'.') {
            return std::nullopt;
        }
        ++i;
        int fractionDigits = 0;
        while (i < t.size() && digitValue(t[i]) >= 0) {
            if (++fractionDigits > maxAmountFractionDigits) {
                return std::nullopt;
            }
            paisa = paisa * 10 + digitValue(t[i]);
            ++i;
        }
        if (fractionDigits == 0 || i != t.size()) {
            return std::nullopt;
        }
        if (fractionDigits == 1) {
            paisa *= 10;
        }
    }
    // At most 9,999,999,999 taka and 99 paisa: far inside 64 bits.
    const qint64 total = taka * 100 + paisa;
    if (total <= 0) {
        return std::nullopt;
    }
    return total;
}

QString amountEditText(qint64 paisa)
{
    // Exact integer arithmetic: a double would round large amounts.
    const quint64 magnitude = paisa < 0 ? 0 - quint64(paisa) : quint64(paisa);
    const QString text = QString::number(magnitude / 100) + QLatin1Char('.')
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return paisa < 0 ? QLatin1Char('-') + text : text;
}

} // namespace Protocol
