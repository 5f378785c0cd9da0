// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"
#include "cash_api/Records.h"
#include "platform/Portable.h"

/// The sums of entries dated inside a period as the ledger's cards count
/// them: income whatever its status; every other kind as expense, with the
/// pending and the rejected shares beside it. The one arithmetic of the
/// period's figures, whole (CashTotals) or head by head (HeadTotals).
struct PeriodSums
{
    qint64 income = 0;
    qint64 expense = 0;
    qint64 pendingAmount = 0;
    qint64 rejectedAmount = 0;
    qint64 pendingCount = 0;
    qint64 rejectedCount = 0;

    /// Counts one entry of the period. Throws RecordError when a sum would
    /// leave the 64-bit range.
    void count(const Entry &entry)
    {
        const qint64 amount = entry.amount;
        if (entry.has(Entry::Income)) {
            add(income, amount);
        } else {
            add(expense, amount);
            if (entry.has(Entry::Pending)) {
                add(pendingAmount, amount);
                ++pendingCount;
            } else if (entry.has(Entry::Rejected)) {
                add(rejectedAmount, amount);
                ++rejectedCount;
            }
        }
    }

    /// Adds the sums of other entries. Throws RecordError on overflow.
    void add(const PeriodSums &other)
    {
        add(income, other.income);
        add(expense, other.expense);
        add(pendingAmount, other.pendingAmount);
        add(rejectedAmount, other.rejectedAmount);
        add(pendingCount, other.pendingCount);
        add(rejectedCount, other.rejectedCount);
    }

    /// The share of the expense neither pending nor rejected. Throws
    /// RecordError when it leaves the 64-bit range.
    [[nodiscard]] qint64 approvedExpense() const
    {
        qint64 approved = expense;
        if (!Portable::subtractChecked(approved, pendingAmount)
            || !Portable::subtractChecked(approved, rejectedAmount)) {
            throw RecordError(Failure::Reason::SumOverflow);
        }
        return approved;
    }

    friend bool operator==(const PeriodSums &, const PeriodSums &) = default;

    static void add(qint64 &sum, qint64 amount)
    {
        if (!Portable::addChecked(sum, amount)) {
            throw RecordError(Failure::Reason::SumOverflow);
        }
    }
};
