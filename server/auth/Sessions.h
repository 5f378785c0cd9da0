// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "protocol/Values.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

class Store;

/// Who is calling, as their session says.
struct Caller
{
    std::int64_t id = 0;
    QString userName;
    QString role;
    bool mustChange = false;
    std::string tokenHash;
    [[nodiscard]] bool admin() const { return role == QLatin1StringView(Protocol::wireText(Protocol::Role::Admin)); }
};

/// Sessions live in the database, so every service instance on one
/// PostgreSQL knows every session.
class Sessions
{
public:
    Sessions(Store &store, std::chrono::seconds idle, std::chrono::seconds purgeInterval);

    /// The caller of an "Authorization: Bearer TOKEN" header; throws
    /// DomainError Unauthorised for a missing, unknown, idle or switched-off one.
    Caller authenticate(const std::string &authorization);
    /// A new session for account `accountId` whose password was checked
    /// against `verifiedHash`; returns its token. Nothing when the account
    /// has another password by now, or has been switched off.
    std::optional<std::string> open(std::int64_t accountId, const std::string &verifiedHash);
    void close(const Caller &caller);

    /// Removes sessions idle for longer than allowed; returns how many.
    int removeExpired();

private:
    Store &m_store;
    std::chrono::seconds m_idle;
    std::chrono::seconds m_purgeInterval;
    std::atomic<std::int64_t> m_lastPurge { 0 };
};

} // namespace velmora
