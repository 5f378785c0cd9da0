// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "CashTotals.h"
#include "PeriodSums.h"
#include "cash_api/Heads.h"

#include <QList>
#include <QString>

/// One line of the head-wise totals: the share of a period's figures that
/// stands under one head of account, or under none.
struct HeadRow
{
    qint64 head = 0; ///< the head's id; 0 for the entries under no head
    QString name; ///< the head's name, HeadText::none, or HeadText::unknown for an id the list lacks
    Head::Kind kind = Head::Kind::Both; ///< the head's kind (Both for no head and unknown heads)
    bool active = true; ///< the head is switched on (true for no head and unknown heads)
    PeriodSums sums; ///< counted as the ledger's cards count
    qint64 entryCount = 0; ///< the period's entries under this head

    // With the budgets of a fiscal year. The budget of an expense head (or one
    // for both kinds) is set against its expense, that of an income head
    // against its income; a rejected expense spends nothing.
    bool hasBudget = false; ///< a budget above zero is set for the head and the year
    qint64 budget = 0;
    qint64 spentApproved = 0; ///< approved expense (an income head: its income)
    qint64 spentPending = 0; ///< expense still waiting for approval (an income head: 0)
    qint64 remaining = 0; ///< budget − spentApproved − spentPending; below zero when over it
    qint64 sharePercent = 0; ///< (spentApproved + spentPending) × 100 ÷ budget, rounded down
    bool overBudget = false; ///< an expense head that spent more than its budget

    friend bool operator==(const HeadRow &, const HeadRow &) = default;
};

/// The period's figures head by head: a row for every switched-on head, for
/// every other head that has entries in the period or a budget, for every
/// head id of an entry that the list of heads lacks, and last for the entries
/// under no head (when there are any). Rows follow the heads' order. Made from
/// the period's CashTotals with the same arithmetic (PeriodSums), so the rows
/// add up to the cards' figures.
struct HeadTotals
{
    QList<HeadRow> rows;
    PeriodSums total; ///< the rows' sums added up: equal to the CashTotals'
    bool withBudgets = false; ///< the rows carry the budgets of `fiscalYear`
    int fiscalYear = 0;
    qint64 budgetTotal = 0; ///< the budgets of all rows added up

    /// Throws RecordError for an entry whose head is not a head's id, or a sum
    /// that leaves the 64-bit range.
    [[nodiscard]] static HeadTotals calculate(const CashTotals &totals, const HeadList &heads);
    /// The same with every head's budget for `fiscalYear` (the calendar year
    /// of its July), for the totals of that fiscal year.
    [[nodiscard]] static HeadTotals calculate(
        const CashTotals &totals, const HeadList &heads, const BudgetList &budgets, int fiscalYear);

    /// A share in percent as the screens and the sheet show it: 85 → "৮৫%".
    [[nodiscard]] static QString shareText(qint64 percent);
};
