// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

/// A head of account (খাত) as stored.
struct HeadRow
{
    std::int64_t id = 0;
    QString name, kind;
    std::int64_t order = 0;
    bool active = true;
};

/// One head's budget for one fiscal year, in paisa.
struct BudgetRow
{
    std::int64_t head = 0;
    int fiscalYear = 0;
    std::int64_t amount = 0;
};

/// The heads table (found by the key of the name, which no two share) and the budgets table.
class HeadTable
{
public:
    /// Every head, by order then id.
    static std::vector<HeadRow> all(QSqlDatabase &db);
    static std::optional<HeadRow> byId(QSqlDatabase &db, std::int64_t id);
    /// The new head's id, or nothing when the key is taken.
    static std::optional<std::int64_t> insert(
        QSqlDatabase &db, const HeadRow &head, const QString &key, std::int64_t now);
    /// Whether another head than `id` has the key.
    static bool keyTaken(QSqlDatabase &db, const QString &key, std::int64_t id);
    static void update(QSqlDatabase &db, const HeadRow &head, const QString &key);
    static void setActive(QSqlDatabase &db, std::int64_t id, bool active);
    /// Whether a live entry of `kind` stands under head `id`.
    static bool holdsLiveEntryOf(QSqlDatabase &db, std::int64_t id, const QString &kind);

    /// The budgets of `fiscalYear`, in the heads' order.
    static std::vector<BudgetRow> budgets(QSqlDatabase &db, int fiscalYear);
    /// Sets the budget, or with amount 0 removes it.
    static void setBudget(QSqlDatabase &db, const BudgetRow &budget);
};

} // namespace velmora
