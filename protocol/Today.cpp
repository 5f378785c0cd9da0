// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Today.h"

namespace Protocol {

namespace {
std::function<QDateTime()> &testableClock()
{
    static std::function<QDateTime()> now;
    return now;
}
} // namespace

void setClock(std::function<QDateTime()> now)
{
    testableClock() = std::move(now);
}

QDateTime currentInstant()
{
    return testableClock() ? testableClock()() : QDateTime::currentDateTimeUtc();
}

QDate bangladeshToday()
{
    // Bangladesh keeps a fixed UTC+6 with no daylight saving: shift the UTC
    // instant and read the calendar fields in UTC, so the machine's zone never counts.
    return currentInstant().toUTC().addSecs(21600).date();
}

} // namespace Protocol
