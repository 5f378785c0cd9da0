// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora {

/// Slows password guessing without letting anyone lock an owner out.
///
/// Failures are counted per (user name, client address): the first few are
/// free, then each further try waits a delay that doubles up to a ceiling.
/// Across all addresses a user name has a ceiling of failures too; beyond it
/// every address gets only one free try, but an address that has not failed
/// for that name is always let through, so the owner signing in from their
/// own machine is never refused for good.
///
/// Each address also has a budget of password checks across all names, so
/// that a flood of new names from one address is turned away before it
/// costs a hash each: a few dozen at once, then one every few seconds; a
/// right password gives its check back.
///
/// Every table has a fixed number of places; the least recently seen key
/// gives up its place. A pair that is locked (waiting out a delay) moves to
/// a table of its own, so that no number of other names can push it out
/// before its delay is over; when that table is full, the lock that ends
/// first gives up its place. The state lives in this process only.
class SignInThrottle
{
public:
    struct Settings
    {
        int freeFailures = 5; // per (name, address) before delays start
        std::chrono::seconds firstDelay = std::chrono::seconds(15);
        std::chrono::seconds maxDelay = std::chrono::minutes(15);
        std::chrono::seconds window = std::chrono::minutes(15); // failures older than this are forgotten
        int userCeiling = 20; // failures of one name from all addresses within the window
        std::size_t capacity = 4096; // places in each table
        int addressBurst = 30; // password checks from one address, across names, at once
        std::chrono::seconds addressRefill = std::chrono::seconds(2); // one more check per this time
    };

    explicit SignInThrottle(Settings settings);

    /// Decides whether a password for `userKey` from `peer` may be checked
    /// now. If so, the try is counted as a failure at once (so parallel
    /// guesses cannot slip past the count) until succeeded() takes it back.
    /// Returns 0 when the check may go ahead, else the seconds to wait.
    std::int64_t begin(const QString &userKey, const std::string &peer, std::int64_t nowSeconds);
    /// The password was right: the address starts clean again for that name.
    void succeeded(const QString &userKey, const std::string &peer);

    /// Keys held in the name and pair tables together (locked pairs included).
    [[nodiscard]] std::size_t size() const;
    /// Addresses whose budget is held.
    [[nodiscard]] std::size_t addresses() const;
    [[nodiscard]] const Settings &settings() const { return m_settings; }

private:
    struct State
    {
        int failures = 0;
        std::int64_t firstAt = 0;
        std::int64_t lastAt = 0;
        std::int64_t nextAllowed = 0;
    };
    // A map with a fixed number of places, oldest use evicted first.
    class Table
    {
    public:
        explicit Table(std::size_t capacity)
            : m_capacity(capacity)
        {
        }
        State *find(const std::string &key);
        State &touch(const std::string &key);
        void erase(const std::string &key);
        [[nodiscard]] std::size_t size() const { return m_places.size(); }

    private:
        using Order = std::list<std::string>;
        std::size_t m_capacity;
        Order m_order; // most recent first
        std::unordered_map<std::string, std::pair<State, Order::iterator>> m_places;
    };

    void forgetIfOld(State &s, std::int64_t now) const;
    /// Takes one check from `peer`'s budget; else the seconds until one is back.
    std::int64_t spendBudget(const std::string &peer, std::int64_t now);
    void lock(const std::string &pairKey, const State &state, std::int64_t now);

    Settings m_settings;
    mutable std::mutex m_mutex;
    Table m_pairs;
    Table m_users;
    std::unordered_map<std::string, State> m_locked; // pairs waiting out a delay
    Table m_addresses; // failures: checks spent; lastAt: when the budget was last refilled
};

} // namespace velmora
