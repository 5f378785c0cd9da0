#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// The rules an entry's fields must follow: the same ones the entry dialog
/// checks before it sends them, so a client that skips them changes nothing.

/// Today's calendar date in Bangladesh (UTC+6, no daylight saving).
QDate bangladeshToday();

/// The typed taka text ("1250.50", "১২৫০.৫০", mixed digits allowed) as paisa,
/// or nothing when it is not 1-10 digits with an optional point and 1-2
/// digits, or when it is zero. Integer arithmetic only.
std::optional<std::int64_t> parseAmount(const QString &text);

enum class DayCheck { Ok, Malformed, BeforeFirst, InFuture };

/// Checks a YYYY-MM-DD day text: a real date from 2000-01-01 to `today`.
DayCheck checkDay(const QString &text, const QDate &today);

/// The length a user sees, counted in Unicode code points.
qsizetype characterCount(const QString &text);

inline constexpr qsizetype maxTitleLength = 120;
inline constexpr qsizetype maxNotesLength = 500;
inline constexpr qsizetype maxReasonLength = 500;

} // namespace velmora
