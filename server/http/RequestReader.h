// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HttpLimits.h"
#include "api/ServiceRequest.h"

#include <boost/beast/http.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::http {

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

/// A request the HTTP front answers itself, before the service sees it.
struct Refusal
{
    int status = 400;
    const char *text = nullptr; // the Bengali "error" of the reply
    std::string reason; // for the log, in English
};

/// Sets the parser's size limits: header bytes and body bytes however framed.
void applyLimits(RequestParser &parser, const HttpLimits &limits);

/// Checks a parsed header before any body is read: field count, content and
/// transfer codings (a compressed body could unpack past every size limit),
/// the framing of the body (one "chunked" alone in HTTP/1.1, never with a
/// length), Host (exactly one in HTTP/1.1), no second Origin, Authorization
/// or Content-Length, and a target in origin or absolute form. A proxy in
/// front could read any of these differently, so each is refused.
std::optional<Refusal> checkHeader(const RequestParser &parser, const HttpLimits &limits);

/// The path part of a request target: itself in origin form ("/a?b"), the
/// part after the authority in absolute form ("https://host/a?b"); empty
/// for any other form.
std::string_view targetPath(std::string_view target);

/// Watches the raw bytes of a request for what the parser lets through or
/// waits on: a folded header line (obs-fold), and a chunk-size, chunk-end or
/// trailer line ended by a bare LF (the parser would wait for a CRLF until
/// the body deadline). Fed every byte once, in order, before the parser
/// sees it; stops at the end of the header or of the chunked body.
class FramingCheck
{
public:
    void startHeader();
    void startChunkedBody();
    void stop();
    /// Looks at the next bytes; a refusal at the first fault.
    std::optional<Refusal> scan(std::string_view bytes);

private:
    enum class State {
        Off,
        HeaderLine, // m_line bytes of it so far
        HeaderCr, // a CR ended a header line
        SizeLine, // chunk-size and extensions
        SizeCr,
        Data, // m_left bytes of chunk data to go
        DataCr, // the CRLF after a chunk's data
        DataLf,
        TrailerLine,
        TrailerCr,
    };
    State m_state = State::Off;
    std::size_t m_line = 0; // bytes of the current line before its CR
    bool m_firstLine = true; // the request line
    std::uint64_t m_size = 0; // of the chunk whose size line is read
    bool m_sizeDone = false; // past the hex digits of the size
    std::uint64_t m_left = 0;
};

/// The answer to a parse failure: 431 over the header limit, 413 over the body
/// limit, 400 for anything else unreadable.
Refusal refusalFor(const boost::beast::error_code &error, bool headerDone);

/// The request as the service sees it; the path loses its query.
/// requestHead() leaves the body out (for a check before it is read).
ServiceRequest requestHead(
    const boost::beast::http::request<boost::beast::http::string_body> &request, std::string peer);
ServiceRequest serviceRequest(boost::beast::http::request<boost::beast::http::string_body> &&request, std::string peer);

/// `text` made safe for one log line: printable ASCII stays, anything else
/// (control characters, line breaks, bytes of other scripts, backslash)
/// becomes \xNN; cut at `limit` bytes.
std::string escapedForLog(std::string_view text, std::size_t limit = 200);

/// One request read from `bytes` exactly as a connection reads it: the
/// request, or the refusal it gets, or neither when `bytes` end too early.
struct ParsedRequest
{
    std::optional<ServiceRequest> request;
    std::optional<Refusal> refusal;
    bool expectsContinue = false;
};
ParsedRequest parseRequest(std::string_view bytes, const HttpLimits &limits);

} // namespace velmora::http
