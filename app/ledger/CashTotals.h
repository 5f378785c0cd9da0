// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Period.h"
#include "PeriodSums.h"
#include "cash_api/EntryList.h"

#include <QDate>
#include <QList>
#include <QString>

/// The figures of one period (a day, month or year), worked out from the whole
/// entry list. Immutable; holds the period's entries, not copies of them.
struct CashTotals
{
    qint64 opening = 0;
    qint64 income = 0;
    qint64 expense = 0;
    qint64 pendingAmount = 0;
    qint64 rejectedAmount = 0;
    qint64 closing = 0;
    qint64 pendingCount = 0;
    qint64 rejectedCount = 0;
    /// The entries dated inside the period, in input order. They point into
    /// `source`, which keeps the list they belong to alive.
    QList<const Entry *> periodEntries;
    EntryList source;

    /// The period's income and expense with their pending and rejected shares.
    [[nodiscard]] PeriodSums sums() const
    {
        return { income, expense, pendingAmount, rejectedAmount, pendingCount, rejectedCount };
    }

    /// One pass over `entries` for the day, month or year of `anchor`. Throws
    /// RecordError for a malformed entry or a sum that leaves the 64-bit range.
    [[nodiscard]] static CashTotals calculate(const EntryList &entries, QDate anchor, Ledger::Period period);
    /// The same for the days from `first` to `last`, both included (the cash
    /// sheet's fiscal years and ranges).
    [[nodiscard]] static CashTotals calculateDays(const EntryList &entries, QDate first, QDate last);
};
