// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "LedgerPanelState.h"

#include "ControllerText.h"

#include "shell/CashHomeState.h"
#include "exchange/ExchangeDialogState.h"
#include "sheet/SheetDialogState.h"
#include "cash_api/Records.h"
#include "format/BengaliFormat.h"
#include "format/Format.h"
#include "ledger/LedgerSearch.h"
#include "platform/Portable.h"
#include "protocol/DayText.h"
#include "protocol/Today.h"
#include "protocol/Wire.h"

using namespace Qt::StringLiterals;

namespace {

// Works out what the ledger panel draws for a day, month or year, and opens the sheet and exchange
// dialogs on that period. Actions that move the day or the period set the member and ask the home
// controller to rebuild; show() then compares with the inputs last shown and calls update() only
// when something differs. Typing a search skips that path and calls update() on the list kept from
// the last show(). On a RecordError update() empties the totals, the group sums and both models
// together, so the summary getters need only test m_totals.
QString skeletonOf(Ledger::Period period)
{
    switch (period) {
    case Ledger::Period::Year:
        return u"y"_s;
    case Ledger::Period::Month:
        return u"yMMMM"_s;
    case Ledger::Period::Day:
        break;
    }
    return u"yMMMMEEEEd"_s;
}

// The group's total: each amount cut toward zero, added in 64 bits. The totals
// already read every amount of the period, so only an overflow can fail here.
qint64 groupSum(const QList<const Entry *> &entries)
{
    qint64 sum = 0;
    for (const Entry *entry : entries) {
        // A failed addition throws to update(), which then blanks the figures of the whole panel,
        // not just this group.
        if (!Portable::addChecked(sum, Records::amount(*entry))) {
            throw RecordError(Failure::Reason::SumOverflow);
        }
    }
    return sum;
}

} // namespace

// m_shownDay copies m_selectedDay, so the selected day must stay declared before it in the class.
// The first show() finds m_shown false and so works out even the empty list, which gives the panel
// its label at once.
LedgerPanelState::LedgerPanelState(CashHomeState &home)
    : QObject(&home)
    , m_home(home)
    , m_selectedDay(Protocol::bangladeshToday())
    , m_shownDay(m_selectedDay)
    , m_income(new EntryListModel(this))
    , m_expense(new EntryListModel(this))
{
    show({});
}

void LedgerPanelState::setSearchInput(const QString &text)
{
    if (text == m_searchInput) {
        return;
    }
    m_searchInput = text;
    Q_EMIT searchInputChanged();
    // The anchor copies m_shownDay and m_shownPeriod are left alone here, so the next show() still
    // notices a moved day or period.
    update(m_shownEntries, m_selectedDay, m_period, m_searchInput);
}

bool LedgerPanelState::show(const EntryList &entries)
{
    // Taken before the copies below are overwritten, because it is also the answer returned to the
    // caller.
    const bool anchor = m_selectedDay != m_shownDay || m_period != m_shownPeriod;
    // Busy and view changes leave the figures as they are; the list, the day
    // and the period change them. The list is replaced, never changed in place,
    // so sharing its data means it is the same list.
    if (m_shown && entries.isSharedWith(m_shownEntries) && entries.size() == m_shownEntries.size() && !anchor) {
        return false;
    }
    m_shownEntries = entries;
    m_shownDay = m_selectedDay;
    m_shownPeriod = m_period;
    m_shown = true;
    update(entries, m_selectedDay, m_period, m_searchInput);
    return anchor;
}

void LedgerPanelState::pickDay(QDate day)
{
    if (!m_home.disposed() && day.isValid() && day != m_selectedDay) {
        m_selectedDay = day;
        m_home.rebuild();
    }
}

void LedgerPanelState::shift(int step)
{
    if (m_home.disposed() || (step != -1 && step != 1)) {
        return;
    }
    QDate candidate;
    // Year and month steps land on the first day of the target period, so a step into the current
    // one is allowed. With today 10 May 2026 and 20 April selected, a month forward gives 1 May
    // and passes the check below; 20 May would be refused.
    switch (m_period) {
    case Ledger::Period::Year:
        candidate = QDate(m_selectedDay.year() + step, 1, 1);
        break;
    case Ledger::Period::Month:
        candidate = QDate(m_selectedDay.year(), m_selectedDay.month(), 1).addMonths(step);
        break;
    case Ledger::Period::Day:
        candidate = m_selectedDay.addDays(step);
        break;
    }
    if (!candidate.isValid() || candidate > Protocol::bangladeshToday()) {
        return;
    }
    m_selectedDay = candidate;
    m_home.rebuild();
}

QCoro::Task<> LedgerPanelState::choosePeriodTask(Ledger::Period period)
{
    // The period is set inside the task, not before it, so a choice that run drops leaves the
    // period as it was.
    return m_home.run([this, period]() -> QCoro::Task<> {
        m_period = period;
        // The fetch goes out first, so that the service answers while the
        // period is shown from the list held.
        QCoro::Task<> fetched = m_home.refresh();
        m_home.rebuild();
        co_await std::move(fetched);
    });
}

void LedgerPanelState::choosePeriod(Ledger::Period period)
{
    // The returned task is dropped on purpose: a QCoro task runs on without its handle.
    choosePeriodTask(period);
}

std::function<BudgetList(QDate)> LedgerPanelState::budgetsOfTheBook() const
{
    // The budgets are looked up at each call, not copied now, so those that arrive after
    // askBudgets() are still found. The guarded pointer gives an empty list once the home
    // controller is gone.
    return [home = QPointer<CashHomeState>(&m_home)](QDate day) {
        return home ? home->bookBudgets(day) : BudgetList {};
    };
}

void LedgerPanelState::openSheet()
{
    if (m_home.disposed() || m_home.busy()) {
        return;
    }
    const auto &user = m_home.api()->user();
    auto *dialog = new SheetDialogState(m_home.entryList(), SheetPeriod::ofLedger(m_selectedDay, m_period),
        user ? Records::text(*user, Protocol::Key::username) : QString(), this);
    dialog->setCloses(m_home.closing()->items());
    m_home.askBudgets(m_selectedDay);
    dialog->setHeads(m_home.bookHeads(), budgetsOfTheBook());
    const CashApi::Organisation &organisation = m_home.organisation()->organisation();
    dialog->setOrganisation(organisation.name, organisation.address);
    connect(dialog, &ModalState::finished, dialog, &ModalState::deleteAfterDialog);
    // The export takes the period chosen in the sheet dialog, which closes for it.
    connect(dialog, &SheetDialogState::exchangeWanted, this, [this, dialog] {
        // Must come before the close: openExchange() reads the chosen period from the sheet dialog
        // while it is still there.
        openExchange(dialog);
        dialog->requestClose(false);
    });
    m_home.openDialog(dialog);
}

void LedgerPanelState::openExchange(SheetDialogState *sheet)
{
    if (m_home.disposed() || m_home.busy()) {
        return;
    }
    const SheetPeriod period = sheet ? sheet->period() : SheetPeriod::ofLedger(m_selectedDay, m_period);
    auto *dialog = new ExchangeDialogState(
        m_home.api(), m_home.entryList(), period, m_home.admin(), Protocol::bangladeshToday(), this);
    dialog->setClosedThrough(m_closedThrough);
    m_home.askBudgets(period.first);
    dialog->setHeads(m_home.bookHeads(), budgetsOfTheBook());
    connect(dialog, &ExchangeDialogState::imported, this, [this] { m_home.run([this]() { return m_home.refresh(); }); });
    m_home.openDialog(dialog);
}

void LedgerPanelState::update(const EntryList &entries, QDate selectedDay, Ledger::Period period, const QString &search)
{
    m_periodLabel = BengaliFormat::date(selectedDay, skeletonOf(period));
    try {
        CashTotals totals = CashTotals::calculate(entries, selectedDay, period);
        // The search narrows only the two groups and their sums. The totals were calculated from
        // the whole period without it, so the summary figures stay the same while the user types.
        const QList<const Entry *> shown = LedgerSearch(search).filter(totals.source, totals.periodEntries);
        QList<const Entry *> income;
        QList<const Entry *> expense;
        for (const Entry *entry : shown) {
            if (Records::isIncome(*entry)) {
                income.append(entry);
            } else if (Records::isExpense(*entry)) {
                expense.append(entry);
            }
        }
        m_incomeTotalText = Format::money(groupSum(income));
        m_expenseTotalText = Format::money(groupSum(expense));
        m_income->setRows(totals.source, std::move(income));
        m_expense->setRows(totals.source, std::move(expense));
        // Moved last, since the lines above still read totals.source.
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
    Q_EMIT changed();
}

QString LedgerPanelState::openingText() const
{
    return m_totals ? Format::money(m_totals->opening) : QString();
}

QString LedgerPanelState::incomeText() const
{
    return m_totals ? Format::money(m_totals->income) : QString();
}

QString LedgerPanelState::expenseText() const
{
    return m_totals ? Format::money(m_totals->expense) : QString();
}

QString LedgerPanelState::closingText() const
{
    return m_totals ? Format::money(m_totals->closing) : QString();
}

QString LedgerPanelState::expenseCaption() const
{
    if (!m_totals) {
        return {};
    }
    QString caption = Format::money(m_totals->pendingAmount) + u" · "_s
        + ControllerText::pendingExpenses.arg(BengaliFormat::count(m_totals->pendingCount));
    if (m_totals->rejectedCount > 0) {
        caption += QLatin1Char('\n') + ControllerText::rejectedIncluded.arg(Format::money(m_totals->rejectedAmount));
    }
    return caption;
}

void LedgerPanelState::setClosedThrough(QDate day)
{
    if (day == m_closedThrough) {
        return;
    }
    m_closedThrough = day;
    // Both models hold their own copy of the day, so they are told here along with the panel;
    // changed() makes closedMark be read again.
    m_income->setClosedThrough(day);
    m_expense->setClosedThrough(day);
    Q_EMIT changed();
}

QString LedgerPanelState::closedMark() const
{
    if (!m_closedThrough.isValid()) {
        return {};
    }
    QDate first = m_selectedDay;
    QDate last = m_selectedDay;
    switch (m_period) {
    case Ledger::Period::Year:
        first = QDate(m_selectedDay.year(), 1, 1);
        last = QDate(m_selectedDay.year(), 12, 31);
        break;
    case Ledger::Period::Month:
        first = QDate(m_selectedDay.year(), m_selectedDay.month(), 1);
        // Going through the first of the next month gives the right length for any month: 1
        // February 2026 becomes 1 March, then 28 February.
        last = first.addMonths(1).addDays(-1);
        break;
    case Ledger::Period::Day:
        break;
    }
    // For April 2026, closed through 31 March gives no mark, 10 April the partial one, and 30
    // April or later the full one. In a day period first equals last, so the partial mark cannot
    // occur.
    if (m_closedThrough < first) {
        return {};
    }
    const QString day = Format::readableDay(Protocol::dayString(m_closedThrough));
    return (m_closedThrough >= last ? ControllerText::periodClosed : ControllerText::periodPartlyClosed).arg(day);
}

bool LedgerPanelState::shows(QDate day) const
{
    switch (m_period) {
    case Ledger::Period::Year:
        return day.year() == m_selectedDay.year();
    case Ledger::Period::Month:
        return day.year() == m_selectedDay.year() && day.month() == m_selectedDay.month();
    case Ledger::Period::Day:
        break;
    }
    return day == m_selectedDay;
}
