// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "PasswordPanelState.h"
#include "cash_api/CashApi.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CashHomeState;

/// The session: the service client (made once), the sign-in inputs and the
/// button's label, sign-in, sign-out and what follows a password change.
/// Signed in, admin and forced change are read from the service client at
/// every read, never stored, so whatever drops the session shows the sign-in
/// screen at the home controller's next rebuild.
class SessionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the session")

    Q_PROPERTY(QString usernameInput READ usernameInput WRITE setUsernameInput NOTIFY usernameInputChanged)
    Q_PROPERTY(QString passwordInput READ passwordInput WRITE setPasswordInput NOTIFY passwordInputChanged)
    Q_PROPERTY(QString signInLabel READ signInLabel NOTIFY signInLabelChanged)
    // Signalled by the home controller's rebuild, with the screen.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool admin READ admin NOTIFY changed)
    Q_PROPERTY(bool forcedChange READ forcedChange NOTIFY changed)

public:
    explicit SessionState(CashHomeState &home);

    /// The service origin a new session's client talks to. The build setting
    /// by default; tests point it at their loopback service.
    static void setDefaultOrigin(const QString &origin);
    [[nodiscard]] static QString defaultOrigin();

    /// The service client, made with a new HTTP client the first time it is read.
    CashApi *api();

    [[nodiscard]] QString usernameInput() const { return m_usernameInput; }
    void setUsernameInput(const QString &text);
    [[nodiscard]] QString passwordInput() const { return m_passwordInput; }
    void setPasswordInput(const QString &text);
    [[nodiscard]] QString signInLabel() const;

    [[nodiscard]] bool signedIn();
    [[nodiscard]] bool admin();
    [[nodiscard]] bool forcedChange();
    /// Whether dispose() has run: an action that finishes afterwards touches nothing.
    [[nodiscard]] bool disposed() const { return m_disposed; }

    Q_INVOKABLE void login();
    Q_INVOKABLE void signOut();
    /// Gives a password panel that came on screen the service client and the
    /// follow-up of a successful change.
    Q_INVOKABLE void passwordPanel(PasswordPanelState *panel);
    /// Clears the inputs and closes the service client; sends nothing.
    void dispose();

    /// The same actions as tasks, for callers that wait for them (tests, the
    /// screenshot tool). Each completes without failure, as run does.
    QCoro::Task<> loginTask();
    QCoro::Task<> signOutTask();

Q_SIGNALS:
    void usernameInputChanged();
    void passwordInputChanged();
    void signInLabelChanged();
    /// Signed in, admin or forced change may read differently.
    void changed();

private:
    /// After a successful password change (the panel has dropped the session):
    /// empties both lists, returns to the ledger view and says so. Reached only
    /// through the follow-up that passwordPanel() hands to the panel.
    void passwordChanged();

    CashHomeState &m_home;
    QPointer<CashApi> m_api;
    QString m_usernameInput;
    QString m_passwordInput;
    bool m_disposed = false;
};
