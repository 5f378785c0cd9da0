// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"
#include "cash_api/Heads.h"
#include "cash_api/Json.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CashHomeState;

/// The heads of account the service keeps, as the session last fetched them,
/// and the budgets of the fiscal years asked for. Whether the service keeps
/// heads at all is known from the first fetch: a service that answers 404
/// (a version from before heads) hides everything of them. Owned by the home
/// controller; the entry dialog, the cards, the ledger's head-wise section and
/// the administration read it.
class HeadsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the heads")

    /// The service keeps heads: their controls show.
    Q_PROPERTY(bool available READ available NOTIFY changed)

public:
    explicit HeadsState(CashHomeState &home);

    [[nodiscard]] bool available() const { return m_available; }
    /// Whether the service was asked this session.
    [[nodiscard]] bool known() const { return m_known; }
    /// Every head, in order.
    [[nodiscard]] const HeadList &list() const { return m_heads; }
    /// The name of the head an entry stands under; empty for none, for a
    /// head not fetched (yet) and for a "head" that is no head's id.
    [[nodiscard]] QString nameOf(const Record &entry) const;

    /// Asks the service for the heads. A 404 marks the service as keeping
    /// none; other failures throw and leave what was known.
    QCoro::Task<> fetch();
    /// fetch() that never fails: a failure leaves the heads unknown, to be
    /// asked again at the next refresh.
    QCoro::Task<> fetchQuietly();
    /// Whether an entry of `entries` names a head not fetched (another
    /// administrator made it since).
    [[nodiscard]] bool namesMissing(const EntryList &entries) const;

    /// The budgets of the fiscal year whose July is in `fiscalYear`, when fetched.
    [[nodiscard]] std::optional<BudgetList> budgets(int fiscalYear) const;
    QCoro::Task<> fetchBudgets(int fiscalYear);

    /// Forgets everything of the session (sign-out): the next session asks anew.
    void forget();

    /// The fiscal year's name, "২০২৬-২৭", by the calendar year of its July.
    [[nodiscard]] static QString fiscalYearName(int fiscalYear);
    /// "আয়", "খরচ" or "আয় ও খরচ".
    [[nodiscard]] static QString kindText(Head::Kind kind);

Q_SIGNALS:
    /// The heads, the budgets or whether the service keeps heads changed.
    void changed();

private:
    CashHomeState &m_home;
    bool m_known = false;
    bool m_available = false;
    HeadList m_heads;
    QHash<int, BudgetList> m_budgets;
};
