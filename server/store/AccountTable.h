// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct AccountRow
{
    std::int64_t id = 0;
    QString userName;
    QString role;
    bool active = false;
    bool mustChange = false;
    std::string passwordHash;
};

/// The accounts table: one row per user, found by the lower-case key of the name.
class AccountTable
{
public:
    static std::int64_t count(QSqlDatabase &db);
    /// The new account's id, or nothing when the key is taken.
    static std::optional<std::int64_t> insert(QSqlDatabase &db, const QString &userName, const QString &key,
        const QString &role, bool mustChange, const std::string &passwordHash, std::int64_t now);
    static std::optional<AccountRow> byKey(QSqlDatabase &db, const QString &key);
    static std::optional<AccountRow> byId(QSqlDatabase &db, std::int64_t id);
    /// Every account in the order they were made (without their hashes).
    static std::vector<AccountRow> all(QSqlDatabase &db);
    static void setActive(QSqlDatabase &db, std::int64_t id, bool active);
    /// A new password, which also clears the forced change.
    static void setPassword(QSqlDatabase &db, std::int64_t id, const std::string &passwordHash);
    /// A temporary password from an administrator, which sets the forced change.
    static void setTemporaryPassword(QSqlDatabase &db, std::int64_t id, const std::string &passwordHash);
};

} // namespace velmora
