// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HeadsState.h"
#include "shell/ModalState.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class CashApi;

/// The budget dialog's working state: one head's budget for one fiscal year,
/// as a taka text (0 clears it), the saving flag and the error line. Sends
/// "budget" and closes itself with true once the service took it.
class BudgetDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the heads' administration")

    Q_PROPERTY(QString dialogTitle READ dialogTitle CONSTANT)
    /// Which fiscal year the amount is for, and how 0 clears it.
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString amountInput READ amountInput WRITE setAmountInput NOTIFY amountInputChanged)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    /// The budget of `head` for `fiscalYear`, now `current` paisa (none: no budget).
    BudgetDialogState(
        CashApi *api, Head head, int fiscalYear, std::optional<qint64> current, QObject *parent = nullptr);

    /// Empty when the text is an amount the service takes, zero included.
    [[nodiscard]] static QString validateAmount(const QString &text);

    [[nodiscard]] QString dialogTitle() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] QString amountInput() const { return m_amountInput; }
    void setAmountInput(const QString &text);
    [[nodiscard]] QString amountError() const { return m_amountError; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error; }

    [[nodiscard]] Json body() const;
    Q_INVOKABLE void save();
    QCoro::Task<> saveTask();

Q_SIGNALS:
    void changed();
    void amountInputChanged();

private:
    QPointer<CashApi> m_api;
    Head m_head;
    int m_fiscalYear;
    QString m_amountInput;
    QString m_amountError;
    bool m_busy = false;
    QString m_error;
};
