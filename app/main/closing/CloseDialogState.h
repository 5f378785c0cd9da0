// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"
#include "cash_api/Json.h"
#include "shell/ModalState.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CashApi;

/// The close of the book through a day, in one dialog: the day (from the day
/// after the last close to today in Bangladesh; a book closed through today
/// offers today, which the service refuses with its own text), how many expenses up to it
/// still wait for approval (the service refuses the close while any do), and
/// once closed the seal the service made: the entries through the day, their
/// income and expense and the closing balance. A refusal shows its text in
/// red and the dialog stays.
class CloseDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the closes' closeBook")

    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QDate day READ day NOTIFY changed)
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    Q_PROPERTY(QDate firstDay READ firstDay CONSTANT)
    Q_PROPERTY(QDate lastDay READ lastDay CONSTANT)
    /// Expenses dated on or before the day that still wait, in the list held.
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
    /// True once the service has closed the book: the dialog shows the seal.
    Q_PROPERTY(bool done READ done NOTIFY changed)
    /// The seal's figures, each {label, value}.
    Q_PROPERTY(QVariantList sealRows READ sealRows NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    /// Closes the book `entries` holds, which is closed through `closedThrough`
    /// (invalid: nothing is), on the latest day it can close.
    CloseDialogState(CashApi *api, EntryList entries, QDate closedThrough, QDate today, QObject *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] QDate day() const { return m_day; }
    [[nodiscard]] QString dayText() const;
    [[nodiscard]] QDate firstDay() const { return m_firstDay; }
    [[nodiscard]] QDate lastDay() const { return m_lastDay; }
    /// The date picker's choice, kept inside the days that can close; not while sending.
    Q_INVOKABLE void setDay(QDate day);
    [[nodiscard]] int pendingCount() const { return m_pendingCount; }
    [[nodiscard]] QString pendingText() const;
    [[nodiscard]] bool done() const { return m_seal.has_value(); }
    [[nodiscard]] QVariantList sealRows() const;
    [[nodiscard]] const std::optional<Record> &seal() const { return m_seal; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool errorShown() const { return m_error.has_value(); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    /// Whether the service closed the book, whatever the dialog shows now.
    [[nodiscard]] bool bookClosed() const { return m_closed; }

    /// The confirming button: sends "close" with the day, then fetches the
    /// closes for the seal the service made. Does nothing while sending or
    /// once closed.
    QCoro::Task<> confirmTask();
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void changed();

private:
    void countPending();

    QPointer<CashApi> m_api;
    EntryList m_entries;
    QDate m_closedThrough;
    QDate m_firstDay;
    QDate m_lastDay;
    QDate m_day;
    int m_pendingCount = 0;
    bool m_closed = false;
    std::optional<Record> m_seal;
    bool m_busy = false;
    std::optional<QString> m_error;
};
