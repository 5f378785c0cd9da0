// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HeadTable.h"

#include "EntryTable.h"
#include "Store.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// The name is read as its UTF-8 bytes, as entries' titles are (EntryTable::exactText).
QString columns(const QSqlDatabase &db)
{
    // rowOf reads these columns by position, so a change to their order or number must be made
    // there too.
    return u"id, %1, kind, sort_order, active"_s.arg(EntryTable::exactColumn(db, u"name"_s));
}

// Expects `result` to stand on a row already fetched by next(). Only a stored 1 reads as active;
// any other number reads as inactive.
HeadRow rowOf(const Rows &result)
{
    return HeadRow { result.value(0).toLongLong(), EntryTable::exactText(result.value(1)), result.value(2).toString(),
        result.value(3).toLongLong(), result.value(4).toInt() == 1 };
}

// Where a name is bound: SQLite turns its UTF-8 bytes back into text.
QString slot(const QSqlDatabase &db)
{
    return isSqlite(db) ? u"CAST(? AS TEXT)"_s : u"?"_s;
}

// The value for the placeholder slot() writes; the two go together. On SQLite the bytes bind as a
// blob, and without slot's CAST the name would be stored as one.
QVariant exactIn(const QSqlDatabase &db, const QString &text)
{
    return isSqlite(db) ? QVariant(text.toUtf8()) : QVariant(text);
}

} // namespace

std::vector<HeadRow> HeadTable::all(QSqlDatabase &db)
{
    // Heads may share a sort_order, so the id settles ties and keeps the order the same from call
    // to call.
    Rows result = prepared(db, u"SELECT %1 FROM heads ORDER BY sort_order, id"_s.arg(columns(db)), {});
    std::vector<HeadRow> rows;
    while (result.next()) {
        rows.push_back(rowOf(result));
    }
    return rows;
}

std::optional<HeadRow> HeadTable::byId(QSqlDatabase &db, std::int64_t id)
{
    Rows result = prepared(db, u"SELECT %1 FROM heads WHERE id = ?"_s.arg(columns(db)), { QVariant::fromValue(id) });
    if (!result.next()) {
        return std::nullopt;
    }
    return rowOf(result);
}

std::optional<std::int64_t> HeadTable::insert(
    QSqlDatabase &db, const HeadRow &head, const QString &key, std::int64_t now)
{
    // A taken name_key makes the insert do nothing and return no row, so the head that has the key
    // stays as it was. The id and active flag in `head` are not used: the database numbers the
    // row, and a new head starts active.
    Rows result = prepared(db,
        u"INSERT INTO heads (name, name_key, kind, sort_order, active, created_at) VALUES (%1, ?, ?, ?, 1, ?) "
        u"ON CONFLICT (name_key) DO NOTHING RETURNING id"_s.arg(slot(db)),
        { exactIn(db, head.name), key, head.kind, QVariant::fromValue(head.order), QVariant::fromValue(now) });
    if (!result.next()) {
        return std::nullopt;
    }
    return result.value(0).toLongLong();
}

bool HeadTable::keyTaken(QSqlDatabase &db, const QString &key, std::int64_t id)
{
    // Leaving out `id` itself lets a head keep its own key when it is updated.
    Rows result
        = prepared(db, u"SELECT 1 FROM heads WHERE name_key = ? AND id <> ?"_s, { key, QVariant::fromValue(id) });
    return result.next();
}

void HeadTable::update(QSqlDatabase &db, const HeadRow &head, const QString &key)
{
    // Unlike insert, this has no ON CONFLICT clause: a key that another head has breaks the UNIQUE
    // constraint, which keyTaken can tell beforehand. The active flag is left alone; setActive
    // changes it.
    prepared(db, u"UPDATE heads SET name = %1, name_key = ?, kind = ?, sort_order = ? WHERE id = ?"_s.arg(slot(db)),
        { exactIn(db, head.name), key, head.kind, QVariant::fromValue(head.order), QVariant::fromValue(head.id) });
}

void HeadTable::setActive(QSqlDatabase &db, std::int64_t id, bool active)
{
    prepared(db, u"UPDATE heads SET active = ? WHERE id = ?"_s, { active ? 1 : 0, QVariant::fromValue(id) });
}

bool HeadTable::holdsLiveEntryOf(QSqlDatabase &db, std::int64_t id, const QString &kind)
{
    // Deleted entries keep their row with deleted_at set, so they are filtered out here. One match
    // is enough to answer.
    Rows result = prepared(db, u"SELECT 1 FROM entries WHERE head_id = ? AND kind = ? AND deleted_at IS NULL LIMIT 1"_s,
        { QVariant::fromValue(id), kind });
    return result.next();
}

std::vector<BudgetRow> HeadTable::budgets(QSqlDatabase &db, int fiscalYear)
{
    // The join is there for the sort order; the values come from budgets alone.
    Rows result = prepared(db,
        u"SELECT b.head_id, b.fiscal_year, b.amount FROM budgets b JOIN heads h ON h.id = b.head_id "
        u"WHERE b.fiscal_year = ? ORDER BY h.sort_order, h.id"_s,
        { fiscalYear });
    std::vector<BudgetRow> rows;
    while (result.next()) {
        rows.push_back(
            BudgetRow { result.value(0).toLongLong(), result.value(1).toInt(), result.value(2).toLongLong() });
    }
    return rows;
}

void HeadTable::setBudget(QSqlDatabase &db, const BudgetRow &budget)
{
    // No budget and a budget of 0 are the same state, kept as no row. Removing one that was never
    // set matches nothing.
    if (budget.amount == 0) {
        prepared(db, u"DELETE FROM budgets WHERE head_id = ? AND fiscal_year = ?"_s,
            { QVariant::fromValue(budget.head), budget.fiscalYear });
        return;
    }
    // The primary key allows one row per head and year: setting 5000 and then 7000 for the same
    // pair leaves a single row with 7000.
    prepared(db,
        u"INSERT INTO budgets (head_id, fiscal_year, amount) VALUES (?, ?, ?) "
        u"ON CONFLICT (head_id, fiscal_year) DO UPDATE SET amount = excluded.amount"_s,
        { QVariant::fromValue(budget.head), budget.fiscalYear, QVariant::fromValue(budget.amount) });
}

} // namespace velmora
