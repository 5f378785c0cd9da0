// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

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

// The page
QString book()
{
    return u"ক্যাশবই"_s;
}
QString printed(const QString &time, const QString &user)
{
    return u"মুদ্রণ: %1 · মুদ্রণকারী: %2"_s.arg(time, user);
}
QString bookAndPeriod(const QString &period)
{
    return u"ক্যাশবই · %1"_s.arg(period);
}
QString page(const QString &page, const QString &pages)
{
    return u"পৃষ্ঠা %1 / %2"_s.arg(page, pages);
}

// The table
QString dayColumn()
{
    return u"তারিখ"_s;
}
QString titleColumn()
{
    return u"বিবরণ"_s;
}
QString receiptColumn()
{
    return u"জমা"_s;
}
QString paymentColumn()
{
    return u"খরচ"_s;
}
QString balanceColumn()
{
    return u"স্থিতি"_s;
}
QString opening()
{
    return u"প্রারম্ভিক জের"_s;
}
QString broughtForward()
{
    return u"পূর্ব পৃষ্ঠার জের"_s;
}
QString carriedForward()
{
    return u"পরবর্তী পৃষ্ঠায় জের"_s;
}
QString rejected()
{
    return u"বাতিল হয়েছে"_s;
}
QString pending()
{
    return u"অনুমোদন বাকি"_s;
}

// The totals and the signatures
QString totalReceipts()
{
    return u"মোট জমা"_s;
}
QString totalPayments()
{
    return u"মোট খরচ"_s;
}
QString pendingOf(const QString &count)
{
    return u"এর মধ্যে অনুমোদন বাকি (%1 টি)"_s.arg(count);
}
QString rejectedOf(const QString &count)
{
    return u"এর মধ্যে বাতিল (%1 টি)"_s.arg(count);
}
QString closing()
{
    return u"সমাপনী জের"_s;
}
QString preparedBy()
{
    return u"প্রস্তুতকারী"_s;
}
QString checkedBy()
{
    return u"যাচাইকারী"_s;
}
QString approvedBy()
{
    return u"অনুমোদনকারী"_s;
}

// The period
QString year(const QString &year)
{
    return u"%1 সাল"_s.arg(year);
}
QString fiscalYear(const QString &name, const QString &days)
{
    return u"অর্থবছর %1 (%2)"_s.arg(name, days);
}

} // namespace SheetText
