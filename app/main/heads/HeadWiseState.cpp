// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HeadWiseState.h"

#include "ControllerText.h"

#include "ledger/LedgerPanelState.h"
#include "shell/CashHomeState.h"

#include <QPointer>

// Derives the head-wise lines from data held elsewhere. Changes of the ledger, its anchor or the
// heads, and the section's own switches, lead to update, which recalculates totals, lines and
// error from scratch. Missing budgets do not hold it up: it calculates without them, and their
// arrival emits HeadsState::changed, which runs it again.
HeadWiseState::HeadWiseState(CashHomeState &home)
    : QObject(&home)
    , m_home(home)
    , m_lines(new HeadWiseModel(this))
{
    connect(m_home.ledger(), &LedgerPanelState::changed, this, &HeadWiseState::update);
    connect(m_home.ledger(), &LedgerPanelState::anchorChanged, this, &HeadWiseState::update);
    connect(m_home.heads(), &HeadsState::changed, this, &HeadWiseState::update);
}

int HeadWiseState::fiscalYear() const
{
    // Follows the ledger's selected day, not today, so moving the day can change the year.
    return fiscalYearOf(m_home.ledger()->selectedDay());
}

QString HeadWiseState::fiscalYearText() const
{
    return ControllerText::fiscalYear.arg(HeadsState::fiscalYearName(fiscalYear()));
}

void HeadWiseState::toggle()
{
    m_expanded = !m_expanded;
    update();
}

void HeadWiseState::showFiscalYear(bool on)
{
    showFiscalYearTask(on);
}

QCoro::Task<> HeadWiseState::showFiscalYearTask(bool on)
{
    // Ignored while the home is busy, so the switch keeps its old state then.
    if (on == m_fiscalYearShown || m_home.busy()) {
        co_return;
    }
    m_fiscalYearShown = on;
    const int year = fiscalYear();
    // Asked afresh each time the fiscal year is chosen: an administrator may
    // have changed them; the figures show at once, the budgets as they come.
    m_budgetsAsked = { year };
    // Runs after the year is marked as asked, or update would start a second fetch beside the one
    // below.
    update();
    if (on) {
        co_await m_home.run([this, year]() { return m_home.heads()->fetchBudgets(year); });
    }
}

// Started by update, which does not wait for it, so failures are caught here and passed on as a
// notice.
QCoro::Task<> HeadWiseState::fetchBudgetsQuietly(int year)
{
    QPointer<HeadWiseState> self = this;
    try {
        co_await m_home.heads()->fetchBudgets(year);
    } catch (...) {
        if (self) {
            m_home.notice(std::current_exception());
        }
    }
}

void HeadWiseState::update()
{
    // Cleared first, so a closed section, unavailable heads or a failure leaves no old figures
    // behind.
    m_totals.reset();
    m_total = {};
    m_error.clear();
    QList<HeadWiseModel::Line> lines;
    const LedgerPanelState *ledger = m_home.ledger();
    if (m_expanded && m_home.heads()->available()) {
        try {
            const HeadList &heads = m_home.heads()->list();
            if (m_fiscalYearShown) {
                const int year = fiscalYear();
                // Year 2023 covers 1 July 2023 to 30 June 2024, both days named as the bounds.
                const CashTotals period
                    = CashTotals::calculateDays(m_home.entryList(), QDate(year, 7, 1), QDate(year + 1, 6, 30));
                // The budgets show once fetched; the figures do not wait for them.
                const std::optional<BudgetList> budgets = m_home.heads()->budgets(year);
                if (!budgets && !m_budgetsAsked.contains(year)) {
                    // The selected day moved into another fiscal year: its
                    // budgets are asked for once, beside whatever runs.
                    m_budgetsAsked.insert(year);
                    // The year is marked before this call, so later updates do not ask again, even
                    // after a failure; choosing the fiscal year anew starts the set over.
                    fetchBudgetsQuietly(year);
                }
                m_totals = budgets ? HeadTotals::calculate(period, heads, *budgets, year)
                                   : HeadTotals::calculate(period, heads);
            } else if (ledger->totals()) {
                m_totals = HeadTotals::calculate(*ledger->totals(), heads);
            } else {
                // Without ledger totals, the section repeats the ledger's own reason.
                m_error = ledger->error();
            }
        } catch (const RecordError &failure) {
            m_totals.reset();
            m_error = failure.text();
        }
    }
    if (m_totals) {
        for (const HeadRow &row : m_totals->rows) {
            lines.append(HeadWiseModel::lineOf(row, m_totals->withBudgets));
        }
        m_total = HeadWiseModel::totalLine(*m_totals);
    }
    // Without totals the list is empty and clears the model. The lines are set before changed is
    // emitted, so listeners find lines and total in step.
    m_lines->setLines(std::move(lines));
    Q_EMIT changed();
}
