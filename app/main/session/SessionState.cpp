// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SessionState.h"

#include "ControllerText.h"

#include "shell/CashHomeState.h"
#include "cash_api/HttpClient.h"
#include "cash_api/Records.h"

using namespace Qt::StringLiterals;

namespace {

#ifndef VELMORA_SERVICE_ORIGIN
#define VELMORA_SERVICE_ORIGIN "https://localhost:8443"
#endif

// The function-local static gives the process one origin, filled from the macro on the first call.
// Returning a reference lets setDefaultOrigin() write to it.
QString &originSetting()
{
    static QString origin = QStringLiteral(VELMORA_SERVICE_ORIGIN);
    return origin;
}

} // namespace

SessionState::SessionState(CashHomeState &home)
    : QObject(&home)
    , m_home(home)
{
    connect(&home, &CashHomeState::busyChanged, this, &SessionState::signInLabelChanged);
    connect(&home, &CashHomeState::screenChanged, this, &SessionState::changed);
}

// Reaches only clients made afterwards: api() reads the origin once, when it makes its client.
void SessionState::setDefaultOrigin(const QString &origin)
{
    originSetting() = origin;
}

QString SessionState::defaultOrigin()
{
    return originSetting();
}

CashApi *SessionState::api()
{
    if (!m_api) {
        // The client becomes the service client's child and lives as long as it.
        // A session change redraws nothing by itself: the screen follows the
        // session at the next rebuild, so the sign-in form stays until the
        // sign-in action has ended, and a session dropped by a 401 shows once
        // the action (or the dialog) that met it is done.
        m_api = new CashApi(originSetting(), new HttpClient, this);
    }
    return m_api;
}

void SessionState::setUsernameInput(const QString &text)
{
    if (text != m_usernameInput) {
        m_usernameInput = text;
        Q_EMIT usernameInputChanged();
    }
}

void SessionState::setPasswordInput(const QString &text)
{
    if (text != m_passwordInput) {
        m_passwordInput = text;
        Q_EMIT passwordInputChanged();
    }
}

// Derived from the home's busy flag at each read, which is why the constructor forwards
// busyChanged to signInLabelChanged.
QString SessionState::signInLabel() const
{
    return m_home.busy() ? ControllerText::wait : ControllerText::signIn;
}

bool SessionState::signedIn()
{
    return api()->signedIn();
}

bool SessionState::admin()
{
    const auto &user = api()->user();
    return user && Records::isAdmin(*user);
}

bool SessionState::forcedChange()
{
    const auto &user = api()->user();
    return signedIn() && Records::mustChangePassword(*user);
}

QCoro::Task<> SessionState::loginTask()
{
    return m_home.run([this]() -> QCoro::Task<> {
        // The home may be destroyed while the request is pending, and this object, its child, with
        // it. The pointer lives in the coroutine's frame, so it can be tested before any member is
        // touched.
        QPointer<CashHomeState> home = &m_home;
        co_await api()->login(m_usernameInput, m_passwordInput);
        if (!home || home->disposed()) {
            co_return;
        }
        // An exception from login() skips this line and goes to run(), so the typed password then
        // stays in its field.
        setPasswordInput(QString());
        if (forcedChange()) {
            m_home.setView(CashHomeState::View::Security);
        } else {
            m_home.setView(CashHomeState::View::Ledger);
            co_await m_home.refresh();
            if (!home || home->disposed()) {
                co_return;
            }
        }
        // Needed for the forced-change branch, which has not gone through refresh() and its
        // rebuild.
        m_home.rebuild();
    });
}

QCoro::Task<> SessionState::signOutTask()
{
    return m_home.run([this]() -> QCoro::Task<> {
        QPointer<CashHomeState> home = &m_home;
        // If this throws, the lists and the view stay as they were and run() shows the failure.
        co_await api()->logout();
        if (!home || home->disposed()) {
            co_return;
        }
        m_home.clearLists();
        m_home.setView(CashHomeState::View::Ledger);
        m_home.rebuild();
    });
}

void SessionState::login()
{
    loginTask();
}

void SessionState::signOut()
{
    signOutTask();
}

void SessionState::passwordPanel(PasswordPanelState *panel)
{
    if (!panel) {
        return;
    }
    // The panel keeps this callback, so it holds a guarded pointer and does nothing once the
    // session is gone.
    panel->setUp(api(), [self = QPointer<SessionState>(this)] {
        if (self) {
            self->passwordChanged();
        }
    });
}

void SessionState::passwordChanged()
{
    if (m_home.disposed()) {
        return;
    }
    m_home.clearLists();
    m_home.setView(CashHomeState::View::Ledger);
    m_home.rebuild();
    m_home.notice(ControllerText::passwordChangedSignInAgain);
}

void SessionState::dispose()
{
    if (m_disposed) {
        return;
    }
    // Set before the client is closed, so an action that resumes because of the closing already
    // finds the session disposed.
    m_disposed = true;
    m_usernameInput.clear();
    m_passwordInput.clear();
    // Tests the member instead of calling api(), which would make a client just to close it.
    if (m_api) {
        m_api->close();
    }
}
