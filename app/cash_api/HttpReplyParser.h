// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <utility>

/// Reads one HTTP/1.1 reply from the bytes of a connection, as they arrive:
/// status line, headers, then a body framed by Content-Length, by chunked
/// transfer coding, or by the end of the connection. Interim 1xx replies are
/// skipped. Anything malformed, or a head larger than any reply of the service,
/// makes the reply failed.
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
};
