// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HeadsState.h"

#include "ControllerText.h"

#include "cash_api/CashApi.h"
#include "cash_api/Records.h"
#include "sheet/SheetPeriod.h"
#include "shell/CashHomeState.h"

#include <QPointer>

// Holds the heads and the budgets by fiscal year that the other head classes read. The fetch
// methods store the service's answer and emit changed, which tells dependants to work their texts
// out again. An answer that arrives after this object or the home is gone is dropped.
HeadsState::HeadsState(CashHomeState &home)
    : QObject(&home)
    , m_home(home)
{
}

// Gives an empty name for head id 0, for an id not in the list and for a record whose head cannot
// be read, so a caller never has to handle a RecordError.
QString HeadsState::nameOf(const Record &entry) const
{
    try {
        const qint64 id = Records::head(entry);
        const Head *head = id != 0 ? m_heads.byId(id) : nullptr;
        return head ? head->name : QString();
    } catch (const RecordError &) {
        return {};
    }
}

QCoro::Task<> HeadsState::fetch()
{
    QPointer<HeadsState> self = this;
    std::optional<HeadList> heads = co_await m_home.api()->heads();
    if (!self || m_home.disposed()) {
        co_return;
    }
    // Reached only with an answer: if the request throws, everything held stays as it was. An
    // answer without a list marks heads as unavailable and drops the budgets too.
    m_known = true;
    m_available = heads.has_value();
    m_heads = heads.value_or(HeadList());
    if (!m_available) {
        m_budgets.clear();
    }
    Q_EMIT changed();
}

QCoro::Task<> HeadsState::fetchQuietly()
{
    try {
        co_await fetch();
    } catch (...) {
        // Unknown still: asked again at the next refresh.
    }
}

bool HeadsState::namesMissing(const EntryList &entries) const
{
    if (!m_available) {
        return false;
    }
    for (const Entry &entry : entries) {
        // Id 0 means no head and is never missing; a nonzero id outside the held list is.
        if (entry.head != 0 && !m_heads.byId(entry.head)) {
            return true;
        }
    }
    return false;
}

std::optional<BudgetList> HeadsState::budgets(int fiscalYear) const
{
    const auto found = m_budgets.constFind(fiscalYear);
    if (found == m_budgets.constEnd()) {
        // Not fetched yet, which differs from a fetched list that is empty.
        return std::nullopt;
    }
    return *found;
}

QCoro::Task<> HeadsState::fetchBudgets(int fiscalYear)
{
    QPointer<HeadsState> self = this;
    BudgetList budgets = co_await m_home.api()->budgets(fiscalYear);
    if (!self || m_home.disposed()) {
        co_return;
    }
    // Replaces an earlier list of the same year and keeps the other years.
    m_budgets.insert(fiscalYear, std::move(budgets));
    Q_EMIT changed();
}

void HeadsState::forget()
{
    m_known = false;
    m_available = false;
    m_heads = HeadList();
    m_budgets.clear();
    Q_EMIT changed();
}

QString HeadsState::fiscalYearName(int fiscalYear)
{
    // A fiscal year is numbered by the July it starts in, so 1 July picks the period.
    return SheetPeriod::fiscalYear(QDate(fiscalYear, 7, 1)).fiscalYearName();
}

QString HeadsState::kindText(Head::Kind kind)
{
    switch (kind) {
    case Head::Kind::Income:
        return ControllerText::incomeHead;
    case Head::Kind::Expense:
        return ControllerText::expenseHead;
    case Head::Kind::Both:
        // Leaves the switch for the shared return below.
        break;
    }
    return ControllerText::bothHead;
}
