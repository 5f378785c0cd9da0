// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <cstddef>

namespace velmora::http {

/// Every bound the HTTPS front keeps: deadlines of each phase of a
/// connection, sizes of a request, and how many connections it holds open.
struct HttpLimits
{
    using Duration = std::chrono::milliseconds;

    Duration handshake = std::chrono::seconds(10); // TLS handshake, from accept
    Duration header = std::chrono::seconds(10); // the whole request header, from its first byte
    Duration body = std::chrono::seconds(20); // the whole body, from the end of the header
    Duration idle = std::chrono::seconds(15); // a kept-alive connection between requests
    Duration write = std::chrono::seconds(60); // the whole reply
    Duration stopGrace = std::chrono::seconds(30); // in-flight requests at a stop

    std::size_t maxHeaderBytes = 16 * 1024; // request line and fields
    std::size_t maxHeaderFields = 100;
    std::size_t maxBodyBytes = 64 * 1024; // however it is framed

    std::size_t maxConnections = 4096; // open at once, overall (also bounded by the open-file limit)
    std::size_t maxConnectionsPerAddress = 128; // open at once from one client address

    int ioThreads = 2; // accept, TLS, reading and writing
    int workerThreads = 8; // request handling
    std::size_t workerQueue = 512; // requests waiting for a worker; beyond, 503
    // Requests that hash a password (sign-in, password change, new account)
    // run on a pool of their own, as many as may hash at once, with a short
    // queue: a flood of them is refused fast and never holds up the others.
    int passwordThreads = 2;
    std::size_t passwordQueue = 32; // beyond, 503
};

} // namespace velmora::http
