// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ServiceRequest.h"
#include "book/EntryList.h"

#include <cstdint>
#include <optional>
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
/// header; otherwise with its entity tag and generation, compressed when the
/// request allows it, and 304 without a body when the request names the
/// current version.
ServiceReply reply(std::shared_ptr<const JsonList> list, const ServiceRequest &request);

/// The generation of the list the client holds, when the request may be
/// answered with the changes since: it names one version that `entries` made
/// and that is not `current`, and a "Velmora-Changes-Since" of exactly that
/// version's generation (a decimal count). None for anything else, which
/// gets the reply above.
std::optional<std::int64_t> heldGeneration(
    const ServiceRequest &request, const JsonList &current, const EntryList &entries);

/// The reply carrying `changes` (answered) as a delta: the changed records and
/// the deleted ids in a JSON object, with the entity tag and generation of
/// the list they bring the client to.
ServiceReply deltaReply(const EntryList::Changes &changes, const ServiceRequest &request);

} // namespace velmora::listreply
