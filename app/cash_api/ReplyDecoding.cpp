// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ReplyDecoding.h"

#include "ApiFailure.h"
#include "CashApi.h"
#include "EntryListBuilder.h"
#include "Records.h"

#include <simdjson.h>

#include <cstring>
#include <vector>

namespace ReplyDecoding {

namespace {

// Builds the same value nlohmann's own parser would: positive integers are
// unsigned, negative ones signed, a repeated key keeps its first place and its
// last value.
Json toJson(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::ARRAY: {
        Json array = Json::array();
        auto &items = array.get_ref<Json::array_t &>();
        const simdjson::dom::array source = element.get_array().value_unsafe();
        items.reserve(source.size());
        for (simdjson::dom::element item : source) {
            items.push_back(toJson(item));
        }
        return array;
    }
    case Type::OBJECT: {
        Json object = Json::object();
        auto &members = object.get_ref<Json::object_t &>();
        const simdjson::dom::object source = element.get_object().value_unsafe();
        members.reserve(source.size());
        for (simdjson::dom::key_value_pair member : source) {
            Json value = toJson(member.value);
            auto [it, inserted] = members.emplace(std::string(member.key), std::move(value));
            if (!inserted) {
                it->second = std::move(value);
            }
        }
        return object;
    }
    case Type::STRING:
        return Json(std::string(element.get_string().value_unsafe()));
    case Type::INT64: {
        const int64_t n = element.get_int64().value_unsafe();
        return n >= 0 ? Json(Json::number_unsigned_t(n)) : Json(Json::number_integer_t(n));
    }
    case Type::UINT64:
        return Json(Json::number_unsigned_t(element.get_uint64().value_unsafe()));
    case Type::DOUBLE:
        return Json(Json::number_float_t(element.get_double().value_unsafe()));
    case Type::BOOL:
        return Json(element.get_bool().value_unsafe());
    case Type::NULL_VALUE:
        break;
    }
    return Json();
}

[[noreturn]] void unreadable()
{
    throw ApiFailure(Failure::Reason::UnreadableReply);
}

} // namespace

namespace {

// Two forms that a lenient parser takes for JSON: a leading byte-order mark
// (nlohmann skips it) and a NUL byte, which nlohmann reads as the end of the
// input, ignoring whatever follows. A JSON document holds neither.
void checkBody(QByteArrayView body)
{
    if (body.isEmpty() || body.startsWith("\xEF\xBB\xBF")
        || std::memchr(body.data(), 0, std::size_t(body.size())) != nullptr) {
        unreadable();
    }
}

// The deepest nesting of arrays and objects a reply may have. The service's
// replies are two levels deep; nlohmann's parser takes any depth, but copying
// a value and writing it out as text are recursive, and a reply nested far
// deeper than this would exhaust the stack.
constexpr int maxNesting = 4096;

// Whether the arrays and objects of `body` nest deeper than maxNesting.
// Brackets inside texts do not count.
bool nestsTooDeep(QByteArrayView body)
{
    int depth = 0;
    bool inText = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inText) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxNesting) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Parses `body` with the SIMD parser, which validates UTF-8 over the whole
// body and is several times faster than nlohmann's on the large list replies.
// Its working memory (the padded copy of the body and the parse tape) is kept
// per thread and reused: the first touch of fresh memory costs more than the
// parse itself, and every refresh decodes a reply of about the same size
// again. False when the parser declines a body that may still be JSON
// (integers beyond 64 bits, very deep nesting): nlohmann's parser decides then.
bool parseFast(QByteArrayView body, simdjson::dom::element &root)
{
    struct Workspace
    {
        simdjson::dom::parser parser;
        std::vector<char> padded;
    };
    thread_local Workspace workspace;
    const std::size_t size = std::size_t(body.size());
    if (workspace.padded.size() < size + simdjson::SIMDJSON_PADDING) {
        workspace.padded.resize(size + simdjson::SIMDJSON_PADDING);
    }
    std::memcpy(workspace.padded.data(), body.data(), size);
    std::memset(workspace.padded.data() + size, 0, simdjson::SIMDJSON_PADDING);

    const simdjson::error_code error = workspace.parser.parse(workspace.padded.data(), size, false).get(root);
    if (!error) {
        return true;
    }
    if (error == simdjson::UTF8_ERROR || error == simdjson::EMPTY) {
        unreadable();
    }
    return false;
}

// The SIMD parser's document as the entry list builder reads it; numbers are
// typed as nlohmann's parser types them (non-negative integers unsigned).
struct DomReader
{
    using Element = simdjson::dom::element;
    static bool isObject(Element value) { return value.type() == simdjson::dom::element_type::OBJECT; }
    template<typename F> static void forEachMember(Element value, F &&f)
    {
        const simdjson::dom::object object = value.get_object().value_unsafe();
        for (simdjson::dom::key_value_pair member : object) {
            if (!f(member.key, member.value)) {
                return;
            }
        }
    }
    static ValueType type(Element value)
    {
        using Type = simdjson::dom::element_type;
        switch (value.type()) {
        case Type::STRING:
            return ValueType::String;
        case Type::NULL_VALUE:
            return ValueType::Null;
        case Type::INT64:
            return value.get_int64().value_unsafe() >= 0 ? ValueType::Unsigned : ValueType::Signed;
        case Type::UINT64:
            return ValueType::Unsigned;
        default:
            return ValueType::Other;
        }
    }
    static std::string_view string(Element value) { return value.get_string().value_unsafe(); }
    static qint64 signedValue(Element value) { return value.get_int64().value_unsafe(); }
    static quint64 unsignedValue(Element value)
    {
        return value.type() == simdjson::dom::element_type::INT64 ? quint64(value.get_int64().value_unsafe())
                                                                  : value.get_uint64().value_unsafe();
    }
    static void appendJson(std::string &out, Element value) { out += toJson(value).dump(); }
    static Record toRecord(Element value) { return toJson(value); }
};

} // namespace

Json decode(QByteArrayView body)
{
    checkBody(body);
    simdjson::dom::element root;
    if (parseFast(body, root)) {
        return toJson(root);
    }
    // The SIMD parser refuses nesting past 1,024 levels itself.
    if (nestsTooDeep(body)) {
        unreadable();
    }
    try {
        return Json::parse(body.begin(), body.end());
    } catch (const Json::exception &) {
        unreadable();
    }
}

EntryList decodeEntryList(QByteArrayView body)
{
    checkBody(body);
    simdjson::dom::element root;
    if (!parseFast(body, root)) {
        return EntryList::fromRecords(recordList(decode(body)));
    }
    simdjson::dom::array items;
    if (root.get_array().get(items) != simdjson::SUCCESS) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    for (simdjson::dom::element item : items) {
        if (item.type() != simdjson::dom::element_type::OBJECT) {
            throw RecordError(Failure::Reason::WrongShape);
        }
    }
    EntryListBuilder builder(items.size());
    for (simdjson::dom::element item : items) {
        builder.add<DomReader>(item);
    }
    return builder.finish();
}

RecordList recordList(Json &&reply)
{
    if (!reply.is_array()) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    auto &items = reply.get_ref<Json::array_t &>();
    for (const Json &item : items) {
        if (!item.is_object()) {
            throw RecordError(Failure::Reason::WrongShape);
        }
    }
    RecordList records;
    records.reserve(qsizetype(items.size()));
    for (Json &item : items) {
        records.append(std::move(item));
    }
    return records;
}

RecordList decodeRecordList(QByteArrayView body)
{
    return recordList(decode(body));
}

} // namespace ReplyDecoding
