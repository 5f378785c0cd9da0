#include "HttpsServer.h"

#include "ServiceErrors.h"
#include "api/CashService.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;
thread_local Clock::time_point t_requestStart;

constexpr const char *jsonType = "application/json";

void setJson(httplib::Response &res, int status, const char *text)
{
    res.status = status;
    res.set_content(nlohmann::ordered_json { { "error", text } }.dump(), jsonType);
}

// Request paths come from outside: keep one log line one line.
std::string printable(const std::string &path)
{
    std::string out;
    for (unsigned char c : path.substr(0, 200)) {
        out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    }
    return out;
}

// Streams "[" + items joined by "," + "]" through one small buffer per
// thread: a large list is never copied into one fresh allocation (whose page
// faults alone cost more than the copy).
void sendList(httplib::Response &res, std::shared_ptr<const JsonList> list)
{
    struct Cursor
    {
        size_t offset = 0; // bytes sent so far
        size_t piece = 0; // "[", item 0, ",", item 1, ..., "]"
        size_t within = 0; // bytes of that piece sent
    };
    auto cursor = std::make_shared<Cursor>();
    const size_t n = list->items.size();
    const size_t pieces = n == 0 ? 2 : 2 * n + 1;
    res.set_content_provider(
        list->size, jsonType, [list, cursor, pieces](size_t offset, size_t length, httplib::DataSink &sink) {
            if (offset != cursor->offset) {
                return false; // only sent from start to end
            }
            thread_local std::string buffer;
            buffer.clear();
            const size_t limit = std::min<size_t>(length, 256 * 1024);
            while (buffer.size() < limit && cursor->piece < pieces) {
                std::string_view text;
                if (cursor->piece == 0) {
                    text = "[";
                } else if (cursor->piece == pieces - 1) {
                    text = "]";
                } else if (cursor->piece % 2 == 1) {
                    text = *list->items[(cursor->piece - 1) / 2];
                } else {
                    text = ",";
                }
                const size_t take = std::min(text.size() - cursor->within, limit - buffer.size());
                buffer.append(text.substr(cursor->within, take));
                cursor->within += take;
                if (cursor->within == text.size()) {
                    ++cursor->piece;
                    cursor->within = 0;
                }
            }
            cursor->offset += buffer.size();
            return sink.write(buffer.data(), buffer.size());
        });
}

} // namespace

HttpsServer::HttpsServer(CashService &service, const std::string &certFile, const std::string &keyFile)
    : m_service(service)
    , m_server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()))
{
    if (!m_server->is_valid()) {
        throw std::runtime_error("the certificate or its key cannot be used: " + certFile + ", " + keyFile);
    }
    auto &s = *m_server;
    s.set_payload_max_length(maxBodySize);
    s.set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes: without this, Nagle's
    // algorithm and the client's delayed ACK add 40 ms to every reply.
    s.set_tcp_nodelay(true);
    s.set_read_timeout(30, 0);
    s.set_write_timeout(30, 0);

    s.set_pre_routing_handler([](const httplib::Request &, httplib::Response &) {
        t_requestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });

    auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        ServiceRequest request { req.method, req.path, req.get_header_value("Origin"),
            req.get_header_value("Authorization"), req.body, req.remote_addr };
        try {
            const ServiceReply reply = m_service.handle(request);
            res.status = reply.status;
            if (reply.list) {
                sendList(res, reply.list);
            } else {
                auto body = reply.body;
                res.set_content_provider(
                    body->size(), jsonType, [body](size_t offset, size_t length, httplib::DataSink &sink) {
                        return sink.write(body->data() + offset, length);
                    });
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "error: %s %s: %s\n", req.method.c_str(), printable(req.path).c_str(), e.what());
            setJson(res, 500, texts::internal);
        }
        res.set_header("Cache-Control", "no-store");
    };
    s.Get(".*", handler);
    s.Post(".*", handler);
    s.Put(".*", handler);
    s.Patch(".*", handler);
    s.Delete(".*", handler);
    s.Options(".*", handler);

    // Replies the HTTP library makes itself (body too large, unreadable
    // request, ...) carry a JSON error too; replies with a body are ours.
    s.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
        if (!res.body.empty() || res.content_length_ > 0) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        switch (res.status) {
        case 413:
            setJson(res, 413, texts::tooLarge);
            break;
        case 404:
            setJson(res, 404, texts::unknownEndpoint);
            break;
        case 500:
            setJson(res, 500, texts::internal);
            break;
        default:
            setJson(res, res.status, texts::unreadableRequest);
        }
        return httplib::Server::HandlerResponse::Handled;
    }));

    // Method, path, status and time only: never a header or a body, so never
    // a token or a password.
    s.set_logger([](const httplib::Request &req, const httplib::Response &res) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t_requestStart).count();
        char line[400];
        std::snprintf(line, sizeof line, "%s %s %d %.1f ms\n", printable(req.method).c_str(),
            printable(req.path).c_str(), res.status, ms);
        std::fputs(line, stderr);
    });
}

HttpsServer::~HttpsServer()
{
    stop();
}

int HttpsServer::bind(const std::string &host, int port)
{
    if (port == 0) {
        return m_server->bind_to_any_port(host.c_str());
    }
    return m_server->bind_to_port(host.c_str(), port) ? port : -1;
}

bool HttpsServer::run()
{
    return m_server->listen_after_bind();
}

void HttpsServer::stop()
{
    if (m_server->is_running()) {
        m_server->stop();
    }
}

void HttpsServer::waitUntilReady() const
{
    while (!m_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace velmora
