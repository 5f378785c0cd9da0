// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class CashApi;

/// The password panel's working state: the three inputs, the busy flag and the
/// error line. QML makes it when the panel comes on screen and drops it when the
/// panel leaves, so every showing starts with empty fields. It borrows the home
/// controller's service client and never closes it.
class PasswordPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString currentInput READ currentInput WRITE setCurrentInput NOTIFY currentInputChanged)
    Q_PROPERTY(QString newInput READ newInput WRITE setNewInput NOTIFY newInputChanged)
    Q_PROPERTY(QString repeatInput READ repeatInput WRITE setRepeatInput NOTIFY repeatInputChanged)
    /// A forced change after a temporary password; it only chooses the title.
    Q_PROPERTY(bool forced READ forced WRITE setForced NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    using QObject::QObject;

    /// Given by the home controller: the client to send with, and what to do
    /// after a successful change.
    void setUp(CashApi *api, std::function<void()> onChanged);

    [[nodiscard]] QString currentInput() const { return m_currentInput; }
    void setCurrentInput(const QString &text);
    [[nodiscard]] QString newInput() const { return m_newInput; }
    void setNewInput(const QString &text);
    [[nodiscard]] QString repeatInput() const { return m_repeatInput; }
    void setRepeatInput(const QString &text);
    [[nodiscard]] bool forced() const { return m_forced; }
    void setForced(bool forced);
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool errorShown() const { return m_error.has_value(); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }

    /// The local rule: the new password is at least 12 UTF-16 code units long
    /// and equals its repetition. Everything else is the service's to decide.
    [[nodiscard]] static bool meetsLocalRule(const QString &newPassword, const QString &repeat);
    /// The red line shown when the local rule fails.
    [[nodiscard]] static QString localRuleText();

    /// The button: checks the local rule, sends "change-password", and after a
    /// success drops the session and runs the home controller's follow-up.
    /// Completes without failure; a failure shows as the error line.
    QCoro::Task<> saveTask();
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void currentInputChanged();
    void newInputChanged();
    void repeatInputChanged();

private:
    QPointer<CashApi> m_api;
    std::function<void()> m_onChanged;
    QString m_currentInput;
    QString m_newInput;
    QString m_repeatInput;
    bool m_forced = false;
    bool m_busy = false;
    std::optional<QString> m_error;
};
