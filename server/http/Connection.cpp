// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Connection.h"

#include "ServerState.h"
#include "ServiceErrors.h"
#include "api/CashService.h"
#include "protocol/Wire.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace velmora::http {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

namespace {

constexpr std::size_t maxDrainBytes = 256 * 1024;
constexpr auto drainTime = std::chrono::seconds(2);

ServiceReply errorReply(int status, const char *text)
{
    return { status, std::make_shared<const std::string>(nlohmann::ordered_json { { "error", text } }.dump()) };
}

std::string seconds(HttpLimits::Duration d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(d).count());
    return text;
}

// The client went away or the connection was cancelled at a stop: nothing to
// answer and nothing worth a log line.
bool quietEnd(const beast::error_code &error)
{
    return error == bhttp::error::end_of_stream || error == net::error::eof || error == net::error::operation_aborted
        || error == net::error::connection_reset || error == net::ssl::error::stream_truncated;
}

// The requests that may hash a password (argon2id, tens of milliseconds and
// 64 MiB each): they wait for the few hashing slots on their own pool.
bool hashesPassword(const ServiceRequest &request)
{
    namespace Endpoint = Protocol::Endpoint;
    constexpr std::string_view prefix = Protocol::apiPrefix;
    if (request.method != "POST" || !request.path.starts_with(prefix)) {
        return false;
    }
    const std::string_view endpoint = std::string_view(request.path).substr(prefix.size());
    return endpoint == Endpoint::login || endpoint == Endpoint::changePassword || endpoint == Endpoint::users
        || endpoint == Endpoint::passwordReset;
}

} // namespace

Connection::Connection(ServerState &state, net::ip::tcp::socket socket, std::string peer)
    : m_state(state)
    , m_tls(state.tls())
    , m_stream(std::move(socket), *m_tls)
    , m_buffer(m_state.limits.maxHeaderBytes * 2)
    , m_peer(std::move(peer))
{
}

Connection::~Connection()
{
    m_state.release(this);
}

void Connection::start()
{
    m_phase = Phase::Handshake;
    // The first bytes are read before the TLS layer sees them: until they
    // come, the connection is among the first to be shed under pressure.
    auto &tcp = beast::get_lowest_layer(m_stream);
    tcp.expires_after(m_state.limits.handshake);
    tcp.async_read_some(
        m_buffer.prepare(4096), [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
            if (error) {
                self->onHandshake(error);
                return;
            }
            self->m_buffer.commit(bytes);
            self->m_state.spoke(self.get());
            self->m_stream.async_handshake(net::ssl::stream_base::server, self->m_buffer.data(),
                // Callable as either completion: this Beast's check of the
                // buffered form asks for the plain one.
                // The TLS layer took every byte read so far.
                [self](beast::error_code e, auto...) {
                    self->m_buffer.consume(self->m_buffer.size());
                    self->onHandshake(e);
                });
        });
}

void Connection::close()
{
    net::post(
        m_stream.get_executor(), [self = shared_from_this()] { beast::get_lowest_layer(self->m_stream).close(); });
}

void Connection::requestStop()
{
    net::post(m_stream.get_executor(), [self = shared_from_this()] {
        self->m_stopRequested = true;
        const bool waiting = self->m_phase == Phase::Handshake || self->m_phase == Phase::Idle
            || (self->m_phase == Phase::Header && !(self->m_parser && self->m_parser->got_some()));
        if (waiting) {
            beast::get_lowest_layer(self->m_stream).cancel();
        }
    });
}

void Connection::onHandshake(beast::error_code error)
{
    if (error) {
        if (error == beast::error::timeout) {
            note("no TLS handshake within " + seconds(m_state.limits.handshake) + "; closed");
        } else if (!quietEnd(error)) {
            note("TLS handshake failed: " + error.message());
        }
        return;
    }
    if (!m_state.established(this)) {
        return; // shed while it finished: its slot is gone
    }
    waitForRequest();
}

void Connection::waitForRequest()
{
    if (m_stopRequested || m_state.stopping) {
        return;
    }
    m_parser.emplace();
    applyLimits(*m_parser, m_state.limits);
    m_method = m_path = "-";
    if (m_firstRequest || m_buffer.size() > 0) {
        // The first request's header deadline runs from the handshake; a
        // pipelined one has begun already.
        readHeader();
        return;
    }
    m_phase = Phase::Idle;
    auto &tcp = beast::get_lowest_layer(m_stream);
    tcp.expires_after(m_state.limits.idle);
    m_stream.async_read_some(
        m_buffer.prepare(4096), beast::bind_front_handler(&Connection::onFirstBytes, shared_from_this()));
}

void Connection::onFirstBytes(beast::error_code error, std::size_t bytes)
{
    if (error) {
        return; // idle too long, closed by the client, or a stop: end without a word
    }
    m_buffer.commit(bytes);
    readHeader();
}

void Connection::readHeader()
{
    m_phase = Phase::Header;
    m_started = Clock::now();
    beast::get_lowest_layer(m_stream).expires_after(m_state.limits.header);
    m_framing.startHeader();
    m_scanned = 0;
    parseBuffered();
}

// Parses what has been read; reads more when the phase (header or body) is
// not complete. Every byte passes the framing check before the parser.
void Connection::parseBuffered()
{
    beast::error_code error;
    while (m_buffer.size() > 0) {
        const auto data = m_buffer.data();
        const std::string_view bytes(static_cast<const char *>(data.data()), data.size());
        if (auto refusal = m_framing.scan(bytes.substr(m_scanned))) {
            refuse(*refusal);
            return;
        }
        m_scanned = bytes.size();
        const std::size_t used = m_parser->put(data, error);
        m_buffer.consume(used);
        m_scanned -= used;
        if (error == bhttp::error::need_more) {
            break;
        }
        if (error || (m_phase == Phase::Header ? m_parser->is_header_done() : m_parser->is_done())) {
            phaseEnded(error);
            return;
        }
        if (used == 0) {
            break;
        }
    }
    const std::size_t room = beast::read_size(m_buffer, 64 * 1024);
    if (room == 0) {
        phaseEnded(bhttp::error::buffer_overflow);
        return;
    }
    m_stream.async_read_some(
        m_buffer.prepare(room), beast::bind_front_handler(&Connection::onBytes, shared_from_this()));
}

void Connection::onBytes(beast::error_code error, std::size_t bytes)
{
    if (error) {
        if (error == net::error::eof && m_phase == Phase::Header && !m_parser->got_some() && m_buffer.size() == 0) {
            error = bhttp::error::end_of_stream;
        }
        phaseEnded(error);
        return;
    }
    m_buffer.commit(bytes);
    parseBuffered();
}

void Connection::phaseEnded(beast::error_code error)
{
    if (m_phase == Phase::Header) {
        onHeader(error);
    } else {
        onBody(error);
    }
}

void Connection::onHeader(beast::error_code error)
{
    const bool gotSome = m_parser->got_some() || m_buffer.size() > 0;
    if (!m_parser->get().method_string().empty()) {
        m_method = std::string(m_parser->get().method_string()); // a header refused at its end
        m_path = std::string(m_parser->get().target());
    }
    if (error) {
        if (error == beast::error::timeout) {
            if (gotSome) {
                note("request header not complete within " + seconds(m_state.limits.header) + "; closed");
            } else if (m_firstRequest) {
                note("no request within " + seconds(m_state.limits.header) + " of the handshake; closed");
            }
            return;
        }
        if (quietEnd(error)) {
            if (gotSome && error != net::error::operation_aborted) {
                note("closed by the client amid a request header");
            }
            return;
        }
        refuse(refusalFor(error, false));
        return;
    }
    m_firstRequest = false;
    const auto &header = m_parser->get();
    m_method = std::string(header.method_string());
    m_path = std::string(header.target());
    if (auto refusal = checkHeader(*m_parser, m_state.limits)) {
        refuse(*refusal);
        return;
    }
    if (beast::iequals(header[bhttp::field::expect], "100-continue") && !m_parser->is_done()) {
        askBeforeBody();
        return;
    }
    readBody();
}

// A client that waits for "100 Continue" learns first whether the request
// would be refused whatever its body (no session, unknown endpoint...), so
// a body is never invited that is thrown away.
void Connection::askBeforeBody()
{
    m_phase = Phase::Handling;
    auto head = std::make_shared<ServiceRequest>(requestHead(m_parser->get(), m_peer));
    auto job = [self = shared_from_this(), head, work = net::make_work_guard(m_state.io)]() {
        std::optional<ServiceReply> refusal;
        try {
            refusal = self->m_state.service.refusalBeforeBody(*head);
        } catch (const std::exception &e) {
            logLine("error: " + escapedForLog(head->method) + " " + escapedForLog(head->path) + ": " + e.what());
            refusal = errorReply(500, texts::internal);
        }
        net::post(self->m_stream.get_executor(), [self, refusal] { self->onAsked(refusal); });
    };
    if (!m_state.workers.submit(std::move(job))) {
        note("every worker busy and the queue full; answered 503");
        m_keepAlive = false;
        sendReply(errorReply(503, texts::serverBusy));
    }
}

void Connection::onAsked(const std::optional<ServiceReply> &refusal)
{
    if (refusal) {
        // The body is never read: the connection ends after the reply.
        m_keepAlive = false;
        sendReply(*refusal);
        return;
    }
    static const std::string proceed = "HTTP/1.1 100 Continue\r\n\r\n";
    beast::get_lowest_layer(m_stream).expires_after(m_state.limits.write);
    net::async_write(m_stream, net::buffer(proceed), [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (!error) {
            self->readBody();
        }
    });
}

void Connection::readBody()
{
    if (m_parser->is_done()) {
        dispatch();
        return;
    }
    m_phase = Phase::Body;
    beast::get_lowest_layer(m_stream).expires_after(m_state.limits.body);
    if (m_parser->chunked()) {
        m_framing.startChunkedBody();
    } else {
        m_framing.stop();
    }
    m_scanned = 0;
    parseBuffered();
}

void Connection::onBody(beast::error_code error)
{
    if (error) {
        if (error == beast::error::timeout) {
            note(m_method + " " + escapedForLog(m_path) + ": body not complete within " + seconds(m_state.limits.body)
                + "; closed");
            return;
        }
        if (quietEnd(error)) {
            note(m_method + " " + escapedForLog(m_path) + ": closed by the client amid the body");
            return;
        }
        refuse(refusalFor(error, true));
        return;
    }
    dispatch();
}

void Connection::dispatch()
{
    m_phase = Phase::Handling;
    m_keepAlive = m_parser->keep_alive();
    auto request = std::make_shared<ServiceRequest>(serviceRequest(m_parser->release(), m_peer));
    m_parser.reset();
    // The I/O context keeps running while a request is on the worker pool.
    auto job = [self = shared_from_this(), request, work = net::make_work_guard(m_state.io)]() {
        ServiceReply reply;
        try {
            reply = self->m_state.service.handle(*request);
        } catch (const std::exception &e) {
            logLine("error: " + escapedForLog(request->method) + " " + escapedForLog(request->path) + ": " + e.what());
            reply = errorReply(500, texts::internal);
        }
        net::post(self->m_stream.get_executor(), [self, reply] { self->sendReply(reply); });
    };
    if (hashesPassword(*request)) {
        if (!m_state.passwordWorkers.submit(std::move(job))) {
            note("password checks all busy and their queue full; answered 503");
            sendReply(errorReply(503, texts::serverBusy));
        }
        return;
    }
    if (!m_state.workers.submit(std::move(job))) {
        note("every worker busy and the queue full; answered 503");
        sendReply(errorReply(503, texts::serverBusy));
    }
}

void Connection::refuse(const Refusal &refusal)
{
    note(refusal.reason);
    m_keepAlive = false;
    sendReply(errorReply(refusal.status, refusal.text));
}

void Connection::sendReply(const ServiceReply &reply)
{
    m_phase = Phase::Writing;
    m_response.emplace();
    auto &res = *m_response;
    res.version(11);
    res.result(static_cast<unsigned>(reply.status));
    if (reply.status != 304) {
        res.set(bhttp::field::content_type, "application/json");
    }
    res.set(bhttp::field::cache_control, "no-store");
    res.set(bhttp::field::strict_transport_security, "max-age=31536000");
    for (const auto &[name, value] : reply.headers) {
        res.set(name, value);
    }
    res.body() = { reply.body, reply.list, reply.coded };
    if (reply.status != 304) { // "not modified" has no body, and no length of one
        res.content_length(ReplyBody::size(res.body()));
    }
    if (m_method == "HEAD") {
        res.body() = {}; // the length of the reply, without it
    }
    res.keep_alive(m_keepAlive && !m_stopRequested && !m_state.stopping);
    if (res.body().list || res.body().coded) {
        std::string peer;
        if (auto victim = m_state.listReplyBegins(this, peer).lock()) {
            victim->close();
            note("list replies at their cap of " + std::to_string(m_state.limits.maxListReplies)
                + "; closed the one written longest, to " + peer + ", to make room");
        }
    }
    beast::get_lowest_layer(m_stream).expires_after(m_state.limits.write);
    bhttp::async_write(m_stream, res, beast::bind_front_handler(&Connection::onWritten, shared_from_this()));
}

void Connection::onWritten(beast::error_code error, std::size_t)
{
    const bool keepAlive = m_response->keep_alive();
    // Method, path, status and time only: never a header or a body, so never
    // a token or a password.
    char tail[64];
    std::snprintf(tail, sizeof tail, " %u %.1f ms", m_response->result_int(), elapsedMs());
    logLine(m_peer + " " + escapedForLog(m_method, 20) + " " + escapedForLog(m_path) + tail
        + (error ? " (reply not delivered: " + error.message() + ")" : std::string()));
    const bool listReply = m_response->body().list != nullptr || m_response->body().coded != nullptr;
    m_response.reset();
    if (listReply) {
        m_state.listReplyEnds(this);
    }
    if (error) {
        return;
    }
    if (!keepAlive) {
        lingeringClose();
        return;
    }
    waitForRequest();
}

// Ends a connection whose client may still be sending (a refused body): stop
// sending, then read and drop what comes for a short while, so the client
// reads our reply instead of a reset.
void Connection::lingeringClose()
{
    m_phase = Phase::Closing;
    auto &tcp = beast::get_lowest_layer(m_stream);
    beast::error_code ignored;
    tcp.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    tcp.expires_after(drainTime);
    drain();
}

void Connection::drain()
{
    beast::get_lowest_layer(m_stream).async_read_some(
        net::buffer(m_scratch), [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
            self->m_drained += bytes;
            if (!error && self->m_drained < maxDrainBytes) {
                self->drain();
            }
        });
}

void Connection::note(const std::string &what)
{
    char time[32];
    std::snprintf(time, sizeof time, " %.1f ms", elapsedMs());
    logLine(m_peer + " " + escapedForLog(m_method, 20) + " " + escapedForLog(m_path) + ": " + what
        + (m_phase == Phase::Handshake ? std::string() : std::string(time)));
}

double Connection::elapsedMs() const
{
    if (m_started == Clock::time_point {}) {
        return 0;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - m_started).count();
}

} // namespace velmora::http
