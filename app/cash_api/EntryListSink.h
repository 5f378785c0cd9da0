// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "BodySink.h"
#include "EntryList.h"

#include <QByteArrayView>

#include <memory>

/// The body sink of the entry list's fetch: decodes the "entries" reply into
/// the entry list as its body arrives (EntryListDecoder), so that the body
/// is never gathered. The list and the failures are those of
/// ReplyDecoding::decodeEntryList on the whole body.
///
/// On a worker, the pieces are copied into a short queue and decoded on a
/// thread of the sink's while the caller's thread goes on undoing the coding;
/// a full queue holds the caller back. The worker runs only while pieces
/// wait, and whatever way the sink ends (the list made, a failure, destroyed
/// mid-body) it is stopped and joined first. The start of a body is decoded
/// on the caller's thread all the same: a small list is not worth a thread.
class EntryListSink final : public BodySink
{
public:
    enum class Decoding { Here, OnWorker };
    /// With a worker, how much of a body is decoded on the caller's thread before the rest goes to it.
    static constexpr qint64 defaultFirstHere = 512 * 1024;

    /// `expectedBytes`: a guess of the body's decoded size (the last list's),
    /// to size the list once; the reply's own length wins when it has one.
    explicit EntryListSink(
        qint64 expectedBytes = 0, Decoding decoding = Decoding::Here, qint64 firstHere = defaultFirstHere);
    ~EntryListSink() override;
    EntryListSink(const EntryListSink &) = delete;
    EntryListSink &operator=(const EntryListSink &) = delete;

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
    /// Time spent decoding them into the list, in ns (for the benchmarks);
    /// read after finish().
    [[nodiscard]] qint64 decodingNs() const;

private:
    struct State;

    Decoding m_decoding;
    qint64 m_firstHere;
    qint64 m_expected;
    qint64 m_bytes = 0;
    bool m_handedOver = false; // the rest of the body goes to the worker
    std::unique_ptr<State> m_state;
};
