// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HttpLimits.h"

#include <atomic>
#include <memory>
#include <string>

namespace velmora {

class CashService;

namespace http {
struct ServerState;
}

/// The HTTPS front of the service: TLS, the limits of every phase of a
/// connection, JSON bodies for every reply it makes itself, and one log line
/// per request. Accepts and reads on a few I/O threads; the service runs on a
/// separate pool of workers, so a slow request never holds up the others.
class HttpsServer
{
public:
    /// Throws std::runtime_error when the certificate or key cannot be used.
    HttpsServer(CashService &service, const std::string &certFile, const std::string &keyFile,
        const http::HttpLimits &limits = {});
    ~HttpsServer();

    /// Binds to HOST:PORT and listens; port 0 picks a free port. Returns the
    /// port, or -1 with the reason in bindError().
    int bind(const std::string &host, int port);
    [[nodiscard]] const std::string &bindError() const { return m_bindError; }
    /// Serves until stop(); blocks. Returns after the requests in flight at
    /// the stop have been answered (or the stop's grace time has run out).
    bool run();
    /// Stops accepting, closes waiting connections and lets the requests in
    /// flight finish; safe from any thread.
    void stop();
    /// Waits until run() has started.
    void waitUntilReady() const;
    /// Reads the certificate and key again for new connections; open ones keep
    /// theirs. On failure keeps the old pair and returns the reason.
    std::string reloadCertificate();

private:
    std::string m_certFile;
    std::string m_keyFile;
    std::string m_bindError;
    std::atomic<bool> m_running { false };
    std::unique_ptr<http::ServerState> m_state;
    struct Listener;
    std::shared_ptr<Listener> m_listener;
};

} // namespace velmora
