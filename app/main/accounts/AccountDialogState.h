// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "shell/ModalState.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class CashApi;

/// The account dialog's working state while it is open: the new account's user
/// name, temporary password and role, the saving flag and the error line. It
/// borrows the home controller's service client and closes itself with true
/// once the account is made.
class AccountDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home controller's createAccount")

    Q_PROPERTY(QString usernameInput READ usernameInput WRITE setUsernameInput NOTIFY usernameInputChanged)
    Q_PROPERTY(QString passwordInput READ passwordInput WRITE setPasswordInput NOTIFY passwordInputChanged)
    /// "accountant" or "admin".
    /// The role drop-down's choices, each {text, value}, the value a wire role.
    Q_PROPERTY(QVariantList roleOptions READ roleOptions CONSTANT)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    [[nodiscard]] static QVariantList roleOptions();
    explicit AccountDialogState(CashApi *api, QObject *parent = nullptr);

    [[nodiscard]] QString usernameInput() const { return m_usernameInput; }
    void setUsernameInput(const QString &text);
    [[nodiscard]] QString passwordInput() const { return m_passwordInput; }
    void setPasswordInput(const QString &text);
    [[nodiscard]] QString role() const { return m_role; }
    void setRole(const QString &role);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool errorShown() const { return m_error.has_value(); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }

    /// The create button: sends "users" with the trimmed user name, the password
    /// as typed and the role; closes with true on success, shows the failure's
    /// text otherwise. Nothing is checked here: the service decides.
    QCoro::Task<> saveTask();
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void usernameInputChanged();
    void passwordInputChanged();

private:
    QPointer<CashApi> m_api;
    QString m_usernameInput;
    QString m_passwordInput;
    QString m_role;
    bool m_busy = false;
    std::optional<QString> m_error;
};
