// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "BodyDecoder.h"
#include "BodySink.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <utility>

/// Reads one HTTP/1.1 reply from the bytes of a connection, as they arrive:
/// status line, headers, then a body framed by Content-Length, by chunked
/// transfer coding, or by the end of the connection. Interim 1xx replies are
/// skipped. Anything malformed, or a head larger than any reply of the service,
/// makes the reply failed. A body in a content coding (zstd, gzip) is decoded
/// as it arrives; one that cannot be decoded, or that decodes to more than
/// the body limit, leaves the reply complete but its body unreadable. With a
/// body sink, a 2xx body goes to the sink as it is decoded instead of being
/// gathered.
class HttpReplyParser
{
public:
    enum class State { Reading, Complete, Failed };

    /// Feeds the next bytes of the connection.
    State feed(QByteArrayView bytes);
    /// The peer closed the connection: completes a reply framed by the close,
    /// fails one that is still short of its end.
    State finish();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const QByteArray &body() const { return m_body; }
    /// Moves the body out (a large reply is then decoded without a copy).
    [[nodiscard]] QByteArray takeBody() { return std::exchange(m_body, {}); }

    /// From the next reply's head on, a 2xx body's decoded bytes go to `sink`
    /// (not owned; null: none) rather than to body(). body() then holds the
    /// body as it came, still in its coding, for takeWholeBody(). Any other
    /// reply (an error's text, a 304) is read as without a sink.
    void setBodySink(BodySink *sink) { m_sink = sink; }
    /// The current reply's body went to the sink.
    [[nodiscard]] bool bodySunk() const { return m_sinking; }
    /// The body, whole and decoded: takeBody(), or, for a body that went to
    /// the sink, its coding undone once more from what came.
    [[nodiscard]] QByteArray takeWholeBody();
    /// The body came in a coding that could not be undone (unknown, corrupt,
    /// cut short or decoding past the limit); body() is then empty.
    [[nodiscard]] bool bodyUnreadable() const { return m_unreadable; }
    /// The reply's "ETag" value, as sent; empty when it has none.
    [[nodiscard]] const QByteArray &entityTag() const { return m_entityTag; }
    /// The reply's "Velmora-Generation" and "Velmora-Delta" values, as sent; empty when absent.
    [[nodiscard]] const QByteArray &generation() const { return m_generation; }
    [[nodiscard]] const QByteArray &deltaBase() const { return m_deltaBase; }
    /// The reply's end is known from its framing, and the peer did not ask to
    /// close: the connection may carry another exchange.
    [[nodiscard]] bool connectionReusable() const { return m_reusable; }

    /// Time spent undoing the body's coding so far, in ns (for the benchmarks).
    [[nodiscard]] qint64 decodingNs() const { return m_decodingNs; }

    /// Most bytes a coded body may decode to (an identity body is not bounded here).
    void setDecodedLimit(qint64 limit) { m_decodedLimit = limit; }
    static constexpr qint64 defaultDecodedLimit = 512LL * 1024 * 1024;

    /// Longest status line, header line or chunk-size line accepted.
    static constexpr qsizetype maxLineLength = 64 * 1024;
    /// Most header lines accepted in one reply head.
    static constexpr int maxHeaderCount = 256;

private:
    enum class Phase { StatusLine, Headers, Body, UntilClose, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };

    void run();
    /// Takes one line ending in LF (a CR before it dropped) from the buffer.
    bool takeLine(QByteArray &line);
    bool readStatusLine(const QByteArray &line);
    bool readHeader(const QByteArray &line);
    bool endOfHead();
    void fail() { m_state = State::Failed; }
    void appendBody(QByteArrayView bytes);
    void complete();

    State m_state = State::Reading;
    Phase m_phase = Phase::StatusLine;
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    int m_status = 0;
    int m_headerCount = 0;
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    qint64 m_remaining = 0;
    QByteArray m_body;
    QByteArray m_contentEncoding;
    QByteArray m_entityTag;
    QByteArray m_generation;
    QByteArray m_deltaBase;
    bool m_closeAsked = false;
    bool m_http11 = false;
    std::unique_ptr<BodyDecoder> m_decoder;
    bool m_unreadable = false;
    bool m_reusable = false;
    BodySink *m_sink = nullptr;
    bool m_sinking = false;
    QByteArray m_decoded; // a step of decoding on its way to the sink
    qint64 m_decodedBytes = 0; // decoded and handed to the sink so far
    qint64 m_decodedLimit = defaultDecodedLimit;
    qint64 m_decodingNs = 0;
};
