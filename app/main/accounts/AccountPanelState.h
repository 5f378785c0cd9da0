// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "AccountDialogState.h"
#include "AccountListModel.h"
#include "PasswordResetDialogState.h"
#include "cash_api/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class CashHomeState;

/// The accounts view: the account list the home controller fetched, its cards,
/// the account dialog, and the two account actions. Changes only through the
/// home controller's run or at its rebuild: a fetched list is stored here and
/// shown by the next rebuild.
class AccountPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the accounts panel's state")

    /// The cards of the list the last rebuild showed.
    Q_PROPERTY(AccountListModel *cards READ cards CONSTANT)
    Q_PROPERTY(int accountCount READ accountCount NOTIFY accountCountChanged)

public:
    explicit AccountPanelState(CashHomeState &home);

    [[nodiscard]] AccountListModel *cards() const { return m_cards; }
    [[nodiscard]] int accountCount() const { return m_cards->rowCount(); }
    /// The open account dialog, or null.
    [[nodiscard]] AccountDialogState *accountDialog() const { return m_accountDialog; }
    /// The open password reset dialog, or null.
    [[nodiscard]] PasswordResetDialogState *resetDialog() const { return m_resetDialog; }
    /// The list last fetched, shown or not yet.
    [[nodiscard]] const RecordList &accountList() const { return m_accountList; }

    /// Stores a fetched (or emptied) list; the next rebuild shows it.
    void setAccountList(RecordList accounts);
    /// The rebuild's part: shows the stored list when it was replaced.
    /// Whether it was.
    bool show();
    /// Fetches the account list, stores it and rebuilds.
    QCoro::Task<> fetchAccounts();

    /// Opens the account dialog; after a creation fetches the account list again.
    Q_INVOKABLE void createAccount();
    /// Switches the accountant of the card at `index` on or off, without asking,
    /// and fetches the account list again.
    Q_INVOKABLE void switchAccount(int index);
    /// Asks, then resets the password of the account of the card at `index`
    /// and shows the temporary password once; fetches the account list again
    /// after a reset.
    Q_INVOKABLE void resetPassword(int index);

    /// The same actions as tasks, for callers that wait for them.
    QCoro::Task<> createAccountTask();
    QCoro::Task<> switchAccountTask(int index);
    QCoro::Task<> resetPasswordTask(int index);

Q_SIGNALS:
    void accountCountChanged();

private:
    CashHomeState &m_home;
    RecordList m_accountList;
    AccountListModel *m_cards;
    QPointer<AccountDialogState> m_accountDialog;
    QPointer<PasswordResetDialogState> m_resetDialog;
};
