// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HttpsServer.h"

#include "Connection.h"
#include "ServerState.h"
#include "TlsContext.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace velmora {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace http;

/// The listening socket and what runs on its strand: accepting, refusing
/// connections over the caps, and the stop.
struct HttpsServer::Listener : std::enable_shared_from_this<Listener>
{
    // The strand must be declared before the acceptor and the timer, since both are built on it.
    // Their handlers then run one at a time, which is why the counters below need no lock.
    explicit Listener(ServerState &state)
        : state(state)
        , strand(net::make_strand(state.io))
        , acceptor(strand)
        , timer(strand)
    {
    }

    void accept()
    {
        // The handler runs on the listener's strand, while the new socket gets a strand of its
        // own, so one connection's work never waits for another's. Holding self keeps the listener
        // alive until the handler has run.
        acceptor.async_accept(net::make_strand(state.io),
            [self = shared_from_this()](
                boost::system::error_code error, tcp::socket socket) { self->onAccept(error, std::move(socket)); });
    }

    void onAccept(boost::system::error_code error, tcp::socket socket)
    {
        // An accept that completed just before the stop can still arrive here without an error;
        // the check for a closed acceptor catches it, and the socket closes as it goes out of
        // scope.
        if (error == net::error::operation_aborted || !acceptor.is_open()) {
            return;
        }
        if (error) {
            // Out of file descriptors, most likely: wait a moment rather than spin.
            logLine("cannot accept a connection: " + error.message());
            // The next accept starts from the timer alone. When beginStop() cancels the wait, the
            // handler gets an error and the chain of accepts ends.
            timer.expires_after(std::chrono::milliseconds(100));
            timer.async_wait([self = shared_from_this()](boost::system::error_code e) {
                if (!e) {
                    self->accept();
                }
            });
            return;
        }
        boost::system::error_code ignored;
        // A client that has already gone leaves an error here and the unspecified address; it is
        // still passed to admit() under that address.
        auto address = socket.remote_endpoint(ignored).address();
        // A dual-stack socket reports IPv4 clients in mapped IPv6 form. Unwrapping it gives a
        // client the same peer text, and so the same count per address, whichever way the server
        // listens.
        if (address.is_v6() && address.to_v6().is_v4_mapped()) {
            address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
        }
        std::string peer = address.to_string();
        const char *why = nullptr;
        socket.set_option(tcp::no_delay(true), ignored);
        auto connection = std::make_shared<Connection>(state, std::move(socket), peer);
        std::vector<std::weak_ptr<Connection>> shed;
        // A refusal has to set why, because noteRefusal() appends it to a string and a null
        // pointer would be undefined behaviour there.
        if (!state.admit(connection.get(), connection, peer, why, shed)) {
            connection->close();
            noteRefusal(peer, why);
        } else {
            connection->start();
        }
        // The handles are weak, so a connection that ended in the meantime is simply passed over.
        for (const auto &handle : shed) {
            if (auto victim = handle.lock()) {
                victim->close();
            }
        }
        noteShed(shed.size());
        // Started only after this connection is dealt with, so one accept is pending at a time.
        accept();
    }

    // Connections closed in their handshake to make room, counted into one
    // line at most once a second.
    void noteShed(std::size_t count)
    {
        if (count == 0) {
            return;
        }
        shedCount += count;
        const auto now = std::chrono::steady_clock::now();
        // Sheds within the second only add to the count. If one is logged and three more follow at
        // once, the next shed after the second has passed logs 4.
        if (now - lastShedNote >= std::chrono::seconds(1)) {
            logLine("connection budget spent: closed " + std::to_string(shedCount)
                + " connections still in the TLS handshake to make room (oldest first)");
            shedCount = 0;
            lastShedNote = now;
        }
    }

    // A flood must not flood the log too: the first refusal is logged at
    // once, later ones as a count at most once a second.
    void noteRefusal(const std::string &peer, const char *why)
    {
        ++refused;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastRefusalNote >= std::chrono::seconds(1)) {
            // The count includes the present refusal: a lone one has no suffix, while 40 silent
            // ones and then this one give "41 refused since the last note". Peer and reason are
            // those of the latest refusal only.
            logLine(peer + ": connection refused, " + why
                + (refused > 1 ? " (" + std::to_string(refused) + " refused since the last note)" : std::string()));
            refused = 0;
            lastRefusalNote = now;
        }
    }

    void beginStop()
    {
        boost::system::error_code ignored;
        // Closed before the connections are listed: onAccept() shares this strand, so no
        // connection can be admitted after the list is taken and miss its requestStop().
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
            // Makes io.run() return in every I/O thread without waiting for the handlers still
            // pending.
            state.io.stop();
            return;
        }
        timer.expires_after(std::chrono::milliseconds(50));
        // The error code is ignored on purpose: whether the wait expired or was cancelled, the
        // count and the deadline are checked again.
        timer.async_wait([self = shared_from_this()](boost::system::error_code) { self->watchStop(); });
    }

    ServerState &state;
    net::strand<net::io_context::executor_type> strand;
    tcp::acceptor acceptor;
    net::steady_timer timer;
    std::size_t refused = 0;
    std::chrono::steady_clock::time_point lastRefusalNote {};
    std::size_t shedCount = 0;
    std::chrono::steady_clock::time_point lastShedNote {};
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
    // With a soft limit of 1024, a wanted 4096 becomes 960. A limit of 64 or less gives 1, as the
    // unsigned subtraction would otherwise wrap round to a huge cap.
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
    // Needs a shared_ptr from the start, since accept() calls shared_from_this().
    m_listener = std::make_shared<Listener>(*m_state);
}

HttpsServer::~HttpsServer()
{
    stop();
    // After a completed run() the pools have been stopped once already, so their stop() must bear
    // a second call.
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
    // Only the first address is bound, even when the host name resolves to several.
    const tcp::endpoint endpoint = *endpoints.begin();
    auto &acceptor = m_listener->acceptor;
    // Reads error by reference, so it must be called before another operation overwrites it; the
    // close reports into a variable of its own for the same reason. With the acceptor closed,
    // run() returns false.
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
        // Has to be set before the bind. It lets one IPv6 socket take IPv4 clients too.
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
    // Asked of the socket, because with port 0 the system has chosen the number.
    return acceptor.local_endpoint().port();
}

bool HttpsServer::run()
{
    if (!m_listener->acceptor.is_open()) {
        return false;
    }
    // Posted so that it runs on the strand, and before the loop starts, so that io.run() finds
    // work and does not return at once.
    net::post(m_listener->strand, [listener = m_listener] { listener->accept(); });
    auto runLoop = [this] {
        for (;;) {
            try {
                // An exception thrown by a handler leaves io.run(), which may be entered again
                // without a restart; a normal return ends the thread's loop.
                m_state->io.run();
                return;
            } catch (const std::exception &e) {
                logLine(std::string("error in the network loop: ") + e.what());
            }
        }
    };
    m_running = true;
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread serves as well: ioThreads = 2 starts one extra
    // thread.
    for (int i = 1; i < m_state->limits.ioThreads; ++i) {
        threads.emplace_back(runLoop);
    }
    runLoop();
    for (auto &thread : threads) {
        thread.join();
    }
    // Only after the I/O threads have joined, so requests in flight during the grace time still
    // find their workers.
    m_state->passwordWorkers.stop();
    m_state->workers.stop();
    return true;
}

void HttpsServer::stop()
{
    // Only the first call goes on. The rest is posted because the acceptor and timer belong to the
    // strand; a stop before run() stays queued and takes effect once the loop starts.
    if (m_state->stopping.exchange(true)) {
        return;
    }
    net::post(m_listener->strand, [listener = m_listener] { listener->beginStop(); });
}

void HttpsServer::waitUntilReady() const
{
    // A stop also ends the wait, so returning does not prove that the server is serving. When
    // run() returns false for want of a bound socket, m_running stays unset.
    while (!m_running && !m_state->stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string HttpsServer::reloadCertificate()
{
    try {
        // A failure throws before setTls() is reached, which leaves the old context in place. An
        // empty string means success.
        m_state->setTls(makeTlsContext(m_certFile, m_keyFile));
        return {};
    } catch (const std::exception &e) {
        return e.what();
    }
}

} // namespace velmora
