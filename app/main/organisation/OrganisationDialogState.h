// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/CashApi.h"
#include "shell/ModalState.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

/// The organisation dialog's working state: the name and address typed, the
/// saving flag and the error line. Sends "organisation" and closes itself with
/// true once the service took it, keeping what the service answered; a
/// refusal shows the service's text.
class OrganisationDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the organisation's state")

    Q_PROPERTY(QString nameInput READ nameInput WRITE setNameInput NOTIFY nameInputChanged)
    Q_PROPERTY(QString addressInput READ addressInput WRITE setAddressInput NOTIFY addressInputChanged)
    Q_PROPERTY(int nameLimit READ nameLimit CONSTANT)
    Q_PROPERTY(int addressLimit READ addressLimit CONSTANT)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString addressError READ addressError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    OrganisationDialogState(CashApi *api, const CashApi::Organisation &current, QObject *parent = nullptr);

    /// The checks' texts; empty when the text passes.
    [[nodiscard]] static QString validateName(const QString &text);
    [[nodiscard]] static QString validateAddress(const QString &text);

    [[nodiscard]] QString nameInput() const { return m_nameInput; }
    void setNameInput(const QString &text);
    [[nodiscard]] QString addressInput() const { return m_addressInput; }
    void setAddressInput(const QString &text);
    [[nodiscard]] static int nameLimit();
    [[nodiscard]] static int addressLimit();
    [[nodiscard]] QString nameError() const { return m_nameError; }
    [[nodiscard]] QString addressError() const { return m_addressError; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error; }
    /// What the service answered the save with, once it took it.
    [[nodiscard]] const std::optional<CashApi::Organisation> &saved() const { return m_saved; }

    Q_INVOKABLE void save();
    QCoro::Task<> saveTask();

Q_SIGNALS:
    void changed();
    void nameInputChanged();
    void addressInputChanged();

private:
    QPointer<CashApi> m_api;
    QString m_nameInput;
    QString m_addressInput;
    QString m_nameError;
    QString m_addressError;
    bool m_busy = false;
    QString m_error;
    std::optional<CashApi::Organisation> m_saved;
};
