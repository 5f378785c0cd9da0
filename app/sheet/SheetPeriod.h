// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ledger/HeadTotals.h"
#include "ledger/Period.h"

#include <QDate>
#include <QString>

/// The days a cash sheet covers, both ends included, and how it names them.
struct SheetPeriod
{
    enum class Kind { Day, Month, Year, FiscalYear, Range };

    Kind kind = Kind::Day;
    QDate first;
    QDate last;

    [[nodiscard]] static SheetPeriod day(QDate day);
    [[nodiscard]] static SheetPeriod month(QDate anyDay);
    [[nodiscard]] static SheetPeriod year(QDate anyDay);
    /// The fiscal year (1 July to 30 June) that holds `anyDay`.
    [[nodiscard]] static SheetPeriod fiscalYear(QDate anyDay);
    /// The days from the earlier of the two to the later.
    [[nodiscard]] static SheetPeriod range(QDate one, QDate other);
    /// The ledger's day, month or year of `anchor`.
    [[nodiscard]] static SheetPeriod ofLedger(QDate anchor, Ledger::Period period);

    [[nodiscard]] bool isValid() const { return first.isValid() && last.isValid() && first <= last; }
    /// The fiscal year's short name, "২০২৪-২৫" (for any kind: the fiscal year of `first`).
    [[nodiscard]] QString fiscalYearName() const;
    /// The period in words, in Bengali with Bengali digits.
    [[nodiscard]] QString words() const;
    /// The head-wise figures of `totals` (this period's): for a fiscal year
    /// with that year's budgets from `budgets`.
    [[nodiscard]] HeadTotals headTotals(
        const CashTotals &totals, const HeadList &heads, const BudgetList &budgets) const;
};
