// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Format.h"

#include "BengaliFormat.h"
#include "cash_api/Records.h"
#include "protocol/Amount.h"
#include "protocol/DayText.h"

using namespace Qt::StringLiterals;

namespace Format {

QString readableDay(const QString &day)
{
    Protocol::DayText::Fields fields;
    if (!Protocol::DayText::parse(day, fields)) {
        throw RecordError(Failure::Reason::MalformedRecord);
    }
    return BengaliFormat::date(QDate(fields.year, fields.month, fields.day), u"yMMMd"_s);
}

QString money(qint64 paisa)
{
    // Formatted from an exact decimal text, never a double: a double cannot hold
    // every 64-bit amount, and the last digits would be lost silently.
    return BengaliFormat::currency(Protocol::amountEditText(paisa).toLatin1());
}

} // namespace Format
