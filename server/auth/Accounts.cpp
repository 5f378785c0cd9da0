// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Accounts.h"

#include "AccountRules.h"
#include "Secrets.h"
#include "ServiceErrors.h"
#include "Sessions.h"
#include "SignInThrottle.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"
#include "store/SessionTable.h"
#include "store/Store.h"
#include "store/TrailTable.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

std::int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

void checkPasswordRule(const std::string &password)
{
    // Counted in code points, as a user counts characters: every UTF-8 byte
    // but the continuation ones starts one.
    const auto length = std::count_if(
        password.begin(), password.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    if (length < minPasswordLength) {
        throw DomainError(Failure::Invalid, texts::passwordTooShort);
    }
    if (length > maxPasswordLength) {
        throw DomainError(Failure::Invalid, texts::passwordTooLong);
    }
}

// The address a sign-in came from, as the trail keeps it.
QString ip(const std::string &peer)
{
    return QString::fromStdString(peer);
}

// Starts a password check for `key` from `peer`, or refuses it for now.
void admitTry(SignInThrottle &throttle, const QString &key, const std::string &peer)
{
    if (throttle.begin(key, peer, nowSeconds()) > 0) {
        throw DomainError(Failure::Throttled, texts::tooManyAttempts);
    }
}

} // namespace

Accounts::Accounts(Store &store, Sessions &sessions, SignInThrottle &throttle)
    : m_store(store)
    , m_sessions(sessions)
    , m_throttle(throttle)
{
}

Accounts::SignedIn Accounts::signIn(const QString &userName, const std::string &password, const std::string &peer)
{
    // A name no account can have is turned away before it is kept anywhere
    // or costs a hash: the rule for names is public.
    if (!isValidUserName(userName)) {
        throw DomainError(Failure::Unauthorised, texts::wrongCredentials);
    }
    const QString key = userNameKey(userName);
    admitTry(m_throttle, key, peer);

    std::optional<AccountRow> account;
    {
        QSqlDatabase db = m_store.connection();
        account = AccountTable::byKey(db, key);
    }
    if (!account) {
        secrets::verifyAgainstNothing(password);
        throw DomainError(Failure::Unauthorised, texts::wrongCredentials);
    }
    if (!secrets::verifyPassword(account->passwordHash, password)) {
        // Nobody's act: whoever typed the password is not known, only where it came from.
        TrailTable::record(m_store, { Protocol::Action::signInFailed, QString(), account->userName, ip(peer) });
        throw DomainError(Failure::Unauthorised, texts::wrongCredentials);
    }
    m_throttle.succeeded(key, peer);
    // Said only to whoever knows the password.
    if (!account->active) {
        throw DomainError(Failure::Forbidden, texts::accountOff);
    }
    auto token = m_sessions.open(account->id, account->passwordHash);
    if (!token) {
        // Changed or switched off while the password was being checked.
        QSqlDatabase db = m_store.connection();
        const auto now = AccountTable::byId(db, account->id);
        const bool off = now && !now->active;
        throw DomainError(
            off ? Failure::Forbidden : Failure::Unauthorised, off ? texts::accountOff : texts::wrongCredentials);
    }
    TrailTable::record(m_store, { Protocol::Action::signIn, account->userName, account->userName, ip(peer) });
    return SignedIn { std::move(*token), account->userName, account->role, account->mustChange };
}

std::int64_t Accounts::create(
    const QString &userName, const std::string &password, const QString &role, bool mustChange, const QString &by)
{
    if (!isValidUserName(userName)) {
        throw DomainError(Failure::Invalid, texts::badUserName);
    }
    if (!isValidRole(role)) {
        throw DomainError(Failure::Invalid, texts::badRole);
    }
    checkPasswordRule(password);
    const std::string hash = secrets::hashPassword(password);
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        const auto id = AccountTable::insert(db, userName, userNameKey(userName), role, mustChange, hash, now);
        if (!id) {
            throw DomainError(Failure::Conflict, texts::userNameTaken);
        }
        TrailTable::record(db, { Protocol::Action::accountCreate, by, userName, {} }, now);
        return *id;
    });
}

bool Accounts::bootstrapAdmin(const QString &userName, const std::string &password)
{
    {
        QSqlDatabase db = m_store.connection();
        if (AccountTable::count(db) > 0) {
            return false;
        }
    }
    create(userName, password, QLatin1StringView(Protocol::wireText(Protocol::Role::Admin)), true);
    return true;
}

std::vector<AccountRow> Accounts::list() const
{
    QSqlDatabase db = m_store.connection();
    return AccountTable::all(db);
}

AccountRow Accounts::setActive(std::int64_t id, bool active, const QString &by)
{
    return m_store.write([&](QSqlDatabase &db) {
        const auto account = AccountTable::byId(db, id);
        if (!account) {
            throw DomainError(Failure::NotFound, texts::accountNotFound);
        }
        // Administrators cannot lock each other (or the last of them) out.
        if (account->role != QLatin1StringView(Protocol::wireText(Protocol::Role::Accountant))) {
            throw DomainError(Failure::Forbidden, texts::onlyAccountantsSwitch);
        }
        AccountTable::setActive(db, id, active);
        TrailTable::record(db,
            { active ? Protocol::Action::accountOn : Protocol::Action::accountOff, by, account->userName, {} },
            nowSeconds());
        if (!active) {
            SessionTable::removeOfAccount(db, id);
        }
        AccountRow updated = *account;
        updated.active = active;
        updated.passwordHash.clear();
        return updated;
    });
}

void Accounts::changePassword(
    const Caller &caller, const std::string &current, const std::string &next, const std::string &peer)
{
    const QString key = userNameKey(caller.userName);
    // Someone holding a stolen session must not get unlimited guesses either.
    admitTry(m_throttle, key, peer);
    std::optional<AccountRow> account;
    {
        QSqlDatabase db = m_store.connection();
        account = AccountTable::byId(db, caller.id);
    }
    if (!account) {
        throw DomainError(Failure::Unauthorised, texts::sessionEnded);
    }
    // Not 401: that would read as an ended session to the client.
    if (!secrets::verifyPassword(account->passwordHash, current)) {
        throw DomainError(Failure::Forbidden, texts::wrongCurrentPassword);
    }
    m_throttle.succeeded(key, peer);
    checkPasswordRule(next);
    // A temporary password must really be replaced.
    if (next == current) {
        throw DomainError(Failure::Invalid, texts::samePassword);
    }
    const std::string hash = secrets::hashPassword(next);
    m_store.write([&](QSqlDatabase &db) {
        AccountTable::setPassword(db, caller.id, hash);
        TrailTable::record(
            db, { Protocol::Action::passwordChange, caller.userName, caller.userName, {} }, nowSeconds());
        // Every session of the user ends, this one included.
        SessionTable::removeOfAccount(db, caller.id);
    });
}

Accounts::Reset Accounts::resetPassword(const Caller &caller, const QString &userName)
{
    // A name no account can have names no account.
    if (!isValidUserName(userName)) {
        throw DomainError(Failure::NotFound, texts::accountNotFound);
    }
    const QString key = userNameKey(userName);
    // Their own password is changed with the current one, which a reset would skip.
    if (key == userNameKey(caller.userName)) {
        throw DomainError(Failure::Forbidden, texts::ownPasswordReset);
    }
    {
        QSqlDatabase db = m_store.connection();
        if (!AccountTable::byKey(db, key)) {
            throw DomainError(Failure::NotFound, texts::accountNotFound);
        }
    }
    // Hashed before the write, so that the writer never waits for argon2id.
    Reset reset { {}, secrets::temporaryPassword() };
    const std::string hash = secrets::hashPassword(reset.temporaryPassword);
    m_store.write([&](QSqlDatabase &db) {
        const auto account = AccountTable::byKey(db, key);
        if (!account) {
            throw DomainError(Failure::NotFound, texts::accountNotFound);
        }
        if (account->id == caller.id) {
            throw DomainError(Failure::Forbidden, texts::ownPasswordReset);
        }
        AccountTable::setTemporaryPassword(db, account->id, hash);
        // The trail names who reset whose password, never the password.
        TrailTable::record(
            db, { Protocol::Action::passwordReset, caller.userName, account->userName, {} }, nowSeconds());
        // Whoever signed in with the old password is out, on every device.
        SessionTable::removeOfAccount(db, account->id);
        reset.userName = account->userName;
    });
    return reset;
}

} // namespace velmora
