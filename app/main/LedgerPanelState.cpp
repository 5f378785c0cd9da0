// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "LedgerPanelState.h"

#include "cash_api/Records.h"
#include "format/BengaliFormat.h"
#include "format/Format.h"
#include "ledger/LedgerSearch.h"
#include "platform/Portable.h"

using namespace Qt::StringLiterals;

namespace {

// Maps a period key to the date fields its label needs: the year alone, month and year, or the
// full date with weekday. Any key other than "year" and "month" gets the full date.
QString skeletonOf(const QString &period)
{
    if (period == QLatin1String("year")) {
        return u"y"_s;
    }
    if (period == QLatin1String("month")) {
        return u"yMMMM"_s;
    }
    return u"yMMMMEEEEd"_s;
}

// The group's total: each amount cut toward zero, added in 64 bits. The totals
// already read every amount of the period, so only an overflow can fail here.
qint64 groupSum(const QList<const Entry *> &entries)
{
    qint64 sum = 0;
    // An empty group adds nothing and totals 0.
    for (const Entry *entry : entries) {
        // The sum is updated in place; false means it no longer fits, and the throw puts the whole
        // panel into its error state.
        if (!Portable::addChecked(sum, Records::amount(*entry))) {
            throw RecordError(Failure::Reason::SumOverflow);
        }
    }
    return sum;
}

} // namespace

// Both models are made once as children of this object and only refilled later, which is what lets
// their properties be CONSTANT.
LedgerPanelState::LedgerPanelState(QObject *parent)
    : QObject(parent)
    , m_income(new EntryListModel(this))
    , m_expense(new EntryListModel(this))
{
}

void LedgerPanelState::update(const EntryList &entries, QDate selectedDay, const QString &period, const QString &search)
{
    // Set before the try, so the label still names the period when the figures fail.
    m_periodLabel = BengaliFormat::date(selectedDay, skeletonOf(period));
    try {
        CashTotals totals = CashTotals::calculate(entries, selectedDay, period);
        // The search narrows only the two groups and their totals. The summary figures come from
        // calculate, which is not given the search text.
        const QList<const Entry *> shown = LedgerSearch(search).filter(totals.source, totals.periodEntries);
        QList<const Entry *> income;
        QList<const Entry *> expense;
        for (const Entry *entry : shown) {
            if (Records::isIncome(*entry)) {
                income.append(entry);
            } else if (Records::isExpense(*entry)) {
                // An entry that is neither income nor expense lands in no group.
                expense.append(entry);
            }
        }
        m_incomeTotalText = money(groupSum(income));
        m_expenseTotalText = money(groupSum(expense));
        // The rows are pointers to entries, so the source goes along with them. Both calls must
        // come before totals is moved from below.
        m_income->setRows(totals.source, std::move(income));
        m_expense->setRows(totals.source, std::move(expense));
        m_totals = std::move(totals);
        m_error.clear();
    } catch (const RecordError &failure) {
        // No figure is shown rather than a stale or partial one.
        m_totals.reset();
        m_error = failure.text();
        m_incomeTotalText.clear();
        m_expenseTotalText.clear();
        m_income->clear();
        m_expense->clear();
    }
    // Sent once, after either outcome is fully stored, so readers do not meet new totals beside an
    // old error.
    Q_EMIT changed();
}

QString LedgerPanelState::openingText() const
{
    return m_totals ? money(m_totals->opening) : QString();
}

QString LedgerPanelState::incomeText() const
{
    return m_totals ? money(m_totals->income) : QString();
}

QString LedgerPanelState::expenseText() const
{
    return m_totals ? money(m_totals->expense) : QString();
}

QString LedgerPanelState::closingText() const
{
    return m_totals ? money(m_totals->closing) : QString();
}

QString LedgerPanelState::expenseCaption() const
{
    if (!m_totals) {
        return {};
    }
    // The pending part appears even when the count is zero; the rejected part gets a second line
    // only when there is a rejected entry.
    QString caption = money(m_totals->pendingAmount) + u" · "_s + BengaliFormat::count(m_totals->pendingCount)
        + u"টি অনুমোদন বাকি"_s;
    if (m_totals->rejectedCount > 0) {
        caption += QLatin1Char('\n') + money(m_totals->rejectedAmount) + u" বাতিল খরচ অন্তর্ভুক্ত"_s;
    }
    return caption;
}
