// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "OrganisationState.h"

#include "OrganisationDialogState.h"

#include "shell/CashHomeState.h"
#include "shell/DialogAnswer.h"

#include <QPointer>

// Keeps the organisation for the session and lets an administrator change it. fetchQuietly() and a
// saved dialog both end in the same three members and a changed() signal, while forget() resets
// them at sign-out.
OrganisationState::OrganisationState(CashHomeState &home)
    : QObject(&home)
    , m_home(home)
{
}

QCoro::Task<> OrganisationState::fetchQuietly()
{
    QPointer<OrganisationState> self = this;
    std::optional<CashApi::Organisation> organisation;
    try {
        organisation = co_await m_home.api()->organisation();
    } catch (...) {
        // Unknown still: asked again at the next refresh.
        co_return;
    }
    if (!self || m_home.disposed()) {
        co_return;
    }
    m_known = true;
    // No value means the service answered that it keeps none, which counts as known; only a throw
    // leaves it unknown.
    m_available = organisation.has_value();
    m_organisation = organisation.value_or(CashApi::Organisation());
    Q_EMIT changed();
}

void OrganisationState::store(CashApi::Organisation organisation)
{
    m_known = true;
    m_available = true;
    m_organisation = std::move(organisation);
    Q_EMIT changed();
}

void OrganisationState::forget()
{
    m_known = false;
    m_available = false;
    m_organisation = CashApi::Organisation();
    Q_EMIT changed();
}

void OrganisationState::edit()
{
    editTask();
}

QCoro::Task<> OrganisationState::editTask()
{
    // m_dialog blocks a second dialog while one is awaiting its answer.
    if (m_dialog || !m_available || !m_home.admin() || m_home.disposed() || m_home.busy()) {
        co_return;
    }
    QPointer<OrganisationState> self = this;
    auto *dialog = new OrganisationDialogState(m_home.api(), m_organisation, this);
    m_dialog = dialog;
    m_home.openDialog(dialog);
    const bool saved = co_await DialogAnswer(dialog);
    if (!self) {
        co_return;
    }
    m_dialog = nullptr;
    // The service's answer is stored directly, so no new fetch is needed; a cancelled dialog
    // changes nothing.
    if (saved && dialog->saved()) {
        store(*dialog->saved());
    }
    dialog->deleteAfterDialog();
}
