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

    Duration handshake = std::chrono::seconds(5); // TLS handshake, from accept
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
    // Connections that have not finished the TLS handshake have a budget of
    // their own inside those caps: when it is spent, or the overall cap is
    // reached, the oldest of them is closed to make room (first those that
    // have sent nothing yet), so they never crowd out established clients.
    std::size_t maxHandshakes = 512; // overall
    std::size_t maxHandshakesPerAddress = 32; // from one client address; beyond, refused

    // Replies of the entry list being written at once, overall. They share
    // the list, each holding of its own only the few pages changed since it
    // began and an index of the pages; a connection holds one reply at a
    // time, for at most `write`. When a list reply would pass the cap, the
    // one written longest is closed to make room.
    std::size_t maxListReplies = 256;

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
