// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ReplyBody.h"
#include "RequestReader.h"
#include "api/ServiceRequest.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace velmora::http {

struct ServerState;

/// One client connection: TLS handshake, then requests read one at a time
/// (kept-alive and pipelined requests are answered in order), each phase
/// under its own deadline and size limit. Requests are handled on the worker
/// pool; the connection's own work runs on its strand.
class Connection : public std::enable_shared_from_this<Connection>
{
public:
    Connection(ServerState &state, boost::asio::ip::tcp::socket socket, std::string peer);
    ~Connection();

    void start();
    /// At a stop: ends the connection at once when it waits for a request,
    /// after its reply when one is in flight.
    void requestStop();

private:
    enum class Phase { Handshake, Idle, Header, Body, Handling, Writing, Closing };
    using Clock = std::chrono::steady_clock;

    void onHandshake(boost::beast::error_code error);
    void waitForRequest();
    void onFirstBytes(boost::beast::error_code error, std::size_t bytes);
    void readHeader();
    void parseBuffered();
    void onBytes(boost::beast::error_code error, std::size_t bytes);
    void phaseEnded(boost::beast::error_code error);
    void onHeader(boost::beast::error_code error);
    void askBeforeBody();
    void onAsked(const std::optional<ServiceReply> &refusal);
    void readBody();
    void onBody(boost::beast::error_code error);
    void dispatch();
    void refuse(const Refusal &refusal);
    void sendReply(const ServiceReply &reply);
    void onWritten(boost::beast::error_code error, std::size_t bytes);
    void lingeringClose();
    void drain();
    void note(const std::string &what);
    [[nodiscard]] double elapsedMs() const;

    ServerState &m_state;
    std::shared_ptr<boost::asio::ssl::context> m_tls; // outlives the stream that uses it
    boost::beast::ssl_stream<boost::beast::tcp_stream> m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<RequestParser> m_parser;
    FramingCheck m_framing;
    std::size_t m_scanned = 0; // bytes at the front of m_buffer the framing check has seen
    std::optional<boost::beast::http::response<ReplyBody>> m_response;
    std::string m_peer;
    Phase m_phase = Phase::Handshake;
    bool m_firstRequest = true;
    bool m_keepAlive = true;
    bool m_stopRequested = false;
    Clock::time_point m_started;
    std::string m_method = "-"; // for the log line
    std::string m_path = "-";
    std::size_t m_drained = 0;
    std::array<char, 4096> m_scratch {};
};

} // namespace velmora::http
