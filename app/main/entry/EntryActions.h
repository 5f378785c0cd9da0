// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ConfirmDialogState.h"
#include "EntryDialogState.h"
#include "trail/HistoryDialogState.h"
#include "cash_api/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class CashHomeState;

/// What an entry card (and the new-entry buttons) can do to an entry: edit it,
/// delete it, approve or reject it after a confirmation, and show its history.
/// A change is sent through the home controller's run and followed by its
/// refresh. The one object an entry card is given.
class EntryActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the entry actions")

    /// Whether the home controller runs an action: the cards' buttons wait.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// Whether the signed-in user is an administrator, who approves and rejects.
    Q_PROPERTY(bool admin READ admin NOTIFY adminChanged)

public:
    explicit EntryActions(CashHomeState &home);

    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool admin() const;

    /// Opens the entry dialog: for a new entry without an argument, for the
    /// given entry (an EntryRecord from an entry card) otherwise.
    Q_INVOKABLE void editEntry(const QVariant &entry = QVariant());
    /// Asks whether to delete the entry (an EntryRecord from an entry card);
    /// once confirmed sends "delete" and fetches the list again, through run.
    Q_INVOKABLE void deleteEntry(const QVariant &entry);
    /// Asks whether to approve (true) or reject (false) the expense, a rejection
    /// with an optional reason; once confirmed sends "approve" or "reject" and
    /// fetches the list again, through run.
    Q_INVOKABLE void decide(const QVariant &entry, bool approve);
    /// Opens the history dialog of the entry (an EntryRecord from an entry card)
    /// and fetches its history. Not run: it changes nothing, so it works while busy.
    Q_INVOKABLE void showHistory(const QVariant &entry);

    /// The same actions as tasks, for callers that wait for them. Each
    /// completes without failure, as run does.
    /// Opens the entry dialog and waits for it to close; after a successful
    /// save the list is fetched again through run. Not itself run: the
    /// controller is not busy while the dialog is open.
    QCoro::Task<> editEntryTask(std::optional<Record> entry);
    QCoro::Task<> deleteEntryTask(Record entry);
    QCoro::Task<> decideTask(Record entry, bool approve);
    /// Ends when the history dialog has closed.
    QCoro::Task<> showHistoryTask(Record entry);

Q_SIGNALS:
    void busyChanged();
    void adminChanged();

private:
    /// Shows the confirmation and waits for it to close. The reason typed when
    /// it was confirmed, or nothing when it was not.
    QCoro::Task<std::optional<QString>> confirm(ConfirmDialogState *dialog);
    /// The action of a confirmed change: sends `body` to `endpoint`, then refresh.
    std::function<QCoro::Task<>()> changeAndRefresh(const char *endpoint, Json body);

    CashHomeState &m_home;
};
