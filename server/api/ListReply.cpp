// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ListReply.h"

#include "HeaderText.h"
#include "book/ListCoding.h"
#include "protocol/Generation.h"
#include "protocol/Wire.h"

#include <charconv>
#include <optional>

namespace velmora::listreply {

namespace {

// Answers a GET of the list, whole or as a delta, from the request's coding and conditional
// headers. Header values are cut at commas by forEachElement(), from which preferred() picks a
// coding and matches() tests entity tags. reply() yields a 304, a kept compressed copy or the
// plain list, while heldGeneration() decides whether the client's tag and stated generation agree
// on a base and deltaReply() writes the changes. Tags are spelled as the version plus tagSuffix(),
// and matches() and heldGeneration() take that suffix apart again, so the spelling has to change
// in all these places together.
bool equalNoCase(std::string_view a, std::string_view b)
{
    // Equal lengths are what lets the loop index both views with one counter.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z, independent of the locale; other bytes must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

using headertext::trimmed;

// Calls `each` with every element of a comma-separated list, trimmed.
template<class F>
void forEachElement(std::string_view list, F each)
{
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Without a comma, `comma` is npos and substr() takes the whole rest, so the last element
        // needs no special case.
        const std::string_view element = trimmed(list.substr(0, comma));
        // Empty elements are skipped: "gzip, ,zstd" calls `each` twice.
        if (!element.empty()) {
            each(element);
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
}

// A q-value in thousandths ("1", "0.5", "0.125"); none when malformed.
std::optional<int> qValue(std::string_view text)
{
    // Five characters are a digit, a point and three decimals, so `scale` is still 1 at the last
    // decimal that can come.
    if (text.empty() || (text[0] != '0' && text[0] != '1') || text.size() > 5) {
        return std::nullopt;
    }
    int value = (text[0] - '0') * 1000;
    if (text.size() > 1) {
        if (text[1] != '.') {
            return std::nullopt;
        }
        int scale = 100;
        for (char c : text.substr(2)) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            // "0.25" adds 2 * 100 and then 5 * 10, giving 250.
            value += (c - '0') * scale;
            scale /= 10;
        }
    }
    // The first digit may be 1 with decimals after it: "1.000" stays at 1000 and passes, "1.5"
    // comes to 1500 and is refused.
    return value <= 1000 ? std::optional<int>(value) : std::nullopt;
}

// Keeps the tags of differently coded bodies apart: version abc is tagged "abc" when plain and
// "abc-gzip" under gzip.
const char *tagSuffix(Coding coding)
{
    switch (coding) {
    case Coding::zstd:
        return "-zstd";
    case Coding::gzip:
        return "-gzip";
    case Coding::identity:
        break;
    }
    return "";
}

// A delta smaller than this goes plain: compressing it would save less than
// a packet and cost a compression on every such request (unlike the list,
// whose compressed pages are kept).
constexpr std::size_t plainDeltaBytes = 1024;

} // namespace

Coding preferred(std::string_view acceptEncoding)
{
    // -1: not named. A malformed q-value makes the element count as absent.
    int zstd = -1;
    int gzip = -1;
    int any = -1;
    forEachElement(acceptEncoding, [&](std::string_view element) {
        const std::size_t semicolon = element.find(';');
        const std::string_view name = trimmed(element.substr(0, semicolon));
        // An element without a q parameter counts in full, as 1000 thousandths.
        int q = 1000;
        if (semicolon != std::string_view::npos) {
            std::string_view params = element.substr(semicolon + 1);
            while (!params.empty()) {
                const std::size_t next = params.find(';');
                const std::string_view param = trimmed(params.substr(0, next));
                if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
                    const auto value = qValue(trimmed(param.substr(2)));
                    if (!value) {
                        // Leaves only the lambda, so this one element is dropped and the walk goes
                        // on with the next.
                        return;
                    }
                    q = *value;
                }
                params = next == std::string_view::npos ? std::string_view() : params.substr(next + 1);
            }
        }
        if (equalNoCase(name, "zstd")) {
            // A coding named twice keeps the q-value of its last well-formed element.
            zstd = q;
        } else if (equalNoCase(name, "gzip") || equalNoCase(name, "x-gzip")) {
            gzip = q;
        } else if (name == "*") {
            any = q;
        }
    });
    // "*" stands for every coding not named.
    if (zstd < 0) {
        zstd = any;
    }
    if (gzip < 0) {
        gzip = any;
    }
    // A q of 0 forbids a coding and -1 means it was never offered, so both fail the test for above
    // zero. "gzip;q=0.5, *;q=0.8" leaves gzip at 500 and gives zstd 800, so zstd is taken;
    // "zstd;q=0, gzip" falls through to gzip.
    if (zstd > 0 && zstd >= gzip) {
        return Coding::zstd;
    }
    if (gzip > 0) {
        return Coding::gzip;
    }
    return Coding::identity;
}

bool matches(std::string_view ifNoneMatch, std::string_view version)
{
    bool found = false;
    forEachElement(ifNoneMatch, [&](std::string_view tag) {
        if (tag == "*") {
            found = true;
            return;
        }
        // The weak mark is dropped before comparing, so W/"abc" and "abc" name the same version.
        if (tag.substr(0, 2) == "W/") {
            tag.remove_prefix(2);
        }
        if (tag.size() < 2 || tag.front() != '"' || tag.back() != '"') {
            return;
        }
        tag = tag.substr(1, tag.size() - 2);
        // The same version in any coding: the client keeps the list decoded.
        for (const Coding coding : { Coding::identity, Coding::zstd, Coding::gzip }) {
            const std::string_view suffix = tagSuffix(coding);
            // The sizes are compared first, which keeps both substr() calls within the tag and
            // rules out trailing text. For version abc, the tag abc-gzip has 3 + 5 characters and
            // matches with the gzip suffix.
            if (tag.size() == version.size() + suffix.size() && tag.substr(0, version.size()) == version
                && tag.substr(version.size()) == suffix) {
                found = true;
            }
        }
    });
    return found;
}

ServiceReply reply(std::shared_ptr<const JsonList> list, const ServiceRequest &request)
{
    // Without either header, or without a kept version, the reply is as it always was.
    if ((request.acceptEncoding.empty() && request.ifNoneMatch.empty()) || list->version.empty()) {
        return ServiceReply { 200, nullptr, std::move(list) };
    }
    const Coding coding = preferred(request.acceptEncoding);
    ServiceReply out;
    // The headers are set before the 304 is decided, so that reply carries the tag, Vary and the
    // generation too.
    out.headers.emplace_back("ETag", "\"" + list->version + tagSuffix(coding) + "\"");
    out.headers.emplace_back("Vary", "Accept-Encoding");
    out.headers.emplace_back(Protocol::Header::generation, std::to_string(list->generation));
    // The coding plays no part here: a client that holds "abc" and now asks for gzip still gets
    // the 304, under the tag "abc-gzip".
    if (!request.ifNoneMatch.empty() && matches(request.ifNoneMatch, list->version)) {
        out.status = 304;
        return out;
    }
    switch (coding) {
    case Coding::zstd:
        // Shares the copy kept with the list; nothing is compressed for this request.
        out.coded = list->zstd;
        out.headers.emplace_back("Content-Encoding", "zstd");
        break;
    case Coding::gzip:
        out.coded = list->gzip;
        out.headers.emplace_back("Content-Encoding", "gzip");
        break;
    case Coding::identity:
        // The pointer may be moved away only here, after the version and generation have been read
        // through it.
        out.list = std::move(list);
        break;
    }
    return out;
}

std::optional<std::int64_t> heldGeneration(
    const ServiceRequest &request, const JsonList &current, const EntryList &entries)
{
    // A client that already names the current version has no changes to fetch; reply() answers it
    // with a 304.
    if (request.changesSince.empty() || request.ifNoneMatch.empty() || current.version.empty()
        || matches(request.ifNoneMatch, current.version)) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> since = Protocol::generationOf(trimmed(request.changesSince));
    // One strong tag, as the list's replies send it, in any of its codings.
    std::string_view tag = trimmed(request.ifNoneMatch);
    // A weak tag starts with W rather than a quote and so ends here, unlike in matches(), which
    // accepts it.
    if (!since || tag.size() < 2 || tag.front() != '"' || tag.back() != '"') {
        return std::nullopt;
    }
    tag = tag.substr(1, tag.size() - 2);
    for (const Coding coding : { Coding::zstd, Coding::gzip }) {
        const std::string_view suffix = tagSuffix(coding);
        // The strict comparison leaves at least one character of version after the suffix is cut.
        if (tag.size() > suffix.size() && tag.substr(tag.size() - suffix.size()) == suffix) {
            tag.remove_suffix(suffix.size());
        }
    }
    const std::optional<std::int64_t> generation = entries.generationOf(tag);
    // The tag must be known to `entries`, its generation must equal the one the client states, and
    // that may not lie beyond the current list. If the tag stands for 7 and the header says 6, the
    // client gets the ordinary reply.
    if (!generation || *generation != *since || *since > current.generation) {
        return std::nullopt;
    }
    return since;
}

ServiceReply deltaReply(const EntryList::Changes &changes, const ServiceRequest &request)
{
    namespace Key = Protocol::Key;
    // Room for the whole body in one allocation: an id takes up to 20 characters and a comma, a
    // record its own text and a comma, and the 64 covers the member names and brackets.
    std::size_t bytes = 64 + 21 * changes.deleted.size();
    for (const auto &record : changes.records) {
        bytes += record->size() + 1;
    }
    std::string body;
    body.reserve(bytes);
    body += "{\"";
    body += Key::changed;
    body += "\":[";
    for (std::size_t i = 0; i < changes.records.size(); ++i) {
        body += i == 0 ? "" : ",";
        // Records are JSON text already and go in as they are; quoting or escaping them again
        // would turn objects into strings.
        body += *changes.records[i];
    }
    body += "],\"";
    body += Key::deleted;
    body += "\":[";
    for (std::size_t i = 0; i < changes.deleted.size(); ++i) {
        body += i == 0 ? "" : ",";
        body += std::to_string(changes.deleted[i]);
    }
    body += "]}";

    const JsonList &list = *changes.list;
    const Coding asked = preferred(request.acceptEncoding);
    // Size decides only how the body is sent. A 300-byte delta for a gzip client goes plain and
    // without Content-Encoding, yet its tag below still ends in "-gzip", because that is built
    // from `asked`.
    const Coding coding = body.size() < plainDeltaBytes ? Coding::identity : asked;
    ServiceReply out;
    // The tag the list itself would carry: the client holds the same list,
    // however it came by it.
    out.headers.emplace_back("ETag", "\"" + list.version + tagSuffix(asked) + "\"");
    // Good only for a client holding the base (every reply is "no-store" besides).
    out.headers.emplace_back("Vary", std::string("Accept-Encoding, If-None-Match, ") + Protocol::Header::changesSince);
    out.headers.emplace_back(Protocol::Header::generation, std::to_string(list.generation));
    // Names the generation the changes start from, while the header before it gives the one they
    // lead to.
    out.headers.emplace_back(Protocol::Header::delta, std::to_string(changes.base));
    switch (coding) {
    case Coding::zstd:
        out.coded = coding::zstdText(body);
        out.headers.emplace_back("Content-Encoding", "zstd");
        break;
    case Coding::gzip:
        out.coded = coding::gzipText(body);
        out.headers.emplace_back("Content-Encoding", "gzip");
        break;
    case Coding::identity:
        // The body is moved out here, so its size had to be tested earlier.
        out.body = std::make_shared<const std::string>(std::move(body));
        break;
    }
    return out;
}

} // namespace velmora::listreply
