// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

using Json = nlohmann::ordered_json;

/// Reading request bodies: every failure is thrown as DomainError Invalid.
namespace body {

/// More members, in all its objects together, than any request body has.
inline constexpr std::size_t maxMembers = 64;

/// A JSON object; refused when unreadable, not an object, not UTF-8, when
/// any object in it names one member twice (which of the two would count is
/// the reader's guess, so neither is taken), or when it has more than
/// maxMembers members (refused as soon as the parse meets the one too many).
Json parse(const std::string &text);

/// The text member `key`, exactly as sent.
QString text(const Json &body, const char *key);
/// The text member `key` as its UTF-8 bytes (for passwords).
std::string rawText(const Json &body, const char *key);
/// An integer from 1 to INT64_MAX.
std::int64_t positiveInteger(const Json &body, const char *key);
bool boolean(const Json &body, const char *key);
/// An integer from `least` to `most`; refused with `refusal` when not an integer or out of the range.
std::int64_t integer(const Json &body, const char *key, std::int64_t least, std::int64_t most, const char *refusal);
/// A positive integer, or nothing when the member is absent or null.
std::optional<std::int64_t> optionalId(const Json &body, const char *key);

} // namespace body
} // namespace velmora
