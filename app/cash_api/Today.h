#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

/// The clock the client reads "now" from, as a UTC instant. Tests replace it;
/// an empty function restores the system clock.
void setClock(std::function<QDateTime()> now);
[[nodiscard]] QDateTime currentInstant();

/// Today's calendar date in Bangladesh (UTC+6, no daylight saving), whatever
/// the machine's own time zone.
[[nodiscard]] QDate bangladeshToday();
