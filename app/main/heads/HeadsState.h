// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"
#include "cash_api/Json.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CashHomeState;

/// One head of account (খাত) as the screens read it from its record.
struct HeadItem
{
    qint64 id = 0;
    QString name;
    QString kind; ///< "income", "expense" or "both"
    bool active = true;
    qint64 order = 0;

    /// Whether an entry of `entryKind` may stand under this head.
    [[nodiscard]] bool fits(const QString &entryKind) const;
};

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
    /// Every head, in the service's order.
    [[nodiscard]] const QList<HeadItem> &heads() const { return m_heads; }
    /// The head of `id`, or nothing when no head fetched has it.
    [[nodiscard]] std::optional<HeadItem> head(qint64 id) const;
    /// The head an entry record names, as its id; nothing for an entry under
    /// no head (or whose "head" is no integer).
    [[nodiscard]] static std::optional<qint64> headOf(const Record &entry);
    /// The name of the head an entry stands under; empty for none, and for a
    /// head not fetched (yet).
    [[nodiscard]] QString nameOf(const Record &entry) const;

    /// Asks the service for the heads. A 404 marks the service as keeping
    /// none; other failures throw and leave what was known.
    QCoro::Task<> fetch();
    /// fetch() that never fails: a failure leaves the heads unknown, to be
    /// asked again at the next refresh.
    QCoro::Task<> fetchQuietly();
    /// Whether an entry of `entries` names a head not fetched: the list was
    /// changed since, and the names are asked for again.
    [[nodiscard]] bool namesMissing(const EntryList &entries) const;

    /// The budgets (head id → paisa) of the fiscal year whose July is in
    /// `fiscalYear`, when fetched.
    [[nodiscard]] std::optional<QHash<qint64, qint64>> budgets(int fiscalYear) const;
    QCoro::Task<> fetchBudgets(int fiscalYear);

    /// Forgets everything of the session (sign-out): the next session asks anew.
    void forget();

    /// The fiscal year (by the calendar year of its July) of `day`, and its
    /// name "২০২৬-২৭".
    [[nodiscard]] static int fiscalYearOf(QDate day);
    [[nodiscard]] static QString fiscalYearName(int fiscalYear);
    /// "আয়", "খরচ" or "আয় ও খরচ".
    [[nodiscard]] static QString kindText(const QString &kind);

Q_SIGNALS:
    /// The heads, the budgets or whether the service keeps heads changed.
    void changed();

private:
    CashHomeState &m_home;
    bool m_known = false;
    bool m_available = false;
    QList<HeadItem> m_heads;
    QHash<qint64, int> m_index;
    QHash<int, QHash<qint64, qint64>> m_budgets;
};
