// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Format.h"

#include "BengaliFormat.h"
#include "cash_api/Records.h"
#include "protocol/Amount.h"
#include "protocol/DayText.h"

#include <QRandomGenerator>

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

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
