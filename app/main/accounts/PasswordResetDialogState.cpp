// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "PasswordResetDialogState.h"

#include "ControllerText.h"

#include "cash_api/CashApi.h"
#include "cash_api/Failure.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace Qt::StringLiterals;

// Leads one dialog from question to temporary password, with m_reset choosing between the two.
// confirmTask sends the request and keeps either the password or the failure's text; only a
// success sets m_reset, and nothing sets it back. The properties share one changed signal, so QML
// reads them all again after each step.
PasswordResetDialogState::PasswordResetDialogState(CashApi *api, QString userName, QObject *parent)
    : ModalState(QStringLiteral("PasswordResetDialog.qml"), parent)
    , m_api(api)
    , m_userName(std::move(userName))
{
    // Kept no longer than the dialog shows it.
    connect(this, &ModalState::finished, this, [this] {
        if (!m_password.isEmpty()) {
            m_password.clear();
            Q_EMIT changed();
        }
    });
}

QString PasswordResetDialogState::title() const
{
    return m_reset ? ControllerText::temporaryPasswordTitle : ControllerText::resetQuestion;
}

QString PasswordResetDialogState::message() const
{
    return (m_reset ? ControllerText::temporaryPasswordLine : ControllerText::resetLine).arg(m_userName);
}

QString PasswordResetDialogState::copyLabel() const
{
    return m_copied ? ControllerText::passwordCopied : ControllerText::copyPassword;
}

QCoro::Task<> PasswordResetDialogState::confirmTask()
{
    if (m_busy || m_reset || !m_api || !isOpen()) {
        co_return;
    }
    m_busy = true;
    m_error.reset();
    // Sent before the wait, so the dialog shows itself busy and drops an earlier error while the
    // request runs.
    Q_EMIT changed();

    // Closed meanwhile (Escape, a click outside): the reset still happens on
    // the service, but the password is dropped unseen.
    QPointer<PasswordResetDialogState> self = this;
    // At most one of the two is filled: the password on a normal return, the failure when the call
    // throws.
    std::optional<QString> password;
    std::optional<QString> failure;
    try {
        password = co_await m_api->resetPassword(m_userName);
    } catch (...) {
        failure = Failure::requestTextOf(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    m_busy = false;
    if (password) {
        // The service has reset it, whether or not the dialog still shows it.
        m_reset = true;
        // The finished handler has already run for a closed dialog, so a password stored now would
        // not be cleared by it.
        if (isOpen()) {
            m_password = std::move(*password);
        }
    } else if (isOpen()) {
        m_error = std::move(failure);
    }
    Q_EMIT changed();
}

void PasswordResetDialogState::confirm()
{
    confirmTask();
}

void PasswordResetDialogState::copyPassword()
{
    if (m_password.isEmpty()) {
        return;
    }
    // The clipboard takes ownership of this object. Text and mark go in together because
    // setMimeData replaces the whole contents.
    auto *data = new QMimeData;
    data->setText(m_password);
    data->setData(u"x-kde-passwordManagerHint"_s, QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
    // Later copies write the clipboard again but leave the label as it is, so they need no signal.
    if (!m_copied) {
        m_copied = true;
        Q_EMIT changed();
    }
}
