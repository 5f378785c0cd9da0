// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "RequestReader.h"

#include "api/HeaderText.h"

#include "ServiceErrors.h"
#include "protocol/Wire.h"

#include <boost/beast/core/string.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace velmora::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

namespace {

using velmora::headertext::trimmed;

// Calls `fn` with each comma-separated token of every `field` line.
template<typename F> void forEachToken(const bhttp::fields &fields, bhttp::field field, F &&fn)
{
    // Beast keeps fields of one name side by side, so a name sent on several lines is walked in
    // order. Empty tokens reach `fn` as well: "a,,b" gives three calls and an empty value gives
    // one, so the callers decide what an empty token means.
    auto [first, last] = fields.equal_range(field);
    for (auto it = first; it != last; ++it) {
        std::string_view list(it->value().data(), it->value().size());
        while (true) {
            const auto comma = list.find(',');
            fn(trimmed(list.substr(0, comma)));
            // Without a comma, `substr(0, npos)` has already taken the whole rest, so the last
            // token is handled before the loop ends.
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
    // Must run before the first bytes are put: the parser compares a Content-Length with the body
    // limit while it finishes the header. Going over either limit comes back as an error that
    // refusalFor() turns into 431 or 413.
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
    auto bad = [](std::string reason) { return Refusal { 400, texts::unreadableRequest, std::move(reason) }; };
    // Beast packs the version as major * 10 + minor, so 11 is HTTP/1.1 and 20 is reported as
    // "2.0".
    const bool http11 = header.version() == 11;
    if (header.version() != 10 && !http11) {
        return bad(
            "HTTP version " + std::to_string(header.version() / 10) + "." + std::to_string(header.version() % 10));
    }
    const std::size_t hosts = header.count(bhttp::field::host);
    if (hosts > 1 || (http11 && hosts == 0)) {
        return bad(hosts == 0 ? "HTTP/1.1 without Host" : "more than one Host");
    }
    // requestHead() copies a single Origin and a single Authorization, so a second one would be
    // dropped without notice if it got past here.
    for (const auto field : { bhttp::field::origin, bhttp::field::authorization, bhttp::field::content_length }) {
        if (header.count(field) > 1) {
            return bad("more than one " + std::string(bhttp::to_string(field)));
        }
    }
    // Also turns away "*" and "host:443". Once this has passed, the path that requestHead() cuts
    // out begins with "/".
    if (targetPath(header.target()).empty()) {
        return bad("request target neither a path nor an absolute URI");
    }
    // Shared by both walks below: the first offending token sets it and later ones leave it alone,
    // so the log names the first.
    std::optional<Refusal> refusal;
    forEachToken(header, bhttp::field::content_encoding, [&](std::string_view coding) {
        if (!coding.empty() && !beast::iequals(coding, "identity") && !refusal) {
            refusal = Refusal { 415, texts::unsupportedEncoding, "content coding " + escapedForLog(coding, 40) };
        }
    });
    std::size_t codings = 0;
    forEachToken(header, bhttp::field::transfer_encoding, [&](std::string_view coding) {
        // Empty tokens count too, though they raise no 415: "chunked," gives 2 and an empty field
        // gives 1, and both then fail the single-chunked test below.
        ++codings;
        if (!coding.empty() && !beast::iequals(coding, "chunked") && !refusal) {
            refusal = Refusal { 415, texts::unsupportedEncoding, "transfer coding " + escapedForLog(coding, 40) };
        }
    });
    // Unknown codings leave with 415 before the framing is judged: "gzip, chunked" gets 415, while
    // "chunked, chunked" goes on to the 400 below.
    if (refusal) {
        return refusal;
    }
    // A body is framed one way only: the single "chunked" of HTTP/1.1, or a
    // length. Anything else ("chunked, chunked", two fields, chunked with a
    // length, chunked in HTTP/1.0) is where a proxy and this parser could
    // disagree on where the request ends.
    if (codings > 0) {
        // `codings` above 0 means at least one such field exists, so the iterator may be
        // dereferenced.
        const auto field = header.find(bhttp::field::transfer_encoding);
        if (codings > 1 || header.count(bhttp::field::transfer_encoding) > 1
            || !beast::iequals(trimmed(std::string_view(field->value().data(), field->value().size())), "chunked")) {
            return bad("transfer coding other than a single chunked");
        }
        if (!http11) {
            return bad("chunked body in HTTP/1.0");
        }
        if (header.count(bhttp::field::content_length) > 0) {
            return bad("chunked body with a Content-Length");
        }
    }
    return std::nullopt;
}

// The result is a view into `target` (or a literal "/"), so the caller must keep the target's
// storage alive. Query and fragment stay in it; requestHead() cuts them off.
std::string_view targetPath(std::string_view target)
{
    if (target.starts_with('/')) {
        return target;
    }
    for (const std::string_view scheme : { "https://", "http://" }) {
        if (target.size() > scheme.size() && beast::iequals(target.substr(0, scheme.size()), scheme)) {
            const std::string_view rest = target.substr(scheme.size());
            const std::size_t end = rest.find_first_of("/?#");
            if (end == 0) {
                return {}; // no authority
            }
            if (end == std::string_view::npos) {
                return "/";
            }
            if (rest[end] != '/') {
                return {}; // "http://host?query": refused rather than guessed
            }
            return rest.substr(end);
        }
    }
    return {};
}

void FramingCheck::startHeader()
{
    m_state = State::HeaderLine;
    m_line = 0;
    m_firstLine = true;
}

void FramingCheck::startChunkedBody()
{
    // `m_left` needs no reset here, because it is set from `m_size` each time a size line ends.
    m_state = State::SizeLine;
    m_size = 0;
    m_sizeDone = false;
}

void FramingCheck::stop()
{
    // In this state scan() accepts whatever it is given. A body without chunks has no lines of its
    // own to check.
    m_state = State::Off;
}

std::optional<Refusal> FramingCheck::scan(std::string_view bytes)
{
    auto bad = [](const char *reason) { return Refusal { 400, texts::unreadableRequest, reason }; };
    // The state lives in the members, so a CR at the end of one call is matched with the LF that
    // opens the next. Reaching Off ends the loop, which keeps body bytes that came along with the
    // header from being judged as header lines.
    for (std::size_t i = 0; i < bytes.size() && m_state != State::Off; ++i) {
        const char c = bytes[i];
        switch (m_state) {
        case State::Off:
            break;
        case State::HeaderLine:
        case State::TrailerLine:
            if (c == '\r') {
                m_state = m_state == State::HeaderLine ? State::HeaderCr : State::TrailerCr;
            } else if (c == '\n') {
                return bad("header line ended by a bare LF");
            } else if (m_line == 0 && !m_firstLine && (c == ' ' || c == '\t')) {
                return bad("folded header line (obs-fold)");
            } else {
                ++m_line;
            }
            break;
        case State::HeaderCr:
        case State::TrailerCr:
            if (c != '\n') {
                return bad("header line ended by a bare CR");
            }
            // `m_line` still being 0 means no byte stood before this CR, so the line is empty.
            if (m_line == 0 && !m_firstLine) {
                m_state = State::Off; // the empty line: the header (or the trailer) ends
            } else {
                m_state = m_state == State::HeaderCr ? State::HeaderLine : State::TrailerLine;
                m_line = 0;
                m_firstLine = false;
            }
            break;
        case State::SizeLine:
            if (c == '\r') {
                m_state = State::SizeCr;
            } else if (c == '\n') {
                return bad("chunk-size line ended by a bare LF");
            } else if (!m_sizeDone && std::isxdigit(static_cast<unsigned char>(c))) {
                // Past the body limit the parser refuses the chunk anyway.
                const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10;
                // For "1a;x=ff" the value goes 0, 1, 26; the ";" then sets `m_sizeDone`, so the
                // "ff" of the extension is not added. Holding the value at 2^40 keeps the next
                // multiplication by 16 far inside 64 bits, however many digits come.
                m_size = std::min<std::uint64_t>(m_size * 16 + std::uint64_t(digit), std::uint64_t(1) << 40);
            } else {
                m_sizeDone = true;
            }
            break;
        case State::SizeCr:
            if (c != '\n') {
                return bad("chunk-size line ended by a bare CR");
            }
            if (m_size == 0) {
                m_state = State::TrailerLine; // the last chunk: trailer fields, then an empty line
                m_line = 0;
                // Lets a CRLF straight after the "0" line end the trailer, and has a first trailer
                // line that begins with a blank refused as folded.
                m_firstLine = false;
            } else {
                m_state = State::Data;
                m_left = m_size;
            }
            break;
        case State::Data: {
            // Skips chunk data in one step. With 10 bytes to go and 4 at hand, `take` is 4,
            // `m_left` drops to 6 and the state stays Data for the next call. `take` is at least
            // 1, as Data is entered only with a size above 0; `i` stops on the last byte taken
            // because the loop adds one more.
            const std::uint64_t take = std::min<std::uint64_t>(m_left, bytes.size() - i);
            m_left -= take;
            i += take - 1;
            if (m_left == 0) {
                m_state = State::DataCr;
            }
            break;
        }
        case State::DataCr:
        case State::DataLf:
            if (c != (m_state == State::DataCr ? '\r' : '\n')) {
                return bad("chunk data not followed by CRLF");
            }
            if (m_state == State::DataCr) {
                m_state = State::DataLf;
            } else {
                m_state = State::SizeLine;
                m_size = 0;
                m_sizeDone = false;
            }
            break;
        }
    }
    return std::nullopt;
}

Refusal refusalFor(const beast::error_code &error, bool headerDone)
{
    // A full read buffer means an oversized header only while the header is still being read;
    // afterwards it falls through to 400. "need_more" must be handled before this call, or a
    // merely incomplete request would be answered with 400.
    if (error == bhttp::error::header_limit || (error == bhttp::error::buffer_overflow && !headerDone)) {
        return { 431, texts::headerTooLarge, "header over the size limit" };
    }
    if (error == bhttp::error::body_limit) {
        return { 413, texts::tooLarge, "body over the size limit" };
    }
    return { 400, texts::unreadableRequest, "unreadable request: " + error.message() };
}

ServiceRequest requestHead(const bhttp::request<bhttp::string_body> &request, std::string peer)
{
    ServiceRequest out;
    out.method = std::string(request.method_string());
    std::string_view target = targetPath(request.target());
    // The fragment goes first, so a "?" inside it starts no query: "/a#x?y" gives the path "/a"
    // alone, while "/a?b=1#c" gives "/a" and "b=1".
    target = target.substr(0, target.find('#'));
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
    // Each may come in several fields: their values are one list.
    const auto joined = [&request](const auto &name) {
        std::string value;
        const auto [first, last] = request.equal_range(name);
        for (auto field = first; field != last; ++field) {
            // The separator depends on what has been gathered so far: "gzip" and "br" become
            // "gzip, br", and an empty first value adds no leading comma.
            value += value.empty() ? "" : ", ";
            value += std::string_view(field->value());
        }
        return value;
    };
    out.acceptEncoding = joined(bhttp::field::accept_encoding);
    out.ifNoneMatch = joined(bhttp::field::if_none_match);
    out.changesSince = joined(std::string_view(Protocol::Header::changesSince));
    out.peer = std::move(peer);
    return out;
}

ServiceRequest serviceRequest(bhttp::request<bhttp::string_body> &&request, std::string peer)
{
    // The head is copied out while `request` is still whole; only then is the body moved, so its
    // text is not copied.
    ServiceRequest out = requestHead(request, std::move(peer));
    out.body = std::move(request.body());
    return out;
}

std::string escapedForLog(std::string_view text, std::size_t limit)
{
    std::string out;
    out.reserve(std::min(text.size(), limit));
    // `limit` counts bytes of input; escaped output can be four times as long, plus the dots.
    // Unsigned bytes keep "%02x" at two digits, which is what `hex` has room for.
    for (unsigned char c : text.substr(0, limit)) {
        // A space is escaped too ("a b" becomes "a\x20b"), so the result stays one word in the
        // line. Escaping the backslash keeps a typed "\x0a" apart from a real line feed.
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
    FramingCheck framing;
    framing.startHeader();
    std::size_t scanned = 0; // bytes of `bytes` the framing check has seen
    beast::error_code error;
    // Feeds the parser as a connection does: every byte passes the framing
    // check first.
    auto feed = [&](bool headerPhase) -> bool {
        // Only the bytes not yet seen are scanned, whereas the parser gets everything it has not
        // consumed.
        if (auto refusal = framing.scan(bytes.substr(scanned))) {
            out.refusal = refusal;
            return false;
        }
        scanned = bytes.size();
        const std::size_t used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
        // Not a refusal: the caller returns with neither a request nor a refusal set.
        if (error == bhttp::error::need_more) {
            return false;
        }
        if (error) {
            out.refusal = refusalFor(error, !headerPhase);
            return false;
        }
        bytes.remove_prefix(used);
        // Keeps `scanned` relative to the new start of `bytes`: with 100 bytes, all scanned, and
        // 60 used, 40 remain and `scanned` is 40.
        scanned -= used;
        return true;
    };
    while (!bytes.empty() && !parser.is_header_done()) {
        if (!feed(true)) {
            return out;
        }
    }
    if (!parser.is_header_done()) {
        return out;
    }
    // The assignment is meant: it stores the refusal and tests whether there is one, before any
    // body byte is parsed.
    if ((out.refusal = checkHeader(parser, limits))) {
        return out;
    }
    // Set ahead of the body loop, so it is reported even when the body is incomplete. A missing
    // field reads as empty and gives false.
    out.expectsContinue = beast::iequals(parser.get()[bhttp::field::expect], "100-continue");
    if (parser.chunked()) {
        framing.startChunkedBody();
    } else {
        framing.stop();
    }
    // The header scan stopped at the empty line, yet `feed` counted all the bytes as scanned.
    // Starting from 0 again puts the body bytes already at hand through the chunk checks.
    scanned = 0;
    // A request without a body is done already and skips this loop. Bytes left after the end of
    // the request are ignored.
    while (!parser.is_done()) {
        if (bytes.empty() || !feed(false)) {
            return out;
        }
    }
    out.request = serviceRequest(parser.release(), "fuzz");
    return out;
}

} // namespace velmora::http
