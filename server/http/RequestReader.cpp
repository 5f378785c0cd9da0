// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "RequestReader.h"

#include "ServiceErrors.h"

#include <boost/beast/core/string.hpp>

#include <cstdio>

namespace velmora::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Calls `fn` with each comma-separated token of every `field` line.
template<typename F> void forEachToken(const bhttp::fields &fields, bhttp::field field, F &&fn)
{
    auto [first, last] = fields.equal_range(field);
    for (auto it = first; it != last; ++it) {
        std::string_view list(it->value().data(), it->value().size());
        while (true) {
            const auto comma = list.find(',');
            fn(trimmed(list.substr(0, comma)));
            if (comma == std::string_view::npos) {
                break;
            }
            list.remove_prefix(comma + 1);
        }
    }
}

} // namespace

void applyLimits(RequestParser &parser, const HttpLimits &limits)
{
    parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
    parser.body_limit(limits.maxBodyBytes);
}

std::optional<Refusal> checkHeader(const RequestParser &parser, const HttpLimits &limits)
{
    const auto &header = parser.get();
    std::size_t count = 0;
    for (auto it = header.begin(); it != header.end(); ++it) {
        ++count;
    }
    if (count > limits.maxHeaderFields) {
        return Refusal { 431, texts::headerTooLarge,
            "more than " + std::to_string(limits.maxHeaderFields) + " header fields" };
    }
    std::optional<Refusal> refusal;
    forEachToken(header, bhttp::field::content_encoding, [&](std::string_view coding) {
        if (!coding.empty() && !beast::iequals(coding, "identity") && !refusal) {
            refusal = Refusal { 415, texts::unsupportedEncoding, "content coding " + escapedForLog(coding, 40) };
        }
    });
    forEachToken(header, bhttp::field::transfer_encoding, [&](std::string_view coding) {
        if (!coding.empty() && !beast::iequals(coding, "chunked") && !refusal) {
            refusal = Refusal { 415, texts::unsupportedEncoding, "transfer coding " + escapedForLog(coding, 40) };
        }
    });
    return refusal;
}

Refusal refusalFor(const beast::error_code &error, bool headerDone)
{
    if (error == bhttp::error::header_limit || (error == bhttp::error::buffer_overflow && !headerDone)) {
        return { 431, texts::headerTooLarge, "header over the size limit" };
    }
    if (error == bhttp::error::body_limit) {
        return { 413, texts::tooLarge, "body over the size limit" };
    }
    return { 400, texts::unreadableRequest, "unreadable request: " + error.message() };
}

ServiceRequest serviceRequest(bhttp::request<bhttp::string_body> &&request, std::string peer)
{
    ServiceRequest out;
    out.method = std::string(request.method_string());
    std::string_view target = request.target();
    const std::size_t question = target.find('?');
    out.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) {
        out.query = std::string(target.substr(question + 1));
    }
    if (auto it = request.find(bhttp::field::origin); it != request.end()) {
        out.origin = std::string(it->value());
    }
    if (auto it = request.find(bhttp::field::authorization); it != request.end()) {
        out.authorization = std::string(it->value());
    }
    out.body = std::move(request.body());
    out.peer = std::move(peer);
    return out;
}

std::string escapedForLog(std::string_view text, std::size_t limit)
{
    std::string out;
    out.reserve(std::min(text.size(), limit));
    for (unsigned char c : text.substr(0, limit)) {
        if (c < 0x21 || c > 0x7e || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    if (text.size() > limit) {
        out += "...";
    }
    return out;
}

ParsedRequest parseRequest(std::string_view bytes, const HttpLimits &limits)
{
    ParsedRequest out;
    RequestParser parser;
    applyLimits(parser, limits);
    beast::error_code error;
    while (!bytes.empty() && !parser.is_header_done()) {
        const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
        if (error == bhttp::error::need_more) {
            return out;
        }
        if (error) {
            out.refusal = refusalFor(error, false);
            return out;
        }
        bytes.remove_prefix(used);
    }
    if (!parser.is_header_done()) {
        return out;
    }
    if ((out.refusal = checkHeader(parser, limits))) {
        return out;
    }
    out.expectsContinue = beast::iequals(parser.get()[bhttp::field::expect], "100-continue");
    while (!parser.is_done()) {
        if (bytes.empty()) {
            return out;
        }
        const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
        if (error == bhttp::error::need_more) {
            return out;
        }
        if (error) {
            out.refusal = refusalFor(error, true);
            return out;
        }
        bytes.remove_prefix(used);
    }
    out.request = serviceRequest(parser.release(), "fuzz");
    return out;
}

} // namespace velmora::http
