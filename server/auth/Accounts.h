// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "store/AccountTable.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class Sessions;
class SignInThrottle;
class Store;
struct Caller;

/// Accounts and passwords: making accounts, signing in, changing a password,
/// switching an accountant on or off. Refusals are thrown as DomainError.
class Accounts
{
public:
    Accounts(Store &store, Sessions &sessions, SignInThrottle &throttle);

    struct SignedIn
    {
        std::string token;
        QString userName;
        QString role;
        bool mustChange = false;
    };
    /// Checks the password of `userName` tried from `peer` and opens a session.
    SignedIn signIn(const QString &userName, const std::string &password, const std::string &peer);

    /// Makes an account; throws DomainError for an invalid or taken name,
    /// an unknown role or a password outside the rule. `by` is the
    /// administrator who made it, empty when the service sets itself up.
    std::int64_t create(const QString &userName, const std::string &password, const QString &role, bool mustChange,
        const QString &by = {});
    /// Makes the first administrator of a book without accounts; false when it has some.
    bool bootstrapAdmin(const QString &userName, const std::string &password);

    std::vector<AccountRow> list() const;
    AccountRow setActive(std::int64_t id, bool active, const QString &by);
    /// Replaces the caller's password and ends every session of theirs.
    void changePassword(
        const Caller &caller, const std::string &current, const std::string &next, const std::string &peer);

    struct Reset
    {
        QString userName; // as the account spells it
        std::string temporaryPassword;
    };
    /// Gives the account named `userName` a new random temporary password, to
    /// be changed at its next sign-in, and ends every session of it. Only the
    /// password's hash is kept; the caller hands the password on once. An
    /// administrator resets another account, never their own (they change it).
    Reset resetPassword(const Caller &caller, const QString &userName);

private:
    Store &m_store;
    Sessions &m_sessions;
    SignInThrottle &m_throttle;
};

} // namespace velmora
