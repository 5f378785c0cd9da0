// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "api/ServiceRequest.h"
#include "HttpLimits.h"

#include <boost/beast/http.hpp>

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
/// transfer codings (a compressed body could unpack past every size limit).
std::optional<Refusal> checkHeader(const RequestParser &parser, const HttpLimits &limits);

/// The answer to a parse failure: 431 over the header limit, 413 over the body
/// limit, 400 for anything else unreadable.
Refusal refusalFor(const boost::beast::error_code &error, bool headerDone);

/// The request as the service sees it; the path loses its query.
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
