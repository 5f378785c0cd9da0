// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "shell/ModalState.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class CashApi;

/// The password reset of one account, in one dialog: first the question,
/// then, once the service has reset the password, the temporary password it
/// sent, shown this once with a button that copies it. The password lives in
/// this state alone, in memory, and only while the dialog is open: it is
/// cleared as the dialog finishes, however it closes. A refusal shows its text
/// in red under the question, which stays.
class PasswordResetDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the accounts panel's resetPassword")

    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// The question's line, or what to do with the password once it shows.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    /// True once the service has reset the password: the dialog shows it.
    Q_PROPERTY(bool passwordShown READ passwordShown NOTIFY changed)
    Q_PROPERTY(QString password READ password NOTIFY changed)
    /// "কপি করুন", then "কপি হয়েছে" once copied.
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    /// Resets the password of the account named `userName`, as its card shows it.
    PasswordResetDialogState(CashApi *api, QString userName, QObject *parent = nullptr);

    [[nodiscard]] const QString &userName() const { return m_userName; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] bool passwordShown() const { return m_reset; }
    [[nodiscard]] QString password() const { return m_password; }
    [[nodiscard]] QString copyLabel() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool errorShown() const { return m_error.has_value(); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    /// Whether the service reset the password, whatever the dialog shows now.
    [[nodiscard]] bool passwordReset() const { return m_reset; }

    /// The confirming button: sends "password-reset" and shows the password
    /// the reply brings, or the failure's text. Does nothing while sending or
    /// once the password is reset.
    QCoro::Task<> confirmTask();
    Q_INVOKABLE void confirm();
    /// Puts the password on the clipboard, marked as a secret so that
    /// clipboard histories that honour the mark do not keep it.
    Q_INVOKABLE void copyPassword();

Q_SIGNALS:
    void changed();

private:
    QPointer<CashApi> m_api;
    QString m_userName;
    QString m_password;
    bool m_reset = false;
    bool m_copied = false;
    bool m_busy = false;
    std::optional<QString> m_error;
};
