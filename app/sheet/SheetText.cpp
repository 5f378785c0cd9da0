// SPDX-FileCopyrightText: 2026 Velmora developers

#include "SheetText.h"

#include "format/BengaliFormat.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace SheetText {

QString digits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= u'0' && c <= u'9') {
            c = QChar(char16_t(0x09E6 + (c.unicode() - u'0')));
        }
    }
    return out;
}

QString bangladeshTime(const QDateTime &instant)
{
    // A fixed offset rather than the zone database: Bangladesh keeps UTC+6 all
    // year, and a machine without tzdata (Windows' ICU-less Qt) still prints it right.
    const QDateTime local = instant.toTimeZone(QTimeZone(6 * 3600));
    return BengaliFormat::date(local.date(), u"yMMMMd"_s) + u", "_s + digits(local.time().toString(u"HH:mm"_s));
}

} // namespace SheetText
