// SPDX-FileCopyrightText: 2026 Velmora developers

#include "ExchangeText.h"

#include "cash_api/Records.h"
#include "protocol/Amount.h"
#include "protocol/Wire.h"

using namespace Qt::StringLiterals;

namespace ExchangeText {

// Supplies the export's column headings and the Bengali words for an entry's kind and status; the
// Column enum indexes the list built here, so the texts must stay in that enum's order, with Head
// left out.
const QStringList &headings()
{
    static const QStringList texts { u"তারিখ"_s, u"ধরন"_s, u"বিবরণ"_s, u"মন্তব্য"_s, u"পরিমাণ (টাকা)"_s, u"অবস্থা"_s,
        u"লেখক"_s, u"পর্যালোচক"_s, u"বাতিলের কারণ"_s, u"আইডি"_s, u"সংস্করণ"_s };
    return texts;
}

QStringList headings(bool withHeads)
{
    // The sum is a new list, so the shared static one keeps its eleven texts.
    return withHeads ? headings() + QStringList { headColumn } : headings();
}

QString kindWord(const Entry &entry)
{
    if (Records::isIncome(entry)) {
        return u"আয়"_s;
    }
    return Records::isExpense(entry) ? u"খরচ"_s : QString();
}

QString statusWord(const Entry &entry)
{
    switch (Records::status(entry)) {
    case Records::Status::Rejected:
        return u"বাতিল হয়েছে"_s;
    case Records::Status::Pending:
        return u"অনুমোদন বাকি"_s;
    case Records::Status::Approved:
        // Approved shares the return below the switch.
        break;
    }
    return u"অনুমোদিত"_s;
}

} // namespace ExchangeText
