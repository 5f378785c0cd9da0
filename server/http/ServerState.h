// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HttpLimits.h"
#include "WorkerPool.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <chrono>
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
/// connections. Outlives every connection (the I/O context is its last member).
struct ServerState
{
    ServerState(CashService &service, const HttpLimits &limits);

    CashService &service;
    const HttpLimits limits;
    std::atomic<bool> stopping { false };

    /// The context new connections use; open ones keep the one they began with.
    std::shared_ptr<boost::asio::ssl::context> tls();
    void setTls(std::shared_ptr<boost::asio::ssl::context> context);

    /// Takes a slot for a connection from `address`; false when one of the
    /// caps is reached (then `why` says which).
    bool admit(const std::string &address, const char *&why);
    void track(Connection *connection, const std::weak_ptr<Connection> &handle);
    void release(Connection *connection, const std::string &address);
    std::size_t openConnections();
    std::vector<std::shared_ptr<Connection>> liveConnections();

    std::mutex tlsMutex;
    std::shared_ptr<boost::asio::ssl::context> tlsContext;

    std::mutex connectionsMutex;
    std::size_t total = 0;
    std::unordered_map<std::string, std::size_t> perAddress;
    std::unordered_map<Connection *, std::weak_ptr<Connection>> live;

    WorkerPool workers;
    WorkerPool passwordWorkers; // the requests that hash a password
    boost::asio::io_context io;
};

/// One line on standard error.
void logLine(const std::string &line);

} // namespace velmora::http
