// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "AccountPanelState.h"

#include "shell/CashHomeState.h"
#include "shell/DialogAnswer.h"
#include "cash_api/Records.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

// Keeps two lists apart: the one last fetched, in m_accountList, and the one shown, in m_cards.
// fetchAccounts stores the first and asks the home for a rebuild; show hands it to the cards. The
// create and reset actions open a dialog, wait for its end and fetch again through m_home.run if
// something was done, while switching sends its request and fetches inside one run.
AccountPanelState::AccountPanelState(CashHomeState &home)
    : QObject(&home)
    , m_home(home)
    , m_cards(new AccountListModel(this))
{
    // accountCount reads the cards, so it changes when show replaces them, not when a list is
    // merely stored.
    connect(m_cards, &AccountListModel::countChanged, this, &AccountPanelState::accountCountChanged);
}

void AccountPanelState::setAccountList(RecordList accounts)
{
    m_accountList = std::move(accounts);
}

bool AccountPanelState::show()
{
    // The list is replaced, never changed in place: sharing data means the same list.
    const RecordList &shown = m_cards->accounts();
    // setAccounts takes a copy that shares its data with m_accountList, so a second show without a
    // new list stops here. A fetched list has its own data and remakes the cards even if its
    // records are equal.
    if (m_accountList.isSharedWith(shown) && m_accountList.size() == shown.size()) {
        return false;
    }
    const std::optional<Record> &user = m_home.api()->user();
    // With no user the name is emptied, so one left from an earlier session cannot hide a card's
    // reset.
    m_cards->setOwnName(user ? Records::text(*user, Protocol::Key::username) : QString());
    m_cards->setAccounts(m_accountList);
    return true;
}

QCoro::Task<> AccountPanelState::fetchAccounts()
{
    QPointer<CashHomeState> home = &m_home;
    RecordList accounts = co_await m_home.api()->accounts();
    // The home may be destroyed or disposed during the wait, and this panel goes with it as its
    // child. Members may be touched only after this check.
    if (!home || home->disposed()) {
        co_return;
    }
    m_accountList = std::move(accounts);
    m_home.rebuild();
}

QCoro::Task<> AccountPanelState::createAccountTask()
{
    // One account dialog at a time. The QPointer turns null if the dialog is destroyed, so a lost
    // dialog does not block the next.
    if (m_accountDialog) {
        co_return;
    }
    QPointer<AccountPanelState> self = this;
    auto *dialog = new AccountDialogState(m_home.api(), this);
    m_accountDialog = dialog;
    m_home.openDialog(dialog);
    const bool created = co_await DialogAnswer(dialog);
    if (!self) {
        co_return;
    }
    m_accountDialog = nullptr;
    dialog->deleteAfterDialog();
    if (created && !m_home.disposed()) {
        std::function<QCoro::Task<>()> fetch = [this]() { return fetchAccounts(); };
        co_await m_home.run(std::move(fetch));
    }
}

QCoro::Task<> AccountPanelState::switchAccountTask(int index)
{
    // The card's record, copied now: the action must send what the card showed.
    std::optional<Record> account;
    // With 3 accounts, indexes 0 to 2 pass. Any other leaves the record empty, and the run below
    // ends without a request.
    if (index >= 0 && index < m_accountList.size()) {
        account = m_accountList.at(index);
    }
    return m_home.run([this, account]() -> QCoro::Task<> {
        if (!account) {
            co_return;
        }
        QPointer<CashHomeState> home = &m_home;
        Json body = Json::object();
        const auto id = account->find(Protocol::Key::id);
        body[Protocol::Key::id] = id != account->end() ? *id : Json();
        // Sends the wanted state, not a toggle: a card shown as active sends false, however the
        // account has changed since.
        body[Protocol::Key::active] = !Records::isActive(*account);
        co_await m_home.api()->request(QString::fromLatin1(Protocol::Endpoint::userActive), std::move(body));
        if (!home || home->disposed()) {
            co_return;
        }
        co_await fetchAccounts();
    });
}

QCoro::Task<> AccountPanelState::resetPasswordTask(int index)
{
    // The name the card shows, read now: the reset is of the account the user chose.
    const RecordList &shown = m_cards->accounts();
    if (m_resetDialog || m_home.disposed() || index < 0 || index >= shown.size()) {
        co_return;
    }
    const QString name = Records::text(shown.at(index), Protocol::Key::username);
    if (name.isEmpty()) {
        co_return;
    }
    QPointer<AccountPanelState> self = this;
    QPointer<PasswordResetDialogState> dialog = new PasswordResetDialogState(m_home.api(), name, this);
    m_resetDialog = dialog;
    m_home.openDialog(dialog);
    co_await DialogAnswer(dialog.get());
    // Checked apart from the panel, as the dialog can be destroyed alone, and its result is read
    // below.
    if (!self || !dialog) {
        co_return;
    }
    m_resetDialog = nullptr;
    const bool reset = dialog->passwordReset();
    dialog->deleteAfterDialog();
    // However the dialog closed: the trail under the list shows the reset.
    if (reset && !m_home.disposed()) {
        std::function<QCoro::Task<>()> fetch = [this]() { return fetchAccounts(); };
        co_await m_home.run(std::move(fetch));
    }
}

void AccountPanelState::resetPassword(int index)
{
    // A QCoro task starts at once and runs on after its returned object is dropped, so the caller
    // gets control back at the first wait.
    resetPasswordTask(index);
}

void AccountPanelState::createAccount()
{
    createAccountTask();
}

void AccountPanelState::switchAccount(int index)
{
    switchAccountTask(index);
}
