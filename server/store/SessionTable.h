// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// A session with its account, as one lookup finds them.
struct SessionRow
{
    std::int64_t accountId = 0;
    QString userName;
    QString role;
    bool active = false;
    bool mustChange = false;
    std::int64_t lastUsed = 0;
};

/// The sessions table: only the hash of each token is kept.
class SessionTable
{
public:
    static void insert(QSqlDatabase &db, const QString &tokenHash, std::int64_t accountId, std::int64_t now);
    static std::optional<SessionRow> find(QSqlDatabase &db, const QString &tokenHash);
    static void touch(QSqlDatabase &db, const QString &tokenHash, std::int64_t now);
    static void remove(QSqlDatabase &db, const QString &tokenHash);
    static void removeOfAccount(QSqlDatabase &db, std::int64_t accountId);
    /// Removes the sessions last used before `cutoff`; returns how many.
    static int removeIdleSince(QSqlDatabase &db, std::int64_t cutoff);
};

} // namespace velmora
