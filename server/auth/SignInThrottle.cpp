// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SignInThrottle.h"

#include <algorithm>

namespace velmora {

// Looks a key up without making it more recent; null when it has no place.
SignInThrottle::State *SignInThrottle::Table::find(const std::string &key)
{
    const auto it = m_places.find(key);
    return it == m_places.end() ? nullptr : &it->second.first;
}

SignInThrottle::State &SignInThrottle::Table::touch(const std::string &key)
{
    if (const auto it = m_places.find(key); it != m_places.end()) {
        // Splicing moves the list node itself, so the iterator kept in the map stays valid.
        m_order.splice(m_order.begin(), m_order, it->second.second);
        return it->second.first;
    }
    if (m_places.size() >= m_capacity && !m_order.empty()) {
        // The map entry goes first, because its key is read from the list node that pop_back()
        // destroys.
        m_places.erase(m_order.back());
        m_order.pop_back();
    }
    m_order.push_front(key);
    return m_places.emplace(key, std::make_pair(State {}, m_order.begin())).first->second.first;
}

void SignInThrottle::Table::erase(const std::string &key)
{
    if (const auto it = m_places.find(key); it != m_places.end()) {
        m_order.erase(it->second.second);
        m_places.erase(it);
    }
}

SignInThrottle::SignInThrottle(Settings settings)
    : m_settings(settings)
    , m_pairs(settings.capacity)
    , m_users(settings.capacity)
    , m_addresses(settings.capacity)
{
}

void SignInThrottle::forgetIfOld(State &s, std::int64_t now) const
{
    // A long delay can outlast the window, so a state is kept until both have passed.
    if (s.failures > 0 && now - s.lastAt > m_settings.window.count() && now >= s.nextAllowed) {
        s = State {};
    }
}

static std::string pairKey(const QString &userKey, const std::string &peer)
{
    // User keys are checked account names (no control characters), so the
    // separator cannot be forged.
    return userKey.toStdString() + '\n' + peer.substr(0, 64);
}

// Here `failures` counts checks spent, and time pays them back one per interval. With an interval
// of 2, 30 spent, lastAt 100 and now 105, two come back: 28 remain and lastAt becomes 104, so the
// odd second still counts towards the next one.
std::int64_t SignInThrottle::spendBudget(const std::string &peer, std::int64_t now)
{
    State &budget = m_addresses.touch(peer.substr(0, 64));
    // At least one second, as the interval is a divisor below.
    const std::int64_t interval = std::max<std::int64_t>(m_settings.addressRefill.count(), 1);
    // An untouched budget, or a clock that was set back, starts counting from now.
    if (budget.failures == 0 || now < budget.lastAt) {
        budget.lastAt = now;
    }
    const std::int64_t back = std::min<std::int64_t>((now - budget.lastAt) / interval, budget.failures);
    budget.failures -= int(back);
    budget.lastAt += back * interval;
    if (budget.failures >= m_settings.addressBurst) {
        return std::max<std::int64_t>(budget.lastAt + interval - now, 1);
    }
    // Idle time must not be saved up: once all is paid back, the clock restarts with this check.
    if (budget.failures == 0) {
        budget.lastAt = now;
    }
    ++budget.failures;
    return 0;
}

void SignInThrottle::lock(const std::string &pairKey, const State &state, std::int64_t now)
{
    // A pair that already has a place is overwritten without pushing another out.
    if (m_locked.size() >= m_settings.capacity && !m_locked.contains(pairKey)) {
        // The lock that ends first (or has ended) gives up its place.
        auto first = m_locked.begin();
        for (auto it = m_locked.begin(); it != m_locked.end(); ++it) {
            if (it->second.nextAllowed < first->second.nextAllowed) {
                first = it;
            }
            // A lock that has ended costs nothing to lose, so the search stops there; otherwise it
            // runs on to find the earliest end.
            if (first->second.nextAllowed <= now) {
                break;
            }
        }
        m_locked.erase(first);
    }
    m_locked[pairKey] = state;
}

std::int64_t SignInThrottle::begin(const QString &userKey, const std::string &peer, std::int64_t now)
{
    const std::string pk = pairKey(userKey, peer);
    const std::string uk = userKey.toStdString();
    std::lock_guard lock(m_mutex);
    const auto locked = m_locked.find(pk);
    if (locked != m_locked.end()) {
        forgetIfOld(locked->second, now);
        // A refused try returns before anything is counted, so trying during a delay does not
        // lengthen it.
        if (now < locked->second.nextAllowed) {
            return locked->second.nextAllowed - now;
        }
    }
    if (State *pair = m_pairs.find(pk)) {
        forgetIfOld(*pair, now);
        if (now < pair->nextAllowed) {
            return pair->nextAllowed - now;
        }
    }
    // Comes before the name and pair tables are touched, so an address out of budget cannot push
    // other keys out of them.
    if (const std::int64_t wait = spendBudget(peer, now); wait > 0) {
        return wait;
    }
    State &user = m_users.touch(uk);
    // The name's window runs from its first failure, not its last, so steady failures cannot keep
    // one count alive for ever.
    if (user.failures > 0 && now - user.firstAt > m_settings.window.count()) {
        user = State {};
    }
    // Count the try before the check runs: it is undone by succeeded(). A
    // pair once locked is counted where it is kept, so the next delay doubles.
    State &p = locked != m_locked.end() ? locked->second : m_pairs.touch(pk);
    if (p.failures == 0) {
        p.firstAt = now;
    }
    ++p.failures;
    p.lastAt = now;
    if (user.failures == 0) {
        user.firstAt = now;
    }
    ++user.failures;
    user.lastAt = now;
    // Under a spread-out attack on one name, an address has one free try.
    const int free = user.failures > m_settings.userCeiling ? 1 : m_settings.freeFailures;
    // With the defaults the fifth failure sets a delay of 15 seconds, the sixth 30, and the
    // eleventh 960, cut to 900. The try being counted still goes ahead; the delay meets the next
    // one. The cap of 20 doublings keeps the shift in range.
    if (p.failures >= free) {
        const int doublings = std::min(p.failures - free, 20);
        const std::int64_t delay
            = std::min<std::int64_t>(m_settings.firstDelay.count() << doublings, m_settings.maxDelay.count());
        p.nextAllowed = now + delay;
        if (locked == m_locked.end()) {
            // Copied first, because `p` refers into the table that erase() is about to change.
            const State state = p;
            m_pairs.erase(pk);
            this->lock(pk, state, now);
        }
    }
    return 0;
}

// Clears the pair entirely but takes only one failure off the name and one check off the address,
// so what other tries added there still counts. A key evicted meanwhile is simply skipped.
void SignInThrottle::succeeded(const QString &userKey, const std::string &peer)
{
    std::lock_guard lock(m_mutex);
    const std::string pk = pairKey(userKey, peer);
    m_pairs.erase(pk);
    m_locked.erase(pk);
    if (State *user = m_users.find(userKey.toStdString()); user && user->failures > 0) {
        --user->failures;
    }
    if (State *budget = m_addresses.find(peer.substr(0, 64)); budget && budget->failures > 0) {
        --budget->failures;
    }
}

std::size_t SignInThrottle::size() const
{
    std::lock_guard lock(m_mutex);
    // A pair sits in either m_pairs or m_locked, never both, so none is counted twice.
    return m_pairs.size() + m_users.size() + m_locked.size();
}

std::size_t SignInThrottle::addresses() const
{
    std::lock_guard lock(m_mutex);
    return m_addresses.size();
}

} // namespace velmora
