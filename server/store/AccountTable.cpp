// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "AccountTable.h"

#include "Store.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// Reads and writes user rows through statements that sql() runs on the connection the caller
// passes in. The reads by key and by id share this column list, and rowOf() takes the values by
// position, so this list, the one spelled out in all() and rowOf() must keep the same order. No
// method here begins or commits a transaction.
constexpr auto columns = "id, username, role, active, must_change, password_hash"_L1;

// The result must already stand on a row, after a next() that returned true. The flags are
// integers in the table, and only 1 reads as true.
AccountRow rowOf(const QSqlQuery &result)
{
    return AccountRow { result.value(0).toLongLong(), result.value(1).toString(), result.value(2).toString(),
        result.value(3).toInt() == 1, result.value(4).toInt() == 1, result.value(5).toString().toStdString() };
}

} // namespace

std::int64_t AccountTable::count(QSqlDatabase &db)
{
    QSqlQuery result = sql(db, u"SELECT COUNT(*) FROM accounts"_s);
    return result.next() ? result.value(0).toLongLong() : 0;
}

std::optional<std::int64_t> AccountTable::insert(QSqlDatabase &db, const QString &userName, const QString &key,
    const QString &role, bool mustChange, const std::string &passwordHash, std::int64_t now)
{
    QSqlQuery result = sql(db,
        u"INSERT INTO accounts (username, username_key, role, active, must_change, password_hash, created_at) "
        u"VALUES (?, ?, ?, 1, ?, ?, ?) ON CONFLICT (username_key) DO NOTHING RETURNING id"_s,
        { userName, key, role, mustChange ? 1 : 0, QString::fromStdString(passwordHash), QVariant::fromValue(now) });
    // A taken username_key inserts nothing, so RETURNING gives no row. The table itself decides
    // this: a lookup made beforehand could let two simultaneous inserts both pass.
    if (!result.next()) {
        return std::nullopt;
    }
    return result.value(0).toLongLong();
}

std::optional<AccountRow> AccountTable::byKey(QSqlDatabase &db, const QString &key)
{
    QSqlQuery result = sql(db, u"SELECT %1 FROM accounts WHERE username_key = ?"_s.arg(columns), { key });
    if (!result.next()) {
        return std::nullopt;
    }
    return rowOf(result);
}

std::optional<AccountRow> AccountTable::byId(QSqlDatabase &db, std::int64_t id)
{
    QSqlQuery result = sql(db, u"SELECT %1 FROM accounts WHERE id = ?"_s.arg(columns), { QVariant::fromValue(id) });
    if (!result.next()) {
        return std::nullopt;
    }
    return rowOf(result);
}

std::vector<AccountRow> AccountTable::all(QSqlDatabase &db)
{
    // The empty literal fills the sixth place that rowOf() reads, so no hash leaves the table
    // here.
    QSqlQuery result = sql(db, u"SELECT id, username, role, active, must_change, '' FROM accounts ORDER BY id"_s);
    std::vector<AccountRow> rows;
    while (result.next()) {
        rows.push_back(rowOf(result));
    }
    return rows;
}

void AccountTable::setActive(QSqlDatabase &db, std::int64_t id, bool active)
{
    sql(db, u"UPDATE accounts SET active = ? WHERE id = ?"_s, { active ? 1 : 0, QVariant::fromValue(id) });
}

void AccountTable::setPassword(QSqlDatabase &db, std::int64_t id, const std::string &passwordHash)
{
    // Hash and flag change in one statement, so neither is ever stored without the other.
    sql(db, u"UPDATE accounts SET password_hash = ?, must_change = 0 WHERE id = ?"_s,
        { QString::fromStdString(passwordHash), QVariant::fromValue(id) });
}

void AccountTable::setTemporaryPassword(QSqlDatabase &db, std::int64_t id, const std::string &passwordHash)
{
    sql(db, u"UPDATE accounts SET password_hash = ?, must_change = 1 WHERE id = ?"_s,
        { QString::fromStdString(passwordHash), QVariant::fromValue(id) });
}

} // namespace velmora
