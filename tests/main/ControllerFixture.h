// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "AwaitTask.h"
#include "shell/CashHomeState.h"
#include "ServiceScript.h"

#include <memory>

/// The home controller without a window, against a loopback HTTPS service
/// scripted per endpoint: what the controller tests drive through its calls.
/// A test case inherits it beside QObject, starts it in init() and stops it
/// in cleanup().
class ControllerFixture
{
protected:
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<ServiceScript> m_script;
    std::unique_ptr<CashHomeState> m_home;

    /// A new service, and a new signed-out controller that talks to it.
    void startController()
    {
        m_server = std::make_unique<HttpsTestServer>();
        m_script = std::make_unique<ServiceScript>(*m_server);
        SessionState::setDefaultOrigin(m_server->origin());
        m_home = std::make_unique<CashHomeState>();
    }
    void stopController()
    {
        m_home.reset();
        m_script.reset();
        m_server.reset();
    }

    /// Signs in as rahim with the given role; the book holds `entries`.
    /// Forgets the requests made so far.
    bool signIn(const QByteArray &role = "accountant", const QByteArray &entries = ServiceScript::twoEntries)
    {
        m_script->reply("login", 200, ServiceScript::user(role));
        m_script->reply("entries", 200, entries);
        m_home->session()->setUsernameInput(QStringLiteral("rahim"));
        m_home->session()->setPasswordInput(QStringLiteral("secret"));
        awaitTask(m_home->session()->loginTask());
        if (!m_home->session()->signedIn()) {
            return false;
        }
        m_script->clear();
        return true;
    }
};
