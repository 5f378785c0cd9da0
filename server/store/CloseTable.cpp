// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CloseTable.h"

#include "EntryTable.h"
#include "Store.h"
#include "protocol/Wire.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// Income and expense as the summary cards count them: every live entry,
// whatever its status, anything but income an expense. Cast back to a
// 64-bit integer: PostgreSQL sums a bigint as numeric, and a sum beyond
// 64 bits must fail, not round.
const QString sealColumns = u"COUNT(*), CAST(COALESCE(SUM(CASE WHEN kind = 'income' THEN amount END), 0) AS BIGINT), "
                            u"CAST(COALESCE(SUM(CASE WHEN kind <> 'income' THEN amount END), 0) AS BIGINT)"_s;

Seal sealOf(std::int64_t count, std::int64_t income, std::int64_t expense)
{
    Seal seal { count, income, expense, 0 };
    if (__builtin_sub_overflow(income, expense, &seal.balance)) {
        throw StoreError("the balance of the closed days is beyond 64 bits");
    }
    return seal;
}

bool addOverflows(std::int64_t &sum, std::int64_t amount)
{
    return __builtin_add_overflow(sum, amount, &sum);
}

const QString closeColumns = u"id, action, day, actor, at, entry_count, income, expense, balance"_s;

CloseRow rowOf(const Rows &result)
{
    CloseRow row;
    row.id = result.value(0).toLongLong();
    row.action = result.value(1).toString();
    if (!result.value(2).isNull()) {
        row.day = result.value(2).toString();
    }
    row.actor = result.value(3).toString();
    row.at = result.value(4).toLongLong();
    if (!result.value(5).isNull()) {
        row.seal = Seal { result.value(5).toLongLong(), result.value(6).toLongLong(), result.value(7).toLongLong(),
            result.value(8).toLongLong() };
    }
    row.reason = EntryTable::exactText(result.value(9));
    return row;
}

QString selectCloses(const QSqlDatabase &db)
{
    return u"SELECT %1, %2 FROM closes"_s.arg(closeColumns, EntryTable::exactColumn(db, u"reason"_s));
}

} // namespace

void CloseTable::lock(QSqlDatabase &db)
{
    // SQLite's write transaction (BEGIN IMMEDIATE) already holds the file's
    // one write lock, across processes too. PostgreSQL locks the one state
    // row; every writer of entries and every close waits here for the other.
    if (!isSqlite(db)) {
        Rows locked = prepared(db, u"SELECT generation FROM book_state WHERE id = ? FOR UPDATE"_s, { 1 });
        if (!locked.next()) {
            throw StoreError("book_state has no row");
        }
    }
}

std::optional<CloseRow> CloseTable::newest(QSqlDatabase &db)
{
    Rows result = prepared(db, selectCloses(db) + u" ORDER BY id DESC LIMIT 1"_s, {});
    if (!result.next()) {
        return std::nullopt;
    }
    return rowOf(result);
}

std::optional<QString> CloseTable::closedThrough(QSqlDatabase &db)
{
    const std::optional<CloseRow> row = newest(db);
    return row ? row->day : std::nullopt;
}

std::vector<CloseRow> CloseTable::all(QSqlDatabase &db)
{
    Rows result = prepared(db, selectCloses(db) + u" ORDER BY id DESC"_s, {});
    std::vector<CloseRow> out;
    while (result.next()) {
        out.push_back(rowOf(result));
    }
    return out;
}

Seal CloseTable::sealThrough(QSqlDatabase &db, const QString &day)
{
    // Day texts are YYYY-MM-DD: they order as text as the days do.
    Rows result
        = prepared(db, u"SELECT %1 FROM entries WHERE deleted_at IS NULL AND day <= ?"_s.arg(sealColumns), { day });
    if (!result.next()) {
        throw StoreError("the seal of the closed days cannot be read");
    }
    return sealOf(result.value(0).toLongLong(), result.value(1).toLongLong(), result.value(2).toLongLong());
}

std::vector<CloseTable::DaySeal> CloseTable::sealsByDay(QSqlDatabase &db, const QString &last)
{
    Rows result = prepared(db,
        u"SELECT day, %1 FROM entries WHERE deleted_at IS NULL AND day <= ? GROUP BY day ORDER BY day"_s.arg(
            sealColumns),
        { last });
    std::vector<DaySeal> out;
    std::int64_t count = 0;
    std::int64_t income = 0;
    std::int64_t expense = 0;
    while (result.next()) {
        count += result.value(1).toLongLong();
        if (addOverflows(income, result.value(2).toLongLong()) || addOverflows(expense, result.value(3).toLongLong())) {
            throw StoreError("the sums of the closed days are beyond 64 bits");
        }
        out.push_back(DaySeal { result.value(0).toString(), sealOf(count, income, expense) });
    }
    return out;
}

std::int64_t CloseTable::pendingThrough(QSqlDatabase &db, const QString &day)
{
    Rows result = prepared(db,
        u"SELECT COUNT(*) FROM entries WHERE deleted_at IS NULL AND kind = 'expense' AND status = 'pending' "
        u"AND day <= ?"_s,
        { day });
    if (!result.next()) {
        throw StoreError("the pending expenses cannot be counted");
    }
    return result.value(0).toLongLong();
}

std::int64_t CloseTable::insert(QSqlDatabase &db, const CloseRow &row)
{
    // A bound null would go in as an empty text or a zero: a full re-open,
    // which has neither day nor seal, says so with NULL written into the statement.
    const bool sealed = row.day && row.seal;
    if (row.day.has_value() != row.seal.has_value()) {
        throw StoreError("a close is kept with its day and seal together");
    }
    const QVariant reason = EntryTable::exactValue(db, row.reason);
    const Seal seal = row.seal.value_or(Seal {});
    Rows inserted = sealed
        ? prepared(db,
            u"INSERT INTO closes (action, day, actor, at, entry_count, income, expense, balance, reason) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, %1) RETURNING id"_s.arg(EntryTable::exactSlot(db)),
            { row.action, *row.day, row.actor, QVariant::fromValue(row.at), QVariant::fromValue(seal.count),
                QVariant::fromValue(seal.income), QVariant::fromValue(seal.expense), QVariant::fromValue(seal.balance),
                reason })
        : prepared(db,
            u"INSERT INTO closes (action, day, actor, at, entry_count, income, expense, balance, reason) "
            u"VALUES (?, NULL, ?, ?, NULL, NULL, NULL, NULL, %1) RETURNING id"_s.arg(EntryTable::exactSlot(db)),
            { row.action, row.actor, QVariant::fromValue(row.at), reason });
    if (!inserted.next()) {
        throw StoreError("a close cannot be kept");
    }
    const std::int64_t id = inserted.value(0).toLongLong();
    prepared(db, u"INSERT INTO trail (at, actor, action, close_id) VALUES (?, ?, ?, ?)"_s,
        { QVariant::fromValue(row.at), row.actor, row.action, QVariant::fromValue(id) });
    return id;
}

} // namespace velmora
