// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "store/HeadTable.h"

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

class Store;

/// The members of a new or changed head, as the client sent them.
struct HeadFields
{
    QString name, kind;
    std::optional<std::int64_t> order; // none: after every head (a new head only)
};

/// The book's rules for heads of account and their budgets: valid names,
/// unique ignoring case and surrounding space; kinds; which head an entry
/// may stand under. Every change goes into the trail. Refusals are thrown
/// as DomainError.
class HeadBook
{
public:
    explicit HeadBook(Store &store);

    std::vector<HeadRow> list();
    HeadRow create(const QString &by, const HeadFields &fields);
    HeadRow edit(const QString &by, std::int64_t id, const HeadFields &fields);
    HeadRow setActive(const QString &by, std::int64_t id, bool active);

    std::vector<BudgetRow> budgets(int fiscalYear);
    /// Sets head `head`'s budget for `fiscalYear` from the typed taka text;
    /// zero (as "0", "0.00" or "০") clears it.
    BudgetRow setBudget(const QString &by, std::int64_t head, std::int64_t fiscalYear, const QString &amount);

    /// The head `fields` describe (name trimmed), checked as create() checks it; throws DomainError.
    static HeadRow validated(const HeadFields &fields);
    /// Whether `year` names a fiscal year a budget may be set for.
    static bool isFiscalYear(std::int64_t year);
    /// A budget's typed amount in paisa, 0 for a zero; nothing when it is no amount.
    static std::optional<std::int64_t> budgetAmount(const QString &text);
    /// Refuses, inside the caller's write, an entry of `kind` under `head`:
    /// an unknown head, one not for that kind, or a switched-off one unless
    /// the entry already stands under it (`kept`).
    static void checkForEntry(QSqlDatabase &db, const std::optional<std::int64_t> &head, const QString &kind,
        const std::optional<std::int64_t> &kept);

private:
    Store &m_store;
};

} // namespace velmora
