// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HttpLimits.h"
#include "WorkerPool.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora {
class CashService;
}

namespace velmora::http {

class Connection;

/// What the listener and every connection share: the limits, the service and
/// its worker pool, the current TLS context and the table of open
/// connections. Outlives every connection (the I/O context is its last
/// member but for the timer that runs on it).
struct ServerState
{
    ServerState(CashService &service, const HttpLimits &limits);

    CashService &service;
    const HttpLimits limits;
    std::atomic<bool> stopping { false };

    /// The context new connections use; open ones keep the one they began with.
    std::shared_ptr<boost::asio::ssl::context> tls() const;
    void setTls(std::shared_ptr<boost::asio::ssl::context> context);

    /// Takes a slot for a new connection from `address`, still in its TLS
    /// handshake. When the handshake budget or the overall cap is spent, the
    /// oldest connections still in their handshake give up their slots: they
    /// are added to `shed`, for the caller to close. False when no slot can
    /// be had (then `why` says which cap).
    bool admit(Connection *connection, const std::weak_ptr<Connection> &handle, const std::string &address,
        const char *&why, std::vector<std::weak_ptr<Connection>> &shed);
    /// The connection's first bytes arrived: it is shed after the silent ones.
    void spoke(Connection *connection);
    /// The handshake is done: the connection leaves the handshake budget.
    /// False when it was shed meanwhile (then it must end).
    bool established(Connection *connection);
    void release(Connection *connection);
    /// A reply carrying the entry list begins. When `limits.maxListReplies`
    /// are being written already, the one written longest gives up its
    /// place: returned (with its client's address in `peer`) for the caller
    /// to close.
    std::weak_ptr<Connection> listReplyBegins(Connection *connection, std::string &peer);
    /// The list reply has ended, sent or not. When the last of many has
    /// ended, and `giveBack`, the memory they held is given back to the system.
    void listReplyEnds(Connection *connection, bool giveBack = true);
    std::size_t openConnections() const;
    std::vector<std::shared_ptr<Connection>> liveConnections() const;

    mutable std::mutex tlsMutex;
    std::shared_ptr<boost::asio::ssl::context> tlsContext;

    enum class Stage { Silent, Handshaking, Established };
    struct Tracked
    {
        std::weak_ptr<Connection> handle;
        std::string address;
        Stage stage = Stage::Silent;
        bool counted = true; // false once shed: its slot is free already
        std::list<Connection *>::iterator queued; // in silent or handshaking, oldest first
    };
    void leaveHandshake(Tracked &tracked);
    void shedOldest(std::vector<std::weak_ptr<Connection>> &shed);

    mutable std::mutex connectionsMutex;
    std::size_t total = 0;
    std::size_t handshakes = 0;
    std::unordered_map<std::string, std::size_t> perAddress;
    std::unordered_map<std::string, std::size_t> handshakesPerAddress;
    std::unordered_map<Connection *, Tracked> live;
    std::list<Connection *> silent;
    std::list<Connection *> handshaking;
    std::list<Connection *> listReplies; // being written, oldest first
    std::unordered_map<Connection *, std::list<Connection *>::iterator> listReplyOf;
    std::size_t listRepliesPeak = 0; // since the memory was last given back

    WorkerPool workers;
    WorkerPool passwordWorkers; // the requests that hash a password
    boost::asio::io_context io;
    // Gives freed memory back a moment after the last of many list replies
    // has ended, once their connections are gone too.
    boost::asio::strand<boost::asio::io_context::executor_type> trimStrand { io.get_executor() };
    boost::asio::steady_timer trimTimer { trimStrand };
};

/// One line on standard error.
void logLine(const std::string &line);

} // namespace velmora::http
