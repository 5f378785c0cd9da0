// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CashTotals.h"

#include "PeriodSums.h"

#include "cash_api/Records.h"
#include "platform/Portable.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

#include <utility>

namespace {

// Works out a period's opening balance, sums, counts and closing balance from a list of entries. A
// year, month or day around an anchor date is first turned into a first and last day, then one
// pass sorts entries by day key into before, within or after the period. Earlier entries move the
// opening balance, those within go to PeriodSums, and later ones add nothing. A bad date or failed
// checked sum throws RecordError, so no partial totals are returned.
int dayKey(QDate date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

[[noreturn]] void overflow()
{
    throw RecordError(Failure::Reason::SumOverflow);
}

void add(qint64 &sum, qint64 amount)
{
    if (!Portable::addChecked(sum, amount)) {
        overflow();
    }
}

void subtract(qint64 &sum, qint64 amount)
{
    if (!Portable::subtractChecked(sum, amount)) {
        overflow();
    }
}

} // namespace

CashTotals CashTotals::calculate(const EntryList &entries, QDate anchor, Ledger::Period period)
{
    if (!anchor.isValid()) {
        throw RecordError(Failure::Reason::MalformedRecord);
    }
    QDate start;
    QDate end;
    switch (period) {
    case Ledger::Period::Year:
        start = QDate(anchor.year(), 1, 1);
        end = start.addYears(1);
        break;
    case Ledger::Period::Month:
        start = QDate(anchor.year(), anchor.month(), 1);
        end = start.addMonths(1);
        break;
    case Ledger::Period::Day:
        start = anchor;
        end = anchor.addDays(1);
        break;
    }
    // `end` is the day after the period, while calculateDays takes an inclusive last day: February
    // 2024 gives 1 March, passed on as 29 February.
    return calculateDays(entries, start, end.addDays(-1));
}

CashTotals CashTotals::calculateDays(const EntryList &entries, QDate first, QDate last)
{
    if (!first.isValid() || !last.isValid() || last < first) {
        throw RecordError(Failure::Reason::MalformedRecord);
    }
    const int startKey = dayKey(first);
    // Exclusive bound: a last day of 31 December 2026 gives 20270101.
    const int endKey = dayKey(last.addDays(1));

    CashTotals totals;
    PeriodSums sums;
    totals.source = entries;
    // Each entry's day and amount were read when the list was made; an entry
    // whose day or amount did not read fails here, wherever it lies.
    for (const Entry &entry : std::as_const(totals.source)) {
        // Must precede the comparisons: a key of 0 would sort before any period and count towards
        // the opening balance.
        if (entry.dayKey == 0 || !entry.has(Entry::AmountValid)) {
            throw RecordError(Failure::Reason::MalformedRecord);
        }
        const qint64 amount = entry.amount;
        if (entry.dayKey < startKey) {
            if (entry.has(Entry::Income)) {
                add(totals.opening, amount);
            } else {
                subtract(totals.opening, amount);
            }
        } else if (entry.dayKey < endKey) {
            // Points into totals.source, not the caller's list, so that copy must stay unmodified
            // while these pointers are used.
            totals.periodEntries.append(&entry);
            sums.count(entry);
        }
    }
    totals.income = sums.income;
    totals.expense = sums.expense;
    totals.pendingAmount = sums.pendingAmount;
    totals.rejectedAmount = sums.rejectedAmount;
    totals.pendingCount = sums.pendingCount;
    totals.rejectedCount = sums.rejectedCount;
    totals.closing = totals.opening;
    // Income goes in first, so an overflow here throws even if the expense would bring the result
    // back into range.
    add(totals.closing, totals.income);
    subtract(totals.closing, totals.expense);
    return totals;
}
