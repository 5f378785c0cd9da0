// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ServiceRequest.h"

#include <string_view>

namespace velmora::listreply {

enum class Coding { identity, zstd, gzip };

/// The coding `acceptEncoding` (an "Accept-Encoding" value) prefers among
/// zstd and gzip, q-values honoured; identity when it allows neither. On
/// equal q-values zstd wins: smaller and much quicker to decode.
Coding preferred(std::string_view acceptEncoding);

/// Whether `ifNoneMatch` (an "If-None-Match" value) names `version` in any
/// coding, or is "*". Compared weakly, as that header is.
bool matches(std::string_view ifNoneMatch, std::string_view version);

/// The reply to a GET of the list: as before when the request has neither
/// header; otherwise with its entity tag, compressed when the request allows
/// it, and 304 without a body when the request names the current version.
ServiceReply reply(std::shared_ptr<const JsonList> list, const ServiceRequest &request);

} // namespace velmora::listreply
