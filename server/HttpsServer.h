#pragma once

#include <memory>
#include <string>

namespace httplib {
class SSLServer;
}

namespace velmora {

class CashService;

/// The HTTPS front of the service: TLS, the body size limit, JSON bodies for
/// every reply the HTTP library makes itself, and one log line per request.
class HttpsServer
{
public:
    /// Throws std::runtime_error when the certificate or key cannot be used.
    HttpsServer(CashService &service, const std::string &certFile, const std::string &keyFile);
    ~HttpsServer();

    /// Binds to HOST:PORT; port 0 picks a free port. Returns the port, or -1.
    int bind(const std::string &host, int port);
    /// Serves until stop(); blocks.
    bool run();
    void stop();
    /// Waits until run() has started accepting.
    void waitUntilReady() const;

    static constexpr size_t maxBodySize = 64 * 1024;

private:
    CashService &m_service;
    std::unique_ptr<httplib::SSLServer> m_server;
};

} // namespace velmora
