// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "OrganisationDialogState.h"

#include "ControllerText.h"

#include "cash_api/Failure.h"
#include "protocol/Limits.h"

// Holds the typed name and address, checks them and sends them to the service. saveTask()
// refreshes both field errors first, sends only when both are empty and no save is running, and
// then either closes the dialog with true or leaves it open with the failure text. The busy flag
// spans the request, and the answer is kept for whoever opened the dialog.
OrganisationDialogState::OrganisationDialogState(
    CashApi *api, const CashApi::Organisation &current, QObject *parent)
    : ModalState(QStringLiteral("OrganisationDialog.qml"), parent)
    , m_api(api)
    , m_nameInput(current.name)
    , m_addressInput(current.address)
{
}

QString OrganisationDialogState::validateName(const QString &text)
{
    // Checked trimmed because saveTask() sends it trimmed; spaces alone count as no name, and a
    // name exactly at the limit passes.
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        return ControllerText::noOrganisationName;
    }
    if (Protocol::characterCount(name) > Protocol::maxOrganisationNameLength) {
        return ControllerText::organisationNameTooLong;
    }
    return {};
}

QString OrganisationDialogState::validateAddress(const QString &text)
{
    // Counted untrimmed, as it is sent; an empty address passes.
    return Protocol::characterCount(text) > Protocol::maxOrganisationAddressLength
        ? ControllerText::organisationAddressTooLong
        : QString();
}

int OrganisationDialogState::nameLimit()
{
    return int(Protocol::maxOrganisationNameLength);
}

int OrganisationDialogState::addressLimit()
{
    return int(Protocol::maxOrganisationAddressLength);
}

void OrganisationDialogState::setNameInput(const QString &text)
{
    if (text != m_nameInput) {
        m_nameInput = text;
        Q_EMIT nameInputChanged();
    }
}

void OrganisationDialogState::setAddressInput(const QString &text)
{
    if (text != m_addressInput) {
        m_addressInput = text;
        Q_EMIT addressInputChanged();
    }
}

void OrganisationDialogState::save()
{
    saveTask();
}

QCoro::Task<> OrganisationDialogState::saveTask()
{
    if (!isOpen()) {
        co_return;
    }
    m_nameError = validateName(m_nameInput);
    m_addressError = validateAddress(m_addressInput);
    Q_EMIT changed();
    if (!m_nameError.isEmpty() || !m_addressError.isEmpty() || m_busy || !m_api) {
        co_return;
    }
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();

    // Closed meanwhile (Escape, a click outside): the change still happens,
    // but its outcome is no longer shown.
    QPointer<OrganisationDialogState> self = this;
    std::optional<CashApi::Organisation> saved;
    std::optional<QString> failure;
    try {
        // The address goes as typed: the service keeps it so.
        saved = co_await m_api->setOrganisation(m_nameInput.trimmed(), m_addressInput);
    } catch (...) {
        failure = Failure::requestTextOf(std::current_exception());
    }
    // self is tested first, since isOpen() may not be called on a destroyed dialog.
    if (!self || !isOpen()) {
        co_return;
    }
    m_busy = false;
    if (!failure) {
        // Stored before requestClose(), because the opener reads saved() once the dialog answers
        // true.
        m_saved = std::move(saved);
        Q_EMIT changed();
        requestClose(true);
        co_return;
    }
    m_error = *failure;
    Q_EMIT changed();
}
