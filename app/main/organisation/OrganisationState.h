// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/CashApi.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CashHomeState;
class OrganisationDialogState;

/// The organisation the book is kept for, as the session last fetched it:
/// printed at the head of the sheet. Asked once a session; a service that
/// answers 404 (a version from before it kept one) hides everything of it.
/// Owned by the home controller.
class OrganisationState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the organisation")

    /// The service keeps an organisation: its controls show.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)

public:
    explicit OrganisationState(CashHomeState &home);

    [[nodiscard]] bool available() const { return m_available; }
    /// Whether the service was asked this session.
    [[nodiscard]] bool known() const { return m_known; }
    [[nodiscard]] QString name() const { return m_organisation.name; }
    [[nodiscard]] QString address() const { return m_organisation.address; }
    /// What the papers print: empty from a service without it.
    [[nodiscard]] const CashApi::Organisation &organisation() const { return m_organisation; }

    /// Asks the service; a failure leaves it unknown, to be asked again at the next refresh.
    QCoro::Task<> fetchQuietly();
    /// Keeps what the service answered a change with.
    void store(CashApi::Organisation organisation);
    /// Forgets everything of the session (sign-out): the next session asks anew.
    void forget();

    /// Opens the dialog in which an administrator sets the name and address.
    Q_INVOKABLE void edit();
    QCoro::Task<> editTask();

Q_SIGNALS:
    void changed();

private:
    CashHomeState &m_home;
    bool m_known = false;
    bool m_available = false;
    CashApi::Organisation m_organisation;
    QPointer<OrganisationDialogState> m_dialog;
};
