// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HttpsServer.h"

#include "api/CashService.h"
#include "Connection.h"
#include "ServerState.h"
#include "TlsContext.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>

namespace velmora {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace http;

namespace http {

ServerState::ServerState(CashService &service_, const HttpLimits &limits_)
    : service(service_)
    , limits(limits_)
    , workers(limits_.workerThreads, limits_.workerQueue)
    , passwordWorkers(limits_.passwordThreads, limits_.passwordQueue)
{
}

std::shared_ptr<net::ssl::context> ServerState::tls()
{
    std::lock_guard lock(tlsMutex);
    return tlsContext;
}

void ServerState::setTls(std::shared_ptr<net::ssl::context> context)
{
    std::lock_guard lock(tlsMutex);
    tlsContext = std::move(context);
}

bool ServerState::admit(const std::string &address, const char *&why)
{
    std::lock_guard lock(connectionsMutex);
    if (total >= limits.maxConnections) {
        why = "too many open connections";
        return false;
    }
    std::size_t &mine = perAddress[address];
    if (mine >= limits.maxConnectionsPerAddress) {
        why = "too many open connections from this address";
        if (mine == 0) {
            perAddress.erase(address);
        }
        return false;
    }
    ++mine;
    ++total;
    return true;
}

void ServerState::track(Connection *connection, const std::weak_ptr<Connection> &handle)
{
    std::lock_guard lock(connectionsMutex);
    live.emplace(connection, handle);
}

void ServerState::release(Connection *connection, const std::string &address)
{
    std::lock_guard lock(connectionsMutex);
    live.erase(connection);
    --total;
    if (auto it = perAddress.find(address); it != perAddress.end() && --it->second == 0) {
        perAddress.erase(it);
    }
}

std::size_t ServerState::openConnections()
{
    std::lock_guard lock(connectionsMutex);
    return total;
}

std::vector<std::shared_ptr<Connection>> ServerState::liveConnections()
{
    std::lock_guard lock(connectionsMutex);
    std::vector<std::shared_ptr<Connection>> out;
    for (const auto &[raw, handle] : live) {
        if (auto connection = handle.lock()) {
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

/// The listening socket and what runs on its strand: accepting, refusing
/// connections over the caps, and the stop.
struct HttpsServer::Listener : std::enable_shared_from_this<Listener>
{
    explicit Listener(ServerState &state)
        : state(state)
        , strand(net::make_strand(state.io))
        , acceptor(strand)
        , timer(strand)
    {
    }

    void accept()
    {
        acceptor.async_accept(net::make_strand(state.io),
            [self = shared_from_this()](
                boost::system::error_code error, tcp::socket socket) { self->onAccept(error, std::move(socket)); });
    }

    void onAccept(boost::system::error_code error, tcp::socket socket)
    {
        if (error == net::error::operation_aborted || !acceptor.is_open()) {
            return;
        }
        if (error) {
            // Out of file descriptors, most likely: wait a moment rather than spin.
            logLine("cannot accept a connection: " + error.message());
            timer.expires_after(std::chrono::milliseconds(100));
            timer.async_wait([self = shared_from_this()](boost::system::error_code e) {
                if (!e) {
                    self->accept();
                }
            });
            return;
        }
        boost::system::error_code ignored;
        auto address = socket.remote_endpoint(ignored).address();
        if (address.is_v6() && address.to_v6().is_v4_mapped()) {
            address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
        }
        std::string peer = address.to_string();
        const char *why = nullptr;
        if (!state.admit(peer, why)) {
            socket.close(ignored);
            noteRefusal(peer, why);
        } else {
            socket.set_option(tcp::no_delay(true), ignored);
            auto connection = std::make_shared<Connection>(state, std::move(socket), peer);
            state.track(connection.get(), connection);
            connection->start();
        }
        accept();
    }

    // A flood must not flood the log too: the first refusal is logged at
    // once, later ones as a count at most once a second.
    void noteRefusal(const std::string &peer, const char *why)
    {
        ++refused;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastRefusalNote >= std::chrono::seconds(1)) {
            logLine(peer + ": connection refused, " + why
                + (refused > 1 ? " (" + std::to_string(refused) + " refused since the last note)" : std::string()));
            refused = 0;
            lastRefusalNote = now;
        }
    }

    void beginStop()
    {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        timer.cancel();
        for (const auto &connection : state.liveConnections()) {
            connection->requestStop();
        }
        stopDeadline = std::chrono::steady_clock::now() + state.limits.stopGrace;
        watchStop();
    }

    // Until the last connection has ended, or the grace time is over.
    void watchStop()
    {
        if (state.openConnections() == 0) {
            return;
        }
        if (std::chrono::steady_clock::now() >= stopDeadline) {
            logLine("stopping: " + std::to_string(state.openConnections())
                + " connections still open after the grace time; closing them");
            state.io.stop();
            return;
        }
        timer.expires_after(std::chrono::milliseconds(50));
        timer.async_wait([self = shared_from_this()](boost::system::error_code) { self->watchStop(); });
    }

    ServerState &state;
    net::strand<net::io_context::executor_type> strand;
    tcp::acceptor acceptor;
    net::steady_timer timer;
    std::size_t refused = 0;
    std::chrono::steady_clock::time_point lastRefusalNote {};
    std::chrono::steady_clock::time_point stopDeadline {};
};

namespace {

// The listen backlog: the system's maximum (the kernel caps it there anyway).
int systemBacklog()
{
    std::ifstream file("/proc/sys/net/core/somaxconn");
    int value = 0;
    if (file >> value && value > 0) {
        return value;
    }
    return net::socket_base::max_listen_connections;
}

// Every connection is a file descriptor: keep the cap below the process's limit.
std::size_t connectionCap(std::size_t wanted)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::size_t reserve = 64; // database, log, certificate files
        const std::size_t available = limit.rlim_cur > reserve ? limit.rlim_cur - reserve : 1;
        return std::min(wanted, available);
    }
    return wanted;
}

HttpLimits withFileLimit(HttpLimits limits)
{
    limits.maxConnections = connectionCap(limits.maxConnections);
    return limits;
}

} // namespace

HttpsServer::HttpsServer(
    CashService &service, const std::string &certFile, const std::string &keyFile, const HttpLimits &limits)
    : m_certFile(certFile)
    , m_keyFile(keyFile)
    , m_state(std::make_unique<ServerState>(service, withFileLimit(limits)))
{
    try {
        m_state->setTls(makeTlsContext(certFile, keyFile));
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("the certificate or its key cannot be used: ") + e.what());
    }
    m_listener = std::make_shared<Listener>(*m_state);
}

HttpsServer::~HttpsServer()
{
    stop();
    m_state->passwordWorkers.stop();
    m_state->workers.stop();
    m_listener.reset();
}

int HttpsServer::bind(const std::string &host, int port)
{
    boost::system::error_code error;
    tcp::resolver resolver(m_state->io);
    const auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, error);
    if (error || endpoints.empty()) {
        m_bindError = "cannot resolve " + host + ": " + error.message();
        return -1;
    }
    const tcp::endpoint endpoint = *endpoints.begin();
    auto &acceptor = m_listener->acceptor;
    auto fail = [&](const std::string &what) {
        m_bindError = what + ": " + error.message();
        if (error == net::error::address_in_use) {
            m_bindError += " (is another velmora-server, or another program, serving there?)";
        }
        boost::system::error_code ignored;
        acceptor.close(ignored);
        return -1;
    };
    acceptor.open(endpoint.protocol(), error);
    if (error) {
        return fail("cannot open a socket");
    }
    // SO_REUSEADDR lets a restart bind while old connections linger in
    // TIME_WAIT, and still refuses a second listener on the same address;
    // SO_REUSEPORT, which would share the port with it, is never set.
    acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (endpoint.address().is_v6()) {
        acceptor.set_option(net::ip::v6_only(false), error);
    }
    acceptor.bind(endpoint, error);
    if (error) {
        return fail("cannot bind");
    }
    acceptor.listen(systemBacklog(), error);
    if (error) {
        return fail("cannot listen");
    }
    return acceptor.local_endpoint().port();
}

bool HttpsServer::run()
{
    if (!m_listener->acceptor.is_open()) {
        return false;
    }
    net::post(m_listener->strand, [listener = m_listener] { listener->accept(); });
    auto runLoop = [this] {
        for (;;) {
            try {
                m_state->io.run();
                return;
            } catch (const std::exception &e) {
                logLine(std::string("error in the network loop: ") + e.what());
            }
        }
    };
    m_running = true;
    std::vector<std::thread> threads;
    for (int i = 1; i < m_state->limits.ioThreads; ++i) {
        threads.emplace_back(runLoop);
    }
    runLoop();
    for (auto &thread : threads) {
        thread.join();
    }
    m_state->passwordWorkers.stop();
    m_state->workers.stop();
    return true;
}

void HttpsServer::stop()
{
    if (m_state->stopping.exchange(true)) {
        return;
    }
    net::post(m_listener->strand, [listener = m_listener] { listener->beginStop(); });
}

void HttpsServer::waitUntilReady() const
{
    while (!m_running && !m_state->stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string HttpsServer::reloadCertificate()
{
    try {
        m_state->setTls(makeTlsContext(m_certFile, m_keyFile));
        return {};
    } catch (const std::exception &e) {
        return e.what();
    }
}

} // namespace velmora
