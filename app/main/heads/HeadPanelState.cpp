// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HeadPanelState.h"

#include "ControllerText.h"

#include "protocol/Today.h"
#include "protocol/Wire.h"
#include "shell/CashHomeState.h"
#include "shell/DialogAnswer.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

// Runs the heads' administration: invokable methods start coroutines that ask the service for
// changes, and the cards are refilled from HeadsState rather than edited here. A fetch ends in
// HeadsState::changed, which runs show, which copies the held heads and the chosen year's budgets
// into the card model. The dialog tasks open a dialog, wait for its answer and fetch again only
// after a save. Since the panel or home can go away during a wait, tasks that go on afterwards
// hold a QPointer and test it first.
HeadPanelState::HeadPanelState(CashHomeState &home)
    : QObject(&home)
    , m_home(home)
    , m_cards(new HeadListModel(this))
    , m_fiscalYear(fiscalYearOf(Protocol::bangladeshToday()))
{
    connect(m_home.heads(), &HeadsState::changed, this, &HeadPanelState::show);
}

QVariantList HeadPanelState::fiscalYearOptions() const
{
    const int current = fiscalYearOf(Protocol::bangladeshToday());
    QVariantList options;
    // Newest first: with 2025 as the current fiscal year the values run 2026, 2025, 2024, 2023,
    // 2022.
    for (int year = current + 1; year >= current - 3; --year) {
        options.append(QVariantMap { { u"text"_s, ControllerText::fiscalYear.arg(HeadsState::fiscalYearName(year)) },
            { u"value"_s, QString::number(year) } });
    }
    return options;
}

void HeadPanelState::show()
{
    // A year whose budgets are not held is shown with an empty list until its fetch arrives and
    // runs this again. The cards are filled before changed is emitted, because headCount is read
    // from them.
    m_cards->setHeads(
        m_home.heads()->list().heads(), m_home.heads()->budgets(m_fiscalYear).value_or(BudgetList()), m_fiscalYear);
    Q_EMIT changed();
}

// Returns a copy, so the head stays valid when a fetch replaces the list during a dialog or
// request. An index outside the cards gives nullopt.
std::optional<Head> HeadPanelState::cardHead(int index) const
{
    const QList<Head> &shown = m_cards->heads();
    if (index < 0 || index >= shown.size()) {
        return std::nullopt;
    }
    return shown.at(index);
}

QCoro::Task<> HeadPanelState::load()
{
    QPointer<CashHomeState> home = &m_home;
    // Copied before the first wait: the budgets fetched are those of the year chosen when the load
    // began.
    const int fiscalYear = m_fiscalYear;
    co_await m_home.heads()->fetch();
    if (!home || home->disposed() || !m_home.heads()->available()) {
        co_return;
    }
    co_await m_home.heads()->fetchBudgets(fiscalYear);
}

void HeadPanelState::toggle()
{
    toggleTask();
}

QCoro::Task<> HeadPanelState::toggleTask()
{
    // While the home is busy the press is ignored, for closing as well as for opening.
    if (m_home.busy()) {
        co_return;
    }
    m_expanded = !m_expanded;
    // Announced before the fetch, so the section opens at once with the heads already held.
    Q_EMIT changed();
    if (m_expanded) {
        co_await m_home.run([this]() { return load(); });
    }
}

void HeadPanelState::chooseFiscalYear(const QString &value)
{
    bool ok = false;
    const int year = value.toInt(&ok);
    if (ok) {
        chooseFiscalYearTask(year);
    }
}

QCoro::Task<> HeadPanelState::chooseFiscalYearTask(int fiscalYear)
{
    if (fiscalYear == m_fiscalYear || m_home.busy()) {
        co_return;
    }
    // Set before show and the fetch, since both the immediate refill and the one after the answer
    // read the budgets of m_fiscalYear.
    m_fiscalYear = fiscalYear;
    show();
    co_await m_home.run([this, fiscalYear]() { return m_home.heads()->fetchBudgets(fiscalYear); });
}

void HeadPanelState::createHead()
{
    headDialogTask(std::nullopt);
}

void HeadPanelState::editHead(int index)
{
    if (std::optional<Head> head = cardHead(index)) {
        headDialogTask(std::move(head));
    }
}

QCoro::Task<> HeadPanelState::headDialogTask(std::optional<Head> head)
{
    // One head dialog at a time; the pointer stays set until the answer below.
    if (m_headDialog || m_home.disposed()) {
        co_return;
    }
    // A new head goes after the last one.
    int order = 1;
    for (const Head &shown : m_cards->heads()) {
        // One above the highest order shown, wherever it stands: orders 1, 5, 3 give 6, and no
        // heads give 1.
        order = std::max(order, shown.order + 1);
    }
    QPointer<HeadPanelState> self = this;
    auto *dialog = new HeadDialogState(m_home.api(), std::move(head), order, this);
    m_headDialog = dialog;
    m_home.openDialog(dialog);
    const bool saved = co_await DialogAnswer(dialog);
    // The dialog is a child of this panel, so when the panel is gone neither the members nor the
    // dialog may be touched.
    if (!self) {
        co_return;
    }
    // Cleared by hand, so that another dialog can be opened without waiting for this one's
    // destruction.
    m_headDialog = nullptr;
    dialog->deleteAfterDialog();
    if (saved && !m_home.disposed()) {
        co_await m_home.run([this]() { return load(); });
    }
}

void HeadPanelState::switchHead(int index)
{
    switchHeadTask(index);
}

QCoro::Task<> HeadPanelState::switchHeadTask(int index)
{
    // The card's head, read now: the switch is of the head the user chose.
    const std::optional<Head> head = cardHead(index);
    // An index without a card still goes through run, which then ends without a request.
    return m_home.run([this, head]() -> QCoro::Task<> {
        if (!head) {
            co_return;
        }
        QPointer<CashHomeState> home = &m_home;
        Json body = Json::object();
        body[Protocol::Key::id] = head->id;
        // Sends the state wanted, not a flip: an active head sends false.
        body[Protocol::Key::active] = !head->active;
        co_await m_home.api()->request(QString::fromLatin1(Protocol::Endpoint::headActive), std::move(body));
        if (!home || home->disposed()) {
            co_return;
        }
        co_await load();
    });
}

void HeadPanelState::setBudget(int index)
{
    setBudgetTask(index);
}

QCoro::Task<> HeadPanelState::setBudgetTask(int index)
{
    const std::optional<Head> head = cardHead(index);
    if (!head || m_budgetDialog || m_home.disposed()) {
        co_return;
    }
    // Kept for the dialog's whole life, so the fetch after saving is for the year that was edited
    // even if another is chosen meanwhile.
    const int fiscalYear = m_fiscalYear;
    QPointer<HeadPanelState> self = this;
    auto *dialog = new BudgetDialogState(m_home.api(), *head, fiscalYear, m_cards->budget(head->id), this);
    m_budgetDialog = dialog;
    m_home.openDialog(dialog);
    const bool saved = co_await DialogAnswer(dialog);
    if (!self) {
        co_return;
    }
    m_budgetDialog = nullptr;
    dialog->deleteAfterDialog();
    if (saved && !m_home.disposed()) {
        // Only that year's budgets are fetched, as a budget change leaves the heads as they are.
        co_await m_home.run([this, fiscalYear]() { return m_home.heads()->fetchBudgets(fiscalYear); });
    }
}
