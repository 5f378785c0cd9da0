// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "RecordScanner.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>

namespace RecordScanner {

namespace {

// Reads one flat JSON record in a single forward pass, without copying: keys and texts are views
// into the caller's bytes, which must outlive them. The record scan moves one pointer through key,
// colon, value and separator, and passes on at once whatever a helper reports other than Done.
// More means the bytes ran out, so the scan has to start again at the record's brace once there
// are more. The keys remembered in the record are the state that carries over to the next scan.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The first quote, backslash or control byte from `p` on (`end` if none): the
// end of a text without escapes.
inline const char *textEnd(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // The top three bits are zero just for bytes below 0x20: 0x0a gives 0, 'A' (0x41) gives 0x40,
    // and UTF-8 bytes from 0x80 on keep their top bit.
    const __m128i controlBits = _mm_set1_epi8(char(0xe0));
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmpeq_epi8(_mm_and_si128(bytes, controlBits), zero));
        const auto mask = unsigned(_mm_movemask_epi8(hits));
        if (mask != 0) {
            // Bit 0 of the mask is the byte at the lowest address, so a mask of 0b1000 means p +
            // 3.
            return p + std::countr_zero(mask);
        }
        p += 16;
    }
#endif
    // Handles the last 15 bytes or fewer. Without the cast, UTF-8 bytes would be negative where
    // char is signed and pass for control bytes.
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
    // A length of 3 gives 0b111, one of 16 gives 0xffff; whatever follows the key in the input is
    // ignored.
    const unsigned wanted = (1u << length) - 1;
    return (equal & wanted) == wanted;
#else
    return std::memcmp(p, known.data(), length) == 0;
#endif
}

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
        // A long run of digits may wrap here, which is defined for unsigned numbers; the count
        // below then rejects it. 18 digits stay below 2^63.
        n = n * 10 + quint64(*q - '0');
        ++q;
    }
    // Digits that touch the end may go on in the next bytes: "12" could become "123".
    if (q == end) {
        return Scan::More;
    }
    const auto count = q - digits;
    // Turned away here: a lone "-", "007", "1.5", "1e3" and "-0", whose sign an integer would
    // lose.
    if (count == 0 || count > 18 || (*digits == '0' && count > 1) || *q == '.' || *q == 'e' || *q == 'E'
        || (negative && n == 0)) {
        return Scan::Unusual;
    }
    value.type = negative ? ValueType::Signed : ValueType::Unsigned;
    value.number = negative ? -qint64(n) : qint64(n);
    p = q;
    return Scan::Done;
}

} // namespace

const char *skipSpace(const char *p, const char *end)
{
    while (p < end && isSpace(*p)) {
        ++p;
    }
    return p;
}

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
        // Also reached after a comma, so {"a":1,} is unusual. The count is tested before it
        // becomes an index.
        if (*p != '"' || record.count == RawRecord::maxMembers) {
            return Scan::Unusual;
        }
        const auto index = std::size_t(record.count++);
        auto &[key, value] = record.members[index];
        ++p;
        RawRecord::Key &known = record.keysBefore[index];
        // More than 16 bytes must remain, for the 16-byte load and for p[known.length] at length
        // 16. The quote test keeps a known "id" from matching "idx".
        if (known.length != 0 && end - p > 16 && p[known.length] == '"' && sameStart(p, known.bytes, known.length)) {
            key = std::string_view(p, known.length);
            value.slot = known.slot;
            p += known.length + 1;
        } else {
            if (const Scan scan = scanText(p, end, key); scan != Scan::Done) {
                return scan;
            }
            // A different key replaces the one remembered at this position, so an extra member
            // makes the later positions learn their keys again.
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
            // "nu" at the end may still become null. For "nullx" the separator test below refuses
            // the x.
            if (end - p < 4) {
                return Scan::More;
            }
            if (std::string_view(p, 4) != "null") {
                return Scan::Unusual;
            }
            // Only the type is set: text and number may still hold an earlier record's values, so
            // the type must be read first.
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
            // Counted from the opening brace through the closing one: {"a":1} gives 7.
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

std::size_t valueLength(const char *data, std::size_t size)
{
    // Needs at least one byte.
    const char first = data[0];
    if (first == '{' || first == '[') {
        // Depth returns to 0 at the bracket that closes the first: [{"a":"]"}] stops at offset 10,
        // length 11, as the bracket inside the text does not count.
        const std::size_t close = walkBrackets(data, size, [](int depth) { return depth == 0; });
        return close < size ? close + 1 : 0;
    }
    if (first == '"') {
        for (std::size_t i = 1; i < size; ++i) {
            if (data[i] == '\\') {
                // Steps over the escaped byte, so the inner quote of "a\"b" does not end the text.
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
    // Without a separator the number or literal might go on, so its length is not known yet.
    return 0;
}

bool startsValue(char c)
{
    return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n';
}

} // namespace RecordScanner
