// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "JsonBody.h"

#include "ServiceErrors.h"
#include "protocol/Limits.h"

#include <set>
#include <vector>

namespace velmora::body {

namespace {

[[noreturn]] void unreadable()
{
    throw DomainError(Failure::Invalid, texts::unreadableRequest);
}

[[noreturn]] void missing()
{
    throw DomainError(Failure::Invalid, texts::missingMember);
}

} // namespace

Json parse(const std::string &text)
{
    // The member names of each object being read, innermost last.
    std::vector<std::set<std::string>> open;
    bool duplicate = false;
    // Each member added to an object costs a look through the members it
    // has (they keep their order): a body with thousands of them would cost
    // time growing with their square. No request has more than a few, so
    // the parse stops at the first member past the bound.
    struct TooManyMembers
    {
    };
    std::size_t members = 0;
    const Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json &parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            open.emplace_back();
            break;
        case Json::parse_event_t::object_end:
            if (!open.empty()) {
                open.pop_back();
            }
            break;
        case Json::parse_event_t::key:
            if (++members > maxMembers) {
                throw TooManyMembers {};
            }
            if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second) {
                duplicate = true;
            }
            break;
        default:
            break;
        }
        return true;
    };
    Json value;
    try {
        // Invalid UTF-8 inside a text is a parse error too.
        value = Json::parse(text, watch);
    } catch (const Json::exception &) {
        unreadable();
    } catch (const TooManyMembers &) {
        unreadable();
    }
    if (duplicate || !value.is_object()) {
        unreadable();
    }
    return value;
}

QString text(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) {
        missing();
    }
    const std::string &utf8 = it->get_ref<const std::string &>();
    return Protocol::textFromUtf8(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

std::string rawText(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) {
        missing();
    }
    return it->get<std::string>();
}

std::int64_t positiveInteger(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer()) {
        missing();
    }
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value == 0 || value > std::uint64_t(INT64_MAX)) {
            missing();
        }
        return std::int64_t(value);
    }
    const auto value = it->get<std::int64_t>();
    if (value <= 0) {
        missing();
    }
    return value;
}

bool boolean(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_boolean()) {
        missing();
    }
    return it->get<bool>();
}

std::int64_t integer(const Json &body, const char *key, std::int64_t least, std::int64_t most, const char *refusal)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer()) {
        throw DomainError(Failure::Invalid, refusal);
    }
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > std::uint64_t(INT64_MAX) || std::int64_t(value) > most || std::int64_t(value) < least) {
            throw DomainError(Failure::Invalid, refusal);
        }
        return std::int64_t(value);
    }
    const auto value = it->get<std::int64_t>();
    if (value < least || value > most) {
        throw DomainError(Failure::Invalid, refusal);
    }
    return value;
}

std::optional<std::int64_t> optionalId(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        return std::nullopt;
    }
    return positiveInteger(body, key);
}

} // namespace velmora::body
