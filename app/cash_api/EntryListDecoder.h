// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "EntryList.h"
#include "EntryListBuilder.h"

#include <QByteArray>
#include <QByteArrayView>

#include <exception>
#include <memory>
#include <string>

struct RawRecord;

/// Decodes an "entries" reply into the entry list as its body arrives, one
/// element at a time: neither the whole body nor a parsed document of it is
/// ever held. The list and the failures are exactly those of decoding the
/// whole body (ReplyDecoding::decodeWholeEntryList). Records of the usual
/// form (texts without escapes, nulls, integers of up to 18 digits) are read
/// here directly; any other element goes on its own through the decoder of
/// whole replies (ReplyDecoding::addElement).
class EntryListDecoder
{
public:
    /// `expectedBytes`: the body's size when known, to size the list once.
    explicit EntryListDecoder(std::size_t expectedBytes = 0);
    ~EntryListDecoder();
    EntryListDecoder(const EntryListDecoder &) = delete;
    EntryListDecoder &operator=(const EntryListDecoder &) = delete;

    /// The next bytes of the body. Never throws: a failure is kept for finish().
    void feed(QByteArrayView bytes);
    /// The body has ended: the list, or the failure of the whole body
    /// (ApiFailure with the unreadable-reply text, RecordError for the wrong shape).
    [[nodiscard]] EntryList finish();

    /// An element was one only nlohmann's parser reads (an integer beyond 64
    /// bits, nesting deeper than the SIMD parser's limit). Decoding the whole
    /// body then reads every record through nlohmann's parser, which folds a
    /// repeated key before the list sees it: such a record is then kept in
    /// compact form, its members in the list's order rather than the reply's.
    /// For that order too, decode the whole body instead.
    [[nodiscard]] bool lenient() const { return m_lenient; }

private:
    enum class State {
        Start, // before the array
        First, // after "["
        Next, // after ","
        After, // after an element
        End, // after "]"
        Whole, // not an array: the body is kept and decoded whole at the end
        Failed,
    };

    /// Reads what it can of `size` bytes; returns how many it used (the rest
    /// starts an element that is not complete yet).
    std::size_t parse(const char *data, std::size_t size);
    /// One element at `data`; its length, or 0 when it does not end within `size`.
    std::size_t element(const char *data, std::size_t size);
    void unusualElement(const char *data, std::size_t size);
    void fail();

    EntryListBuilder m_builder;
    State m_state = State::Start;
    bool m_wrongShape = false; // an element that is not an object: the list is refused at the end
    bool m_lenient = false;
    std::string m_carry; // the start of an element cut by the end of the bytes fed
    QByteArray m_whole;
    std::exception_ptr m_failure;
    std::unique_ptr<RawRecord> m_record;
};
