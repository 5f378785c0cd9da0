// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

/// "Today" for both halves: the calendar date in Bangladesh. One clock, which
/// tests replace, so the client and the service can be moved in time together.
namespace Protocol {

/// Replaces the clock "now" is read from (a UTC instant); an empty function
/// restores the system clock. Set it before other threads read the clock.
void setClock(std::function<QDateTime()> now);
[[nodiscard]] QDateTime currentInstant();

/// Today's calendar date in Bangladesh (UTC+6, no daylight saving), whatever
/// the machine's own time zone.
[[nodiscard]] QDate bangladeshToday();

} // namespace Protocol
