// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Sessions.h"

#include "Secrets.h"
#include "ServiceErrors.h"
#include "store/SessionTable.h"
#include "store/Store.h"

#include <QDateTime>
#include <QSqlQuery>

namespace velmora {

Sessions::Sessions(Store &store, std::chrono::seconds idle, std::chrono::seconds purgeInterval)
    : m_store(store)
    , m_idle(idle)
    , m_purgeInterval(purgeInterval)
{
}

Caller Sessions::authenticate(const std::string &header)
{
    constexpr std::string_view scheme = "Bearer ";
    if (!header.starts_with(scheme)) {
        throw DomainError(Failure::Unauthorised, texts::sessionEnded);
    }
    const std::string token = header.substr(scheme.size());
    if (token.size() != 64 || token.find_first_not_of("0123456789abcdef") != std::string::npos) {
        throw DomainError(Failure::Unauthorised, texts::sessionEnded);
    }
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    // Sessions nobody comes back for would stay for ever: sweep them now
    // and then, on whichever request comes first.
    std::int64_t last = m_lastPurge.load();
    if (now - last >= m_purgeInterval.count() && m_lastPurge.compare_exchange_strong(last, now)) {
        removeExpired();
    }

    Caller caller;
    caller.tokenHash = secrets::tokenHash(token);
    const QString hash = QString::fromStdString(caller.tokenHash);
    std::optional<SessionRow> row;
    {
        QSqlDatabase db = m_store.connection();
        row = SessionTable::find(db, hash);
    }
    if (!row) {
        throw DomainError(Failure::Unauthorised, texts::sessionEnded);
    }
    caller.id = row->accountId;
    caller.userName = row->userName;
    caller.role = row->role;
    caller.mustChange = row->mustChange;
    if (!row->active || now - row->lastUsed > m_idle.count()) {
        m_store.write([&](QSqlDatabase &db) { SessionTable::remove(db, hash); });
        throw DomainError(Failure::Unauthorised, texts::sessionEnded);
    }
    // The idle clock restarts at most once a minute, to spare a write per request.
    if (now - row->lastUsed >= 60) {
        m_store.write([&](QSqlDatabase &db) { SessionTable::touch(db, hash, now); });
    }
    return caller;
}

std::optional<std::string> Sessions::open(std::int64_t accountId, const std::string &verifiedHash)
{
    const std::string token = secrets::newToken();
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    // The password was checked against `verifiedHash` outside any
    // transaction; a change of password or a switch-off may have been
    // written since. The session is written only if the account still has
    // that hash and is on, in the one statement that writes it: a change
    // committed before finds nothing to write, and one committed after
    // removes the session with the others. On PostgreSQL FOR SHARE makes the
    // statement wait for a change still in flight and then see its result.
    const bool postgres = m_store.kind() == Store::Kind::Postgres;
    const QString insert = QStringLiteral(
        "INSERT INTO sessions (token_hash, account_id, created_at, last_used) SELECT ?, id, ?, ? FROM accounts "
        "WHERE id = ? AND password_hash = ? AND active = 1");
    const bool written = m_store.write([&](QSqlDatabase &db) {
        QSqlQuery found = sql(db, postgres ? insert + QStringLiteral(" FOR SHARE") : insert,
            { QString::fromStdString(secrets::tokenHash(token)), QVariant::fromValue(now), QVariant::fromValue(now),
                QVariant::fromValue(accountId), QString::fromStdString(verifiedHash) });
        return found.numRowsAffected() == 1;
    });
    if (!written) {
        return std::nullopt;
    }
    return token;
}

void Sessions::close(const Caller &caller)
{
    m_store.write([&](QSqlDatabase &db) { SessionTable::remove(db, QString::fromStdString(caller.tokenHash)); });
}

int Sessions::removeExpired()
{
    const std::int64_t cutoff = QDateTime::currentSecsSinceEpoch() - m_idle.count();
    return m_store.write([&](QSqlDatabase &db) { return SessionTable::removeIdleSince(db, cutoff); });
}

} // namespace velmora
