// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "CloseDialogState.h"
#include "ReopenDialogState.h"
#include "cash_api/CashApi.h"
#include "cash_api/Json.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CashHomeState;

/// The book's closes as the last refresh fetched them: whether the service
/// keeps any (one older than closing the book does not, and then nothing of
/// it shows), the last day closed, and every close and re-open; and an
/// administrator's two acts, closing and opening again, each in its dialog.
/// Stored by the home controller's refresh beside the entry list.
class ClosingState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the book's closes")

    /// The service keeps closes: the accounts view offers the two acts.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    /// Some days are closed: they can be opened again.
    Q_PROPERTY(bool closed READ closed NOTIFY changed)

public:
    explicit ClosingState(CashHomeState &home);

    [[nodiscard]] bool available() const { return m_available; }
    [[nodiscard]] bool closed() const { return m_closedThrough.isValid(); }
    /// The last day closed; invalid when none is.
    [[nodiscard]] QDate closedThrough() const { return m_closedThrough; }
    /// Every close and re-open, newest first.
    [[nodiscard]] const RecordList &items() const { return m_items; }

    /// Whether a refresh asks the service: not once it said it has no closes,
    /// until the session ends (a service gains endpoints only with a new
    /// version, and signing in again asks anew).
    [[nodiscard]] bool asking() const { return !m_absent; }
    /// Stores what a fetch brought; nothing means the service has no closes.
    /// Signals when anything shown changed.
    void store(std::optional<CashApi::Closes> closes);
    /// Forgets the closes as the session ends.
    void clear();

    /// The open dialogs, or null.
    [[nodiscard]] CloseDialogState *closeDialog() const { return m_closeDialog; }
    [[nodiscard]] ReopenDialogState *reopenDialog() const { return m_reopenDialog; }

    /// Opens the close dialog; after a close fetches the book again, through run.
    Q_INVOKABLE void closeBook();
    /// Opens the re-open dialog while some days are closed; after a re-open
    /// fetches the book again, through run.
    Q_INVOKABLE void reopenBook();
    /// The same as tasks, for callers that wait for them.
    QCoro::Task<> closeBookTask();
    QCoro::Task<> reopenBookTask();

Q_SIGNALS:
    void changed();

private:
    CashHomeState &m_home;
    bool m_available = false;
    bool m_absent = false;
    QDate m_closedThrough;
    RecordList m_items;
    QPointer<CloseDialogState> m_closeDialog;
    QPointer<ReopenDialogState> m_reopenDialog;
};
