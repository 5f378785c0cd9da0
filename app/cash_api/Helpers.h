#pragma once

#include <QDate>
#include <QString>

/// The day text of the wire: YYYY-MM-DD in ASCII digits, the year padded to four.
[[nodiscard]] QString dayString(QDate date);

/// A day text as a Bengali date ("৫ মার্চ, ২০২৪"), bn_BD skeleton yMMMd.
/// Throws RecordError when the text is not a date.
[[nodiscard]] QString readableDay(const QString &day);

/// An amount of paisa as a Bengali taka text: 123456 → "১,২৩৪.৫৬৳".
[[nodiscard]] QString money(qint64 paisa);

/// A random version-4 UUID in canonical lower-case form, from a secure source.
[[nodiscard]] QString requestId();
