// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryListDecoder.h"

#include "ApiFailure.h"
#include "RecordScanner.h"
#include "ReplyDecoding.h"

#include <simdjson.h>

#include <algorithm>

using namespace RecordScanner;

namespace {

// Bytes of the usual record's size: the list's buffers are sized from the body.
constexpr std::size_t bytesPerRecord = 200;

} // namespace

// The builder gets an estimated record count and the byte count: 1,000,000 expected bytes give
// 5000 records, and the default of 0 gives 0 for both.
EntryListDecoder::EntryListDecoder(std::size_t expectedBytes)
    : m_builder(expectedBytes / bytesPerRecord, expectedBytes)
    , m_record(std::make_unique<RawRecord>())
{
}

// Defined here because the header only forward-declares RawRecord, and the unique_ptr needs the
// complete type to delete it.
EntryListDecoder::~EntryListDecoder() = default;

void EntryListDecoder::fail()
{
    // Has to run inside a catch handler, where current_exception() still holds what was thrown;
    // finish() rethrows it.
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
                // Each round parses the carry again from its start. Taking at least as many new
                // bytes as are held, while they last, keeps that repeated work in proportion to
                // the element's length.
                const std::size_t more = std::min(size - taken, std::max<std::size_t>(held, 4096));
                m_carry.append(data + taken, more);
                taken += more;
                const std::size_t used = parse(m_carry.data(), m_carry.size());
                if (used >= held) {
                    // What parse() left unread at the end of the carry was copied from the new
                    // bytes, so it is read again from there. With 10 bytes held, 4096 added and 50
                    // used, 4056 are left and reading resumes at 4096 - 4056 = 40.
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
            // `used` is the offset of the first byte that is not space, so the kept body starts at
            // that byte. Later calls append to it without parsing.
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
        // Bytes fed after a failure count as used, so nothing is carried over and the first
        // failure stays.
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
            // Set before the element is read, so that a cut element is resumed in Next at its
            // first byte. Only First takes "]" as the end: "[]" is an empty list, while the "]" in
            // "[1,]" goes to the startsValue() check.
            m_state = State::Next;
            [[fallthrough]];
        case State::Next: {
            if (!startsValue(*p)) {
                throw ApiFailure(Failure::Reason::UnreadableReply);
            }
            const std::size_t length = element(p, std::size_t(end - p));
            if (length == 0) {
                // p still points at the element's first byte, so feed() carries over the element
                // alone, without the commas and spaces before it.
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
    // Once the shape is wrong, objects skip the scanner too, so that nothing more is added to the
    // builder.
    if (*data == '{' && !m_wrongShape) {
        RawRecord &record = *m_record;
        std::size_t length = 0;
        switch (scanRecord(data, data + size, record, length)) {
        case Scan::More:
            return 0;
        case Scan::Done:
            // The UTF-8 check comes first, so no text from invalid bytes reaches the builder here.
            // If either test fails, the same bytes go to the decoder of whole replies.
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
    // Tested after the End state: a body cut short is unreadable even if an element before the cut
    // had the wrong shape.
    if (m_wrongShape) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    return m_builder.finish();
}
