// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ServerState.h"

#include "Connection.h"

#include <boost/asio/post.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

namespace velmora {

namespace net = boost::asio;

namespace http {

// Password requests get threads and a queue of their own, so a backlog of them does not take up
// the general workers.
ServerState::ServerState(CashService &service_, const HttpLimits &limits_)
    : service(service_)
    , limits(limits_)
    , workers(limits_.workerThreads, limits_.workerQueue)
    , passwordWorkers(limits_.passwordThreads, limits_.passwordQueue)
{
}

std::shared_ptr<net::ssl::context> ServerState::tls() const
{
    // The caller gets its own reference, so a context replaced by setTls() lives on until its last
    // user lets go.
    std::lock_guard lock(tlsMutex);
    return tlsContext;
}

void ServerState::setTls(std::shared_ptr<net::ssl::context> context)
{
    std::lock_guard lock(tlsMutex);
    tlsContext = std::move(context);
}

namespace {

void decrement(std::unordered_map<std::string, std::size_t> &counts, const std::string &key)
{
    // An entry is erased at zero, so the map holds only addresses with something to count and does
    // not grow with every address ever seen.
    if (auto it = counts.find(key); it != counts.end() && --it->second == 0) {
        counts.erase(it);
    }
}

} // namespace

bool ServerState::admit(Connection *connection, const std::weak_ptr<Connection> &handle, const std::string &address,
    const char *&why, std::vector<std::weak_ptr<Connection>> &shed)
{
    // One lock covers the checks and the taking of the slot, so two connections cannot both take
    // the last one. Shed connections are only collected here, because release() locks this same
    // non-recursive mutex.
    std::lock_guard lock(connectionsMutex);
    auto count = [](auto &counts, const std::string &key) {
        auto it = counts.find(key);
        return it == counts.end() ? std::size_t(0) : it->second;
    };
    // The caps per address come before any shedding, so an address at its cap is refused without
    // costing another client its slot.
    if (count(perAddress, address) >= limits.maxConnectionsPerAddress) {
        why = "too many open connections from this address";
        return false;
    }
    if (count(handshakesPerAddress, address) >= limits.maxHandshakesPerAddress) {
        why = "too many connections from this address still in the TLS handshake";
        return false;
    }
    // Each pass lowers both handshakes and total, so the loop ends. With 3 handshakes and a limit
    // of 3, one is shed and the new one fits. A limit of 0 acts as 1. Established connections are
    // not shed: if they alone fill the cap, the newcomer is refused.
    while (handshakes >= std::max<std::size_t>(limits.maxHandshakes, 1) || total >= limits.maxConnections) {
        if (handshakes == 0) {
            why = "too many open connections";
            return false;
        }
        shedOldest(shed);
    }
    ++perAddress[address];
    ++handshakesPerAddress[address];
    ++total;
    ++handshakes;
    silent.push_back(connection);
    // The list iterator stays valid while other entries come and go, so a connection can later be
    // taken out of its queue without a search.
    live.emplace(connection, Tracked { handle, address, Stage::Silent, true, std::prev(silent.end()) });
    return true;
}

// The connection no longer counts as one in its handshake.
void ServerState::leaveHandshake(Tracked &tracked)
{
    (tracked.stage == Stage::Silent ? silent : handshaking).erase(tracked.queued);
    // Set only after the erase, which picks the list by the old stage. Callers hold the mutex and
    // make sure the connection is still in its handshake.
    tracked.stage = Stage::Established;
    --handshakes;
    decrement(handshakesPerAddress, tracked.address);
}

// Frees the slot of the oldest connection still in its handshake, those that
// have sent nothing first; the caller closes it.
void ServerState::shedOldest(std::vector<std::weak_ptr<Connection>> &shed)
{
    // One of the two lists must have an entry; admit() ensures it by calling only while handshakes
    // is above 0.
    Connection *victim = !silent.empty() ? silent.front() : handshaking.front();
    Tracked &tracked = live.at(victim);
    leaveHandshake(tracked);
    // The entry stays in live until release(). The flag makes established() answer false and keeps
    // release() from giving the same slot back twice.
    tracked.counted = false;
    --total;
    decrement(perAddress, tracked.address);
    shed.push_back(tracked.handle);
}

void ServerState::spoke(Connection *connection)
{
    std::lock_guard lock(connectionsMutex);
    auto it = live.find(connection);
    // Only the first call moves the connection, so handshaking is ordered by when each one first
    // sent something.
    if (it != live.end() && it->second.stage == Stage::Silent) {
        silent.erase(it->second.queued);
        handshaking.push_back(connection);
        it->second.queued = std::prev(handshaking.end());
        it->second.stage = Stage::Handshaking;
    }
}

bool ServerState::established(Connection *connection)
{
    std::lock_guard lock(connectionsMutex);
    auto it = live.find(connection);
    if (it == live.end() || !it->second.counted) {
        return false;
    }
    if (it->second.stage != Stage::Established) {
        leaveHandshake(it->second);
    }
    return true;
}

void ServerState::release(Connection *connection)
{
    // Also as the I/O context ends at a stop: then nothing may be posted to it.
    listReplyEnds(connection, false);
    std::lock_guard lock(connectionsMutex);
    auto it = live.find(connection);
    if (it == live.end()) {
        return;
    }
    // A shed connection was already set to Established, so it skips this step and the next and
    // only loses its entry. One still in its handshake gives back both budgets.
    if (it->second.stage != Stage::Established) {
        leaveHandshake(it->second);
    }
    if (it->second.counted) {
        --total;
        decrement(perAddress, it->second.address);
    }
    live.erase(it);
}

std::weak_ptr<Connection> ServerState::listReplyBegins(Connection *connection, std::string &peer)
{
    std::lock_guard lock(connectionsMutex);
    std::weak_ptr<Connection> victim;
    // A connection already listed keeps its place, and no other has to yield for it.
    if (listReplyOf.contains(connection)) {
        return victim;
    }
    // With a limit of 2 and A and B being written, C pushes out A and leaves B and C. The second
    // condition protects front() when the limit is 0: one reply is then still let in.
    if (listReplies.size() >= limits.maxListReplies && !listReplies.empty()) {
        Connection *oldest = listReplies.front();
        listReplies.pop_front();
        // Both entries go at once, so the later listReplyEnds() of the pushed-out connection finds
        // nothing and returns.
        listReplyOf.erase(oldest);
        if (auto it = live.find(oldest); it != live.end()) {
            victim = it->second.handle;
            peer = it->second.address;
        }
    }
    listReplies.push_back(connection);
    listReplyOf.emplace(connection, std::prev(listReplies.end()));
    listRepliesPeak = std::max(listRepliesPeak, listReplies.size());
    return victim;
}

void ServerState::listReplyEnds(Connection *connection, bool giveBack)
{
    {
        std::lock_guard lock(connectionsMutex);
        auto it = listReplyOf.find(connection);
        if (it == listReplyOf.end()) {
            return;
        }
        listReplies.erase(it->second);
        listReplyOf.erase(it);
        // Only the last reply to end goes on, and only after a peak of at least 16 at once.
        // Returning here leaves the peak as it is for a later call.
        if (!giveBack || !listReplies.empty() || listRepliesPeak < 16) {
            return;
        }
        listRepliesPeak = 0;
    }
    // After many replies at once, the allocator keeps their freed pages
    // unless told to give them back: a second later, when the connections
    // that held them have ended as well.
    net::post(trimStrand, [this] {
        // Setting a new expiry cancels a wait still pending, whose handler then gets an error and
        // does nothing; bursts in quick succession thus lead to one trim. The timer is touched
        // only on its strand.
        trimTimer.expires_after(std::chrono::seconds(1));
        trimTimer.async_wait([](boost::system::error_code error) {
            if (!error) {
                malloc_trim(0);
            }
        });
    });
}

std::size_t ServerState::openConnections() const
{
    std::lock_guard lock(connectionsMutex);
    // Shed connections are no longer in this number, even while they are still closing.
    return total;
}

std::vector<std::shared_ptr<Connection>> ServerState::liveConnections() const
{
    std::lock_guard lock(connectionsMutex);
    std::vector<std::shared_ptr<Connection>> out;
    for (const auto &[raw, tracked] : live) {
        // lock() yields nothing for a connection that is already being destroyed but has not left
        // the table yet.
        if (auto connection = tracked.handle.lock()) {
            out.push_back(std::move(connection));
        }
    }
    return out;
}

void logLine(const std::string &line)
{
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr); // one write per line: lines of threads never mix
}

} // namespace http

} // namespace velmora
