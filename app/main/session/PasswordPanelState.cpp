// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "PasswordPanelState.h"

#include "ControllerText.h"

#include "cash_api/CashApi.h"
#include "protocol/Limits.h"
#include "protocol/Wire.h"

using namespace Qt::StringLiterals;

namespace Key = Protocol::Key;

void PasswordPanelState::setUp(CashApi *api, std::function<void()> onChanged)
{
    m_api = api;
    m_onChanged = std::move(onChanged);
}

void PasswordPanelState::setCurrentInput(const QString &text)
{
    if (text != m_currentInput) {
        m_currentInput = text;
        Q_EMIT currentInputChanged();
    }
}

void PasswordPanelState::setNewInput(const QString &text)
{
    if (text != m_newInput) {
        m_newInput = text;
        Q_EMIT newInputChanged();
    }
}

void PasswordPanelState::setRepeatInput(const QString &text)
{
    if (text != m_repeatInput) {
        m_repeatInput = text;
        Q_EMIT repeatInputChanged();
    }
}

void PasswordPanelState::setForced(bool forced)
{
    if (forced != m_forced) {
        m_forced = forced;
        Q_EMIT changed();
    }
}

QString PasswordPanelState::title() const
{
    return m_forced ? ControllerText::changeTemporaryPassword : ControllerText::changePassword;
}

bool PasswordPanelState::meetsLocalRule(const QString &newPassword, const QString &repeat)
{
    // QString::size() counts UTF-16 code units: every Bengali letter, vowel
    // sign and virama counts as one.
    return newPassword.size() >= Protocol::minPasswordLength && newPassword == repeat;
}

QString PasswordPanelState::localRuleText()
{
    return ControllerText::passwordRule;
}

QCoro::Task<> PasswordPanelState::saveTask()
{
    if (m_busy || !m_api) {
        co_return;
    }
    if (!meetsLocalRule(m_newInput, m_repeatInput)) {
        m_error = localRuleText();
        Q_EMIT changed();
        co_return;
    }
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();

    // The panel may leave the screen while the request runs (another view,
    // sign-out): the change still completes, so everything the rest of this
    // needs is copied out of the panel first.
    QPointer<PasswordPanelState> self = this;
    QPointer<CashApi> api = m_api;
    std::function<void()> onChanged = m_onChanged;
    Json body = Json::object();
    body[Key::currentPassword] = m_currentInput.toStdString();
    body[Key::newPassword] = m_newInput.toStdString();

    std::optional<QString> failure;
    try {
        co_await api->request(QString::fromLatin1(Protocol::Endpoint::changePassword), std::move(body));
        // Every session of the user has ended on the service; this one ends
        // here too, and the user signs in again with the new password.
        if (api) {
            api->dropSession();
        }
        if (onChanged) {
            onChanged();
        }
    } catch (...) {
        failure = Failure::textOf(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        m_error = std::move(failure);
    }
    m_busy = false;
    Q_EMIT changed();
}

void PasswordPanelState::save()
{
    saveTask();
}
