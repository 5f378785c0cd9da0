// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ClosingState.h"

#include "protocol/Today.h"
#include "shell/CashHomeState.h"
#include "shell/DialogAnswer.h"

// Holds what the last fetch said about the closes and runs the two dialogs that change them.
// Neither task alters the stored day: each waits for its dialog and, if the service acted,
// refreshes the home through run, and the new state comes back by store.
ClosingState::ClosingState(CashHomeState &home)
    : QObject(&home)
    , m_home(home)
{
}

void ClosingState::store(std::optional<CashApi::Closes> closes)
{
    const bool available = closes.has_value();
    // An invalid day alone does not say why: without closes m_available is false too, while closes
    // with no day leave it true, so the book can be closed but not reopened.
    const QDate through = closes && closes->closedThrough ? *closes->closedThrough : QDate();
    m_absent = !available;
    m_items = closes ? std::move(closes->items) : RecordList();
    // The items are not compared: a fetch that brings only new items replaces them without a
    // signal.
    if (available != m_available || through != m_closedThrough) {
        m_available = available;
        m_closedThrough = through;
        Q_EMIT changed();
    }
}

void ClosingState::clear()
{
    // Unlike a store of nothing, this makes asking() true again, so the next session's refresh
    // asks the service.
    m_absent = false;
    m_items = {};
    if (m_available || m_closedThrough.isValid()) {
        m_available = false;
        m_closedThrough = {};
        Q_EMIT changed();
    }
}

QCoro::Task<> ClosingState::closeBookTask()
{
    // closed() is not required here, since the first close starts with no day closed.
    if (m_closeDialog || m_home.disposed() || !m_available) {
        co_return;
    }
    QPointer<ClosingState> self = this;
    // Today is read once, at opening, and stays the dialog's last day even past midnight.
    QPointer<CloseDialogState> dialog
        = new CloseDialogState(m_home.api(), m_home.entryList(), m_closedThrough, Protocol::bangladeshToday(), this);
    m_closeDialog = dialog;
    m_home.openDialog(dialog);
    co_await DialogAnswer(dialog.get());
    if (!self || !dialog) {
        co_return;
    }
    m_closeDialog = nullptr;
    const bool closedNow = dialog->bookClosed();
    dialog->deleteAfterDialog();
    // However the dialog closed: the ledger shows the closed days.
    if (closedNow && !m_home.disposed()) {
        co_await m_home.run([this]() { return m_home.refresh(); });
    }
}

QCoro::Task<> ClosingState::reopenBookTask()
{
    if (m_reopenDialog || m_home.disposed() || !m_available || !closed()) {
        co_return;
    }
    QPointer<ClosingState> self = this;
    QPointer<ReopenDialogState> dialog = new ReopenDialogState(m_home.api(), m_closedThrough, this);
    m_reopenDialog = dialog;
    m_home.openDialog(dialog);
    co_await DialogAnswer(dialog.get());
    if (!self || !dialog) {
        co_return;
    }
    m_reopenDialog = nullptr;
    const bool reopened = dialog->bookReopened();
    dialog->deleteAfterDialog();
    if (reopened && !m_home.disposed()) {
        co_await m_home.run([this]() { return m_home.refresh(); });
    }
}

void ClosingState::closeBook()
{
    closeBookTask();
}

void ClosingState::reopenBook()
{
    reopenBookTask();
}
