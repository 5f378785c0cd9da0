// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

// Reads the records of an "entries" reply straight from its bytes, without a
// parser's document, for the entry list decoder: only records of the usual
// form (texts without escapes, nulls, integers of up to 18 digits); anything
// else is left to the decoder of whole replies.

#include "EntryListBuilder.h"

#include <QtGlobal>

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

// One member value of a record of the usual form.
struct RawValue
{
    int slot = -1; // EntryListBuilder::slotOf the member's key
    ValueType type = ValueType::Other;
    std::string_view text; // a text's bytes, without quotes or escapes
    qint64 number = 0;
};

// A record of the usual form, its members in order. One per decoder, reused
// for every record.
struct RawRecord
{
    static constexpr int maxMembers = 32;
    std::array<std::pair<std::string_view, RawValue>, maxMembers> members;
    int count = 0;
    // The keys of the record before: the records of a reply mostly have the
    // same keys in the same order, and a key known is compared (16 bytes at
    // once), not searched for its end, and its slot is known.
    struct Key
    {
        std::array<char, 16> bytes {};
        std::size_t length = 0; // 0: none (an empty key, or one of more than 16 bytes)
        int slot = -1;
    };
    std::array<Key, maxMembers> keysBefore;
};

// The builder's view of a RawRecord. The values are those the SIMD parser
// gives for the same bytes (non-negative integers unsigned), and a member is
// written as JSON text exactly as the reader of its document writes it: a
// text without escapes stands as it was sent.
struct RawReader
{
    static bool isObject(const RawRecord &) { return true; }
    template<typename F> static void forEachMember(const RawRecord &record, F &&f)
    {
        for (int i = 0; i < record.count; ++i) {
            if (!f(record.members[std::size_t(i)].first, record.members[std::size_t(i)].second)) {
                return;
            }
        }
    }
    static int slot(const RawValue &value) { return value.slot; }
    static ValueType type(const RawValue &value) { return value.type; }
    static std::string_view string(const RawValue &value) { return value.text; }
    static qint64 signedValue(const RawValue &value) { return value.number; }
    static quint64 unsignedValue(const RawValue &value) { return quint64(value.number); }
    static void appendMember(std::string &out, std::string_view key, const RawValue &value)
    {
        out.push_back('"');
        out.append(key);
        out.append("\":");
        switch (value.type) {
        case ValueType::String:
            out.push_back('"');
            out.append(value.text);
            out.push_back('"');
            break;
        case ValueType::Null:
            out.append("null");
            break;
        default: {
            char digits[24];
            const auto result = std::to_chars(digits, digits + sizeof digits, value.number);
            out.append(digits, result.ptr);
            break;
        }
        }
    }
};

namespace RecordScanner {

enum class Scan { Done, More, Unusual };

/// A record of the usual form at `start` (its "{"), within `end`: Done with
/// its `length`, More when it does not end before `end`, Unusual otherwise.
Scan scanRecord(const char *start, const char *end, RawRecord &record, std::size_t &length);
/// Walks the brackets of `size` bytes of JSON at `data`, those inside texts
/// left out: after each one, `stop(depth)` is asked with the nesting depth it
/// leaves (an opening bracket deepens it, a closing one lessens it). The
/// offset of the bracket at which `stop` says yes, or `size` when it never does.
template<typename Stop>
std::size_t walkBrackets(const char *data, std::size_t size, Stop stop)
{
    int depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (inText) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '{' || c == '[') {
            if (stop(++depth)) {
                return i;
            }
        } else if (c == '}' || c == ']') {
            if (stop(--depth)) {
                return i;
            }
        }
    }
    return size;
}

/// The length of the JSON value at `data` as far as its brackets and quotes
/// tell, or 0 when it does not end within `size`. It need not be valid: the
/// decoder of whole replies judges it.
std::size_t valueLength(const char *data, std::size_t size);
/// JSON's white space skipped from `p` on.
const char *skipSpace(const char *p, const char *end);
/// Whether a JSON value may start with `c`.
bool startsValue(char c);

} // namespace RecordScanner
