// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SessionTable.h"

#include "Store.h"

using namespace Qt::StringLiterals;

namespace velmora {

// Keeps sessions as rows keyed by token hash, each statement running on the connection the caller
// passes and so inside whatever transaction is open there. A new row starts with equal creation
// and last-use times; touch moves only the latter, which removeIdleSince then judges by. Lookup
// and touch use statements kept per connection, while the other writes go through one-off queries.
void SessionTable::insert(QSqlDatabase &db, const QString &tokenHash, std::int64_t accountId, std::int64_t now)
{
    sql(db, u"INSERT INTO sessions (token_hash, account_id, created_at, last_used) VALUES (?, ?, ?, ?)"_s,
        { tokenHash, QVariant::fromValue(accountId), QVariant::fromValue(now), QVariant::fromValue(now) });
}

std::optional<SessionRow> SessionTable::find(QSqlDatabase &db, const QString &tokenHash)
{
    // A session of an inactive account is still found, with active false, so the caller has to
    // check that flag.
    Rows result = prepared(db,
        u"SELECT a.id, a.username, a.role, a.active, a.must_change, s.last_used FROM sessions s "
        u"JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = ?"_s,
        { tokenHash });
    if (!result.next()) {
        return std::nullopt;
    }
    return SessionRow { result.value(0).toLongLong(), result.value(1).toString(), result.value(2).toString(),
        result.value(3).toInt() == 1, result.value(4).toInt() == 1, result.value(5).toLongLong() };
}

void SessionTable::touch(QSqlDatabase &db, const QString &tokenHash, std::int64_t now)
{
    prepared(db, u"UPDATE sessions SET last_used = ? WHERE token_hash = ?"_s, { QVariant::fromValue(now), tokenHash });
}

void SessionTable::remove(QSqlDatabase &db, const QString &tokenHash)
{
    sql(db, u"DELETE FROM sessions WHERE token_hash = ?"_s, { tokenHash });
}

void SessionTable::removeOfAccount(QSqlDatabase &db, std::int64_t accountId)
{
    sql(db, u"DELETE FROM sessions WHERE account_id = ?"_s, { QVariant::fromValue(accountId) });
}

int SessionTable::removeIdleSince(QSqlDatabase &db, std::int64_t cutoff)
{
    // The comparison is strict: with cutoff 1000, a session last used at 999 goes and one at 1000
    // stays.
    QSqlQuery result = sql(db, u"DELETE FROM sessions WHERE last_used < ?"_s, { QVariant::fromValue(cutoff) });
    return result.numRowsAffected();
}

} // namespace velmora
