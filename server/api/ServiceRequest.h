// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "book/JsonList.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

/// One request as the service sees it, free of the HTTP library.
struct ServiceRequest
{
    std::string method; // "GET", "POST", ...
    std::string path; // e.g. "/velmora/api/entries"
    std::string origin; // the "Origin" header, empty when absent
    std::string authorization; // the "Authorization" header, empty when absent
    std::string body;
    std::string peer; // the client's address as text, e.g. "127.0.0.1" or "::1"
    // Last, so that a request written member by member in order needs none.
    std::string query; // what followed the "?" of the target, as sent (still percent-encoded)
    std::string acceptEncoding; // the "Accept-Encoding" fields joined by ", "; empty when absent
    std::string ifNoneMatch; // the "If-None-Match" fields joined by ", "; empty when absent
    std::string changesSince; // the "Velmora-Changes-Since" fields joined by ", "; empty when absent
};

/// The answer: a status and a JSON body, either one text or a shared list,
/// or that list compressed (then `headers` names the coding).
struct ServiceReply
{
    int status = 200;
    std::shared_ptr<const std::string> body;
    std::shared_ptr<const JsonList> list;
    std::shared_ptr<const CodedList> coded;
    std::vector<std::pair<std::string, std::string>> headers; // besides the ones every reply has
};

} // namespace velmora
