// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ReplyDecoding.h"

#include "ApiFailure.h"
#include "CashApi.h"
#include "EntryListBuilder.h"
#include "EntryListDecoder.h"
#include "RecordScanner.h"
#include "Records.h"

#include <simdjson.h>

#include <charconv>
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

// A text as nlohmann's dump() writes it: quotes, backslashes and control
// characters escaped, everything else (valid UTF-8) as it is.
void appendJsonText(std::string &out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(text.data() + run, i - run);
        run = i + 1;
        out.push_back('\\');
        switch (c) {
        case '"':
        case '\\':
            out.push_back(char(c));
            break;
        case '\b':
            out.push_back('b');
            break;
        case '\t':
            out.push_back('t');
            break;
        case '\n':
            out.push_back('n');
            break;
        case '\f':
            out.push_back('f');
            break;
        case '\r':
            out.push_back('r');
            break;
        default:
            out.append("u00");
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xf]);
            break;
        }
    }
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

template<typename Integer> void appendDecimal(std::string &out, Integer n)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, result.ptr);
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

// Whether the arrays and objects of `body` nest deeper than `limit`.
// Brackets inside texts do not count.
bool nestsTooDeep(QByteArrayView body, int limit = maxNesting)
{
    const auto size = std::size_t(body.size());
    return RecordScanner::walkBrackets(body.data(), size, [limit](int depth) { return depth > limit; }) < size;
}

// The SIMD parser, which validates UTF-8 over the whole body and is several
// times faster than nlohmann's, with a padded copy of the body. The parser's
// working memory (about three times what it parsed) is kept per thread and
// reused. The entry list's records go through it one at a time, and only
// those of an unusual form, so it stays the size of the other replies.
struct Workspace
{
    simdjson::dom::parser parser;
    std::vector<char> padded;
};

Workspace &workspace()
{
    thread_local Workspace workspace;
    return workspace;
}

// Parses the `size` bytes at `data`, which are followed by SIMDJSON_PADDING
// readable bytes. False when the parser declines a body that may still be JSON
// (integers beyond 64 bits, very deep nesting): nlohmann's parser decides then.
bool parsePadded(const char *data, std::size_t size, simdjson::dom::element &root)
{
    const simdjson::error_code error = workspace().parser.parse(data, size, false).get(root);
    if (!error) {
        return true;
    }
    if (error == simdjson::UTF8_ERROR || error == simdjson::EMPTY) {
        unreadable();
    }
    return false;
}

// parsePadded() on a padded copy of `body`.
bool parseFast(QByteArrayView body, simdjson::dom::element &root)
{
    std::vector<char> &padded = workspace().padded;
    const std::size_t size = std::size_t(body.size());
    if (padded.size() < size + simdjson::SIMDJSON_PADDING) {
        padded.resize(size + simdjson::SIMDJSON_PADDING);
    }
    // The document holds copies of its texts and no reference to its input.
    struct Release
    {
        std::vector<char> &copy;
        ~Release()
        {
            if (copy.size() > 1024 * 1024) {
                std::vector<char>().swap(copy);
            }
        }
    } release { padded };
    std::memcpy(padded.data(), body.data(), size);
    std::memset(padded.data() + size, 0, simdjson::SIMDJSON_PADDING);
    return parsePadded(padded.data(), size, root);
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
    // An unread member of every record (such as "created_at") is written for
    // each entry: texts and integers directly, in the form toJson(value).dump()
    // gives, which the list reads back; other values through toJson.
    static void appendMember(std::string &out, std::string_view key, Element value)
    {
        using Type = simdjson::dom::element_type;
        appendJsonText(out, key);
        out.push_back(':');
        switch (value.type()) {
        case Type::STRING:
            appendJsonText(out, value.get_string().value_unsafe());
            break;
        case Type::INT64:
            appendDecimal(out, value.get_int64().value_unsafe());
            break;
        case Type::UINT64:
            appendDecimal(out, value.get_uint64().value_unsafe());
            break;
        case Type::NULL_VALUE:
            out.append("null");
            break;
        default:
            out += toJson(value).dump();
            break;
        }
    }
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

namespace {

EntryList entryList(QByteArrayView body)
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
    EntryListBuilder builder(items.size(), std::size_t(body.size()));
    for (simdjson::dom::element item : items) {
        builder.add<DomReader>(item);
    }
    return builder.finish();
}

} // namespace

EntryList decodeEntryList(QByteArrayView body)
{
    EntryListDecoder decoder(std::size_t(body.size()));
    decoder.feed(body);
    return decoder.lenient() ? decodeWholeEntryList(body) : decoder.finish();
}

EntryList decodeEntryList(QByteArray &&body)
{
    const QByteArray held = std::move(body);
    return decodeEntryList(QByteArrayView(held));
}

EntryList decodeWholeEntryList(QByteArrayView body)
{
    return entryList(body);
}

bool addElement(EntryListBuilder *builder, QByteArrayView element, bool &lenient)
{
    checkBody(element);
    simdjson::dom::element root;
    if (parseFast(element, root)) {
        if (root.type() != simdjson::dom::element_type::OBJECT) {
            return false;
        }
        if (builder) {
            builder->add<DomReader>(root);
        }
        return true;
    }
    // The element lies one level inside the reply's array.
    if (nestsTooDeep(element, maxNesting - 1)) {
        unreadable();
    }
    Json value;
    try {
        value = Json::parse(element.begin(), element.end());
    } catch (const Json::exception &) {
        unreadable();
    }
    lenient = true;
    if (!value.is_object()) {
        return false;
    }
    if (builder) {
        builder->add<JsonReader>(value);
    }
    return true;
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
