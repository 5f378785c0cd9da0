// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "BodySink.h"
#include "EntryList.h"

#include <QByteArrayView>

#include <memory>

class EntryListDecoder;

/// The body sink of the entry list's fetch: decodes the "entries" reply into
/// the entry list as its body arrives (EntryListDecoder), so that the body
/// is never gathered. The list and the failures are those of
/// ReplyDecoding::decodeEntryList on the whole body.
class EntryListSink final : public BodySink
{
public:
    /// `expectedBytes`: a guess of the body's decoded size (the last list's),
    /// to size the list once; the reply's own length wins when it has one.
    explicit EntryListSink(qint64 expectedBytes = 0);
    ~EntryListSink() override;

    void start(qint64 expectedBytes) override;
    void write(QByteArrayView bytes) override;
    /// An element only the lenient parser reads came (EntryListDecoder::lenient()):
    /// the whole body's list then has to be made from the whole body.
    [[nodiscard]] bool needsWholeBody() override;

    /// The body has ended: the list, or its failure (ApiFailure, RecordError).
    /// `wholeBody` is the body when needsWholeBody() asked for it.
    [[nodiscard]] EntryList finish(QByteArrayView wholeBody = {});

    /// Decoded bytes of the body written so far.
    [[nodiscard]] qint64 bytes() const { return m_bytes; }
    /// Time spent decoding them into the list so far, in ns (for the benchmarks).
    [[nodiscard]] qint64 decodingNs() const { return m_decodingNs; }

private:
    EntryListDecoder &decoder();

    qint64 m_expected;
    std::unique_ptr<EntryListDecoder> m_decoder;
    qint64 m_bytes = 0;
    qint64 m_decodingNs = 0;
};
