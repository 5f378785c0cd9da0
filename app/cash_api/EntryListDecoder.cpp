// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryListDecoder.h"

#include "ApiFailure.h"
#include "ReplyDecoding.h"

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace {

// One member value of a record of the usual form.
struct RawValue
{
    int slot = -1; // EntryListBuilder::slotOf the member's key
    ValueType type = ValueType::Other;
    std::string_view text; // a text's bytes, without quotes or escapes
    qint64 number = 0;
};

} // namespace

// A record of the usual form, its members in order. One per decoder, reused
// for every record.
struct EntryListDecoder::RawRecord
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

namespace {

using RawRecord = EntryListDecoder::RawRecord;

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

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char *skipSpace(const char *p, const char *end)
{
    while (p < end && isSpace(*p)) {
        ++p;
    }
    return p;
}

// The first quote, backslash or control byte from `p` on (`end` if none): the
// end of a text without escapes.
inline const char *textEnd(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i controlBits = _mm_set1_epi8(char(0xe0));
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmpeq_epi8(_mm_and_si128(bytes, controlBits), zero));
        const auto mask = unsigned(_mm_movemask_epi8(hits));
        if (mask != 0) {
            return p + std::countr_zero(mask);
        }
        p += 16;
    }
#endif
    while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) {
        ++p;
    }
    return p;
}

// Whether the `length` (at most 16) bytes at `p`, which has 16 readable
// bytes, are those of `known`.
bool sameStart(const char *p, const std::array<char, 16> &known, std::size_t length)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i expected = _mm_loadu_si128(reinterpret_cast<const __m128i *>(known.data()));
    const auto equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, expected)));
    const unsigned wanted = (1u << length) - 1;
    return (equal & wanted) == wanted;
#else
    return std::memcmp(p, known.data(), length) == 0;
#endif
}

enum class Scan { Done, More, Unusual };

// A text from the byte after its opening quote; `p` is left past the closing one.
Scan scanText(const char *&p, const char *end, std::string_view &text)
{
    const char *close = textEnd(p, end);
    if (close == end) {
        return Scan::More;
    }
    if (*close != '"') {
        return Scan::Unusual; // an escape (or a control byte, which the whole decoder refuses)
    }
    text = std::string_view(p, std::size_t(close - p));
    p = close + 1;
    return Scan::Done;
}

// An integer of at most 18 digits in JSON's form, not -0; a fraction or an
// exponent is unusual.
Scan scanInteger(const char *&p, const char *end, RawValue &value)
{
    const bool negative = *p == '-';
    const char *digits = negative ? p + 1 : p;
    const char *q = digits;
    quint64 n = 0;
    while (q < end && isDigit(*q)) {
        n = n * 10 + quint64(*q - '0');
        ++q;
    }
    if (q == end) {
        return Scan::More;
    }
    const auto count = q - digits;
    if (count == 0 || count > 18 || (*digits == '0' && count > 1) || *q == '.' || *q == 'e' || *q == 'E'
        || (negative && n == 0)) {
        return Scan::Unusual;
    }
    value.type = negative ? ValueType::Signed : ValueType::Unsigned;
    value.number = negative ? -qint64(n) : qint64(n);
    p = q;
    return Scan::Done;
}

// A record of the usual form at `p` (its "{"); `length` is set when it is Done.
Scan scanRecord(const char *start, const char *end, RawRecord &record, std::size_t &length)
{
    const char *p = skipSpace(start + 1, end);
    record.count = 0;
    if (p == end) {
        return Scan::More;
    }
    if (*p == '}') {
        length = std::size_t(p + 1 - start);
        return Scan::Done;
    }
    for (;;) {
        if (*p != '"' || record.count == RawRecord::maxMembers) {
            return Scan::Unusual;
        }
        const auto index = std::size_t(record.count++);
        auto &[key, value] = record.members[index];
        ++p;
        RawRecord::Key &known = record.keysBefore[index];
        if (known.length != 0 && end - p > 16 && p[known.length] == '"' && sameStart(p, known.bytes, known.length)) {
            key = std::string_view(p, known.length);
            value.slot = known.slot;
            p += known.length + 1;
        } else {
            if (const Scan scan = scanText(p, end, key); scan != Scan::Done) {
                return scan;
            }
            value.slot = EntryListBuilder::slotOf(key);
            known.length = key.size() <= known.bytes.size() ? key.size() : 0;
            known.bytes.fill(0);
            std::memcpy(known.bytes.data(), key.data(), known.length);
            known.slot = value.slot;
        }
        p = skipSpace(p, end);
        if (p == end) {
            return Scan::More;
        }
        if (*p != ':') {
            return Scan::Unusual;
        }
        p = skipSpace(p + 1, end);
        if (p == end) {
            return Scan::More;
        }
        if (*p == '"') {
            ++p;
            value.type = ValueType::String;
            if (const Scan scan = scanText(p, end, value.text); scan != Scan::Done) {
                return scan;
            }
        } else if (*p == 'n') {
            if (end - p < 4) {
                return Scan::More;
            }
            if (std::string_view(p, 4) != "null") {
                return Scan::Unusual;
            }
            value.type = ValueType::Null;
            p += 4;
        } else if (*p == '-' || isDigit(*p)) {
            if (const Scan scan = scanInteger(p, end, value); scan != Scan::Done) {
                return scan;
            }
        } else {
            return Scan::Unusual;
        }
        p = skipSpace(p, end);
        if (p == end) {
            return Scan::More;
        }
        if (*p == '}') {
            length = std::size_t(p + 1 - start);
            return Scan::Done;
        }
        if (*p != ',') {
            return Scan::Unusual;
        }
        p = skipSpace(p + 1, end);
        if (p == end) {
            return Scan::More;
        }
    }
}

// The length of the JSON value at `data` as far as its brackets and quotes
// tell, or 0 when it does not end within `size`. It need not be valid: the
// decoder of whole replies judges it.
std::size_t valueLength(const char *data, std::size_t size)
{
    const char first = data[0];
    if (first == '{' || first == '[') {
        std::size_t depth = 0;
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
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return 0;
    }
    if (first == '"') {
        for (std::size_t i = 1; i < size; ++i) {
            if (data[i] == '\\') {
                ++i;
            } else if (data[i] == '"') {
                return i + 1;
            }
        }
        return 0;
    }
    // A number or a literal runs to the next separator.
    for (std::size_t i = 1; i < size; ++i) {
        const char c = data[i];
        if (c == ',' || c == ']' || c == '}' || isSpace(c)) {
            return i;
        }
    }
    return 0;
}

bool startsValue(char c)
{
    return c == '{' || c == '[' || c == '"' || c == '-' || isDigit(c) || c == 't' || c == 'f' || c == 'n';
}

// Bytes of the usual record's size: the list's buffers are sized from the body.
constexpr std::size_t bytesPerRecord = 200;

} // namespace

EntryListDecoder::EntryListDecoder(std::size_t expectedBytes)
    : m_builder(expectedBytes / bytesPerRecord, expectedBytes)
    , m_record(std::make_unique<RawRecord>())
{
}

EntryListDecoder::~EntryListDecoder() = default;

void EntryListDecoder::fail()
{
    m_failure = std::current_exception();
    m_state = State::Failed;
    m_carry.clear();
    m_whole.clear();
}

void EntryListDecoder::feed(QByteArrayView bytes)
{
    try {
        if (m_state == State::Whole) {
            m_whole.append(bytes);
            return;
        }
        const char *data = bytes.data();
        auto size = std::size_t(bytes.size());
        if (!m_carry.empty()) {
            // The cut element: completed from the new bytes, a growing share at
            // a time, until it ends; then on in the new bytes themselves.
            std::size_t taken = 0;
            for (;;) {
                const std::size_t held = m_carry.size();
                const std::size_t more = std::min(size - taken, std::max<std::size_t>(held, 4096));
                m_carry.append(data + taken, more);
                taken += more;
                const std::size_t used = parse(m_carry.data(), m_carry.size());
                if (used >= held) {
                    const std::size_t resume = taken - (m_carry.size() - used);
                    m_carry.clear();
                    data += resume;
                    size -= resume;
                    break;
                }
                m_carry.erase(0, used);
                if (taken == size) {
                    return;
                }
            }
        }
        const std::size_t used = parse(data, size);
        if (m_state == State::Whole) {
            m_whole.append(data + used, qsizetype(size - used));
        } else {
            m_carry.assign(data + used, size - used);
        }
    } catch (...) {
        fail();
    }
}

std::size_t EntryListDecoder::parse(const char *data, std::size_t size)
{
    const char *const end = data + size;
    const char *p = data;
    for (;;) {
        if (m_state == State::Failed) {
            return size;
        }
        p = skipSpace(p, end);
        if (p == end) {
            return size;
        }
        switch (m_state) {
        case State::Start:
            if (*p != '[') {
                m_state = State::Whole; // refused in the end, as unreadable or of the wrong shape
                return std::size_t(p - data);
            }
            ++p;
            m_state = State::First;
            break;
        case State::First:
            if (*p == ']') {
                ++p;
                m_state = State::End;
                break;
            }
            m_state = State::Next;
            [[fallthrough]];
        case State::Next: {
            if (!startsValue(*p)) {
                throw ApiFailure(Failure::Reason::UnreadableReply);
            }
            const std::size_t length = element(p, std::size_t(end - p));
            if (length == 0) {
                return std::size_t(p - data);
            }
            p += length;
            m_state = State::After;
            break;
        }
        case State::After:
            if (*p == ',') {
                m_state = State::Next;
            } else if (*p == ']') {
                m_state = State::End;
            } else {
                throw ApiFailure(Failure::Reason::UnreadableReply);
            }
            ++p;
            break;
        case State::End:
            throw ApiFailure(Failure::Reason::UnreadableReply); // more after the array
        case State::Whole:
        case State::Failed:
            return std::size_t(p - data);
        }
    }
}

std::size_t EntryListDecoder::element(const char *data, std::size_t size)
{
    if (*data == '{' && !m_wrongShape) {
        RawRecord &record = *m_record;
        std::size_t length = 0;
        switch (scanRecord(data, data + size, record, length)) {
        case Scan::More:
            return 0;
        case Scan::Done:
            if (!simdjson::validate_utf8(data, length) || !m_builder.addIfCompact<RawReader>(record)) {
                unusualElement(data, length);
            }
            return length;
        case Scan::Unusual:
            break;
        }
    }
    const std::size_t length = valueLength(data, size);
    if (length != 0) {
        unusualElement(data, length);
    }
    return length;
}

void EntryListDecoder::unusualElement(const char *data, std::size_t size)
{
    // After an element of the wrong shape the rest is only checked: the list is refused anyway.
    if (!ReplyDecoding::addElement(
            m_wrongShape ? nullptr : &m_builder, QByteArrayView(data, qsizetype(size)), m_lenient)) {
        m_wrongShape = true;
    }
}

EntryList EntryListDecoder::finish()
{
    if (m_state == State::Failed) {
        std::rethrow_exception(m_failure);
    }
    if (m_state == State::Whole) {
        return ReplyDecoding::decodeWholeEntryList(m_whole);
    }
    // Empty, blank or cut short.
    if (m_state != State::End) {
        throw ApiFailure(Failure::Reason::UnreadableReply);
    }
    if (m_wrongShape) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    return m_builder.finish();
}
