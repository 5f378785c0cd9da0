// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "AccountDialogState.h"

#include "ControllerText.h"

#include "cash_api/CashApi.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

using namespace Qt::StringLiterals;

// The screen shows the text, but role holds the value, so changing a label does not alter what is
// sent.
QVariantList AccountDialogState::roleOptions()
{
    return {
        QVariantMap { { u"text"_s, ControllerText::accountant }, { u"value"_s, Protocol::wireString(Protocol::Role::Accountant) } },
        QVariantMap { { u"text"_s, ControllerText::admin }, { u"value"_s, Protocol::wireString(Protocol::Role::Admin) } },
    };
}

AccountDialogState::AccountDialogState(CashApi *api, QObject *parent)
    : ModalState(QStringLiteral("AccountDialog.qml"), parent)
    , m_api(api)
    , m_role(Protocol::wireString(Protocol::Role::Accountant))
{
}

void AccountDialogState::setUsernameInput(const QString &text)
{
    // Signalling only real changes keeps a two-way binding with the input field from echoing
    // forever.
    if (text != m_usernameInput) {
        m_usernameInput = text;
        Q_EMIT usernameInputChanged();
    }
}

void AccountDialogState::setPasswordInput(const QString &text)
{
    if (text != m_passwordInput) {
        m_passwordInput = text;
        Q_EMIT passwordInputChanged();
    }
}

void AccountDialogState::setRole(const QString &role)
{
    if (role != m_role) {
        m_role = role;
        Q_EMIT changed();
    }
}

QCoro::Task<> AccountDialogState::saveTask()
{
    // A second press while a request runs is dropped, as is a save after the service client is
    // gone.
    if (m_busy || !m_api) {
        co_return;
    }
    // Set before the first suspension, so a second call already finds it.
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();

    Json body = Json::object();
    namespace Key = Protocol::Key;
    // Only the name is trimmed, so " user1 " is sent as "user1"; spaces in a password are part of
    // it.
    body[Key::username] = m_usernameInput.trimmed().toStdString();
    body[Key::password] = m_passwordInput.toStdString();
    body[Key::role] = m_role.toStdString();

    // The dialog may be closed (Escape, a click outside) while the request runs:
    // the request completes, but its outcome is no longer shown.
    QPointer<AccountDialogState> self = this;
    std::optional<QString> failure;
    try {
        co_await m_api->request(QString::fromLatin1(Protocol::Endpoint::users), std::move(body));
    } catch (const ApiFailure &apiFailure) {
        // ApiFailure comes first because it carries its own text for the user; the broader
        // handlers catch the rest, so no exception from the request leaves the task.
        failure = apiFailure.error();
    } catch (const std::exception &other) {
        failure = QString::fromUtf8(other.what());
    } catch (...) {
        failure = CashApi::requestFailedText();
    }
    // The pointer is tested first, since isOpen() reads a member of an object that may have been
    // deleted during the wait.
    if (!self || !isOpen()) {
        co_return;
    }
    if (!failure) {
        // Busy stays true after success, so a finished dialog cannot send the account again.
        finish(true);
        co_return;
    }
    m_error = std::move(failure);
    // Cleared only on failure, which lets the user correct the inputs and retry.
    m_busy = false;
    Q_EMIT changed();
}

void AccountDialogState::save()
{
    // The task starts running at the call and goes on without its handle, so the result can be
    // dropped.
    saveTask();
}
