// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HeadTotals.h"

#include "cash_api/Records.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

void subtract(qint64 &sum, qint64 amount)
{
    if (!Portable::subtractChecked(sum, amount)) {
        throw RecordError(Failure::Reason::SumOverflow);
    }
}

// spent × 100 ÷ budget rounded down, within 64 bits; budget > 0.
qint64 percentOf(qint64 spent, qint64 budget)
{
    // Worked in floating point, because spent × 100 could leave 64 bits before the division brings
    // it back. The floor matters below zero, where integer division would round up: −1 of 3 gives
    // −34, while 2 of 3 gives 66.
    const long double share = std::floor(static_cast<long double>(spent) * 100 / budget);
    // Shares out of range are capped before the cast, since converting a floating value that
    // doesn't fit a qint64 is undefined behaviour.
    if (share >= 9223372036854775807.0L) {
        return std::numeric_limits<qint64>::max();
    }
    if (share <= -9223372036854775807.0L) {
        return -std::numeric_limits<qint64>::max();
    }
    return qint64(share);
}

// Needs `row.kind` and `row.sums` filled in and a budget above zero, as percentOf() divides by it.
// An expense of 900 with 150 pending and 50 rejected leaves 700 approved; against a budget of
// 1000, 850 is spent, 150 remains and the share is 85.
void setBudget(HeadRow &row, qint64 budget)
{
    row.hasBudget = true;
    row.budget = budget;
    if (row.kind == Head::Kind::Income) {
        row.spentApproved = row.sums.income;
        row.spentPending = 0;
    } else {
        row.spentApproved = row.sums.approvedExpense();
        row.spentPending = row.sums.pendingAmount;
    }
    qint64 spent = row.spentApproved;
    PeriodSums::add(spent, row.spentPending);
    row.remaining = budget;
    subtract(row.remaining, spent);
    row.sharePercent = percentOf(spent, budget);
    // Spending exactly the budget is not over it, and an income head is never marked.
    row.overBudget = row.kind != Head::Kind::Income && spent > budget;
}

HeadTotals calculateRows(const CashTotals &totals, const HeadList &heads, const BudgetList *budgets, int fiscalYear)
{
    // The rows of the period's entries, by head id; one pass over the period.
    QHash<qint64, HeadRow> counted;
    for (const Entry *entry : totals.periodEntries) {
        const qint64 id = Records::head(*entry);
        // The first entry of a head creates its row; entries under no head gather under id 0.
        HeadRow &row = counted[id];
        row.sums.count(*entry);
        ++row.entryCount;
    }

    HeadTotals result;
    result.withBudgets = budgets != nullptr;
    result.fiscalYear = budgets ? fiscalYear : 0;
    const auto budgetOf = [&](qint64 id) -> qint64 {
        if (!budgets) {
            return 0;
        }
        return budgets->amountFor(id, fiscalYear).value_or(0);
    };
    // Every row comes through here once its kind is set, so `total` and `budgetTotal` cover
    // exactly the rows appended. Id 0 takes no budget.
    const auto finish = [&](HeadRow row) {
        if (const qint64 budget = budgetOf(row.head); budget > 0 && row.head != 0) {
            setBudget(row, budget);
            PeriodSums::add(result.budgetTotal, budget);
        }
        result.total.add(row.sums);
        result.rows.append(std::move(row));
    };

    for (const Head &head : heads.heads()) {
        const auto found = counted.constFind(head.id);
        const bool hasEntries = found != counted.cend();
        // A switched-off head is skipped only without entries and without a budget; skipping one
        // with entries would make the rows add up to less than the period.
        if (!head.active && !hasEntries && budgetOf(head.id) <= 0) {
            continue;
        }
        HeadRow row = hasEntries ? *found : HeadRow();
        row.head = head.id;
        row.name = head.name;
        row.kind = head.kind;
        row.active = head.active;
        finish(std::move(row));
    }
    // Heads the list lacks (switched-off ones a stale list left out, or none
    // fetched at all), by id; then the entries under no head.
    QList<qint64> unknown;
    for (auto it = counted.cbegin(); it != counted.cend(); ++it) {
        if (it.key() != 0 && !heads.byId(it.key())) {
            unknown.append(it.key());
        }
    }
    // A QHash has no fixed order; sorting gives the same entries the same row order each time.
    std::sort(unknown.begin(), unknown.end());
    for (const qint64 id : std::as_const(unknown)) {
        HeadRow row = counted.value(id);
        row.head = id;
        row.name = heads.nameOf(id);
        finish(std::move(row));
    }
    if (const auto none = counted.constFind(0); none != counted.cend()) {
        HeadRow row = *none;
        row.name = HeadText::none;
        finish(std::move(row));
    }
    return result;
}

// Digits keep their distance from zero: '8' lies 8 past '0' and becomes 0x09EE. Other characters,
// such as a minus sign, stay as they are.
QString bengaliDigits(QString text)
{
    for (QChar &c : text) {
        if (c >= u'0' && c <= u'9') {
            c = QChar(char16_t(0x09E6 + (c.unicode() - u'0')));
        }
    }
    return text;
}

} // namespace

HeadTotals HeadTotals::calculate(const CashTotals &totals, const HeadList &heads)
{
    return calculateRows(totals, heads, nullptr, 0);
}

HeadTotals HeadTotals::calculate(
    const CashTotals &totals, const HeadList &heads, const BudgetList &budgets, int fiscalYear)
{
    return calculateRows(totals, heads, &budgets, fiscalYear);
}

QString HeadTotals::shareText(qint64 percent)
{
    return bengaliDigits(QString::number(percent)) + u"%"_s;
}
