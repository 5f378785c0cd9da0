// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HttpReplyParser.h"

#include "protocol/HexDigit.h"
#include "protocol/Wire.h"

#include <algorithm>
#include <chrono>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal length of at most 18 digits, so that it cannot overflow.
qint64 decimalLength(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 18) {
        return -1;
    }
    qint64 value = 0;
    for (const char c : text) {
        if (!isDigit(c)) {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

HttpReplyParser::State HttpReplyParser::feed(QByteArrayView bytes)
{
    if (m_state != State::Reading) {
        return m_state;
    }
    m_buffer.append(bytes);
    run();
    // Drop what has been read, now and then, so the buffer does not grow with the body.
    if (m_offset > 0 && (m_offset == m_buffer.size() || m_offset > 64 * 1024)) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    return m_state;
}

HttpReplyParser::State HttpReplyParser::finish()
{
    if (m_state == State::Reading) {
        if (m_phase == Phase::UntilClose) {
            m_phase = Phase::Done;
            complete();
        } else {
            fail();
        }
    }
    return m_state;
}

bool HttpReplyParser::takeLine(QByteArray &line)
{
    const qsizetype end = m_buffer.indexOf('\n', m_offset);
    if (end < 0) {
        if (m_buffer.size() - m_offset > maxLineLength) {
            fail();
        }
        return false;
    }
    qsizetype length = end - m_offset;
    if (length > maxLineLength) {
        fail();
        return false;
    }
    if (length > 0 && m_buffer.at(end - 1) == '\r') {
        --length;
    }
    line = m_buffer.mid(m_offset, length);
    m_offset = end + 1;
    return true;
}

bool HttpReplyParser::readStatusLine(const QByteArray &line)
{
    // "HTTP/1.1 200 OK": the version, one space, three digits, then a space and
    // the reason phrase (which may be empty, or missing altogether).
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigit(line.at(7)) || line.at(8) != ' ') {
        return false;
    }
    if (!isDigit(line.at(9)) || !isDigit(line.at(10)) || !isDigit(line.at(11))) {
        return false;
    }
    if (line.size() > 12 && line.at(12) != ' ') {
        return false;
    }
    m_http11 = line.at(7) != '0';
    m_status = (line.at(9) - '0') * 100 + (line.at(10) - '0') * 10 + (line.at(11) - '0');
    if (m_status < 100) {
        return false;
    }
    m_headerCount = 0;
    m_contentLength = -1;
    m_chunked = false;
    m_contentEncoding.clear();
    m_entityTag.clear();
    m_generation.clear();
    m_deltaBase.clear();
    m_closeAsked = false;
    return true;
}

bool HttpReplyParser::readHeader(const QByteArray &line)
{
    if (++m_headerCount > maxHeaderCount) {
        return false;
    }
    // A folded continuation line is obsolete and would hide a header's true value.
    if (line.startsWith(' ') || line.startsWith('\t')) {
        return false;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) {
        return false;
    }
    const QByteArray name = line.left(colon);
    if (name.contains(' ') || name.contains('\t')) {
        return false;
    }
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
        const qint64 length = decimalLength(value);
        // Two different lengths leave the end of the body open to doubt.
        if (length < 0 || (m_contentLength >= 0 && m_contentLength != length)) {
            return false;
        }
        m_contentLength = length;
    } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
        // Only the last coding frames the body; any other coding runs to the close.
        const QByteArray codings = value.toLower();
        const qsizetype comma = codings.lastIndexOf(',');
        m_chunked = codings.mid(comma + 1).trimmed() == "chunked";
        if (!m_chunked) {
            m_contentLength = -2; // framed by the close, whatever a length says
        }
    } else if (name.compare("content-encoding", Qt::CaseInsensitive) == 0) {
        // Several fields are one list: a list of codings is not one this client undoes.
        m_contentEncoding += (m_contentEncoding.isEmpty() ? "" : ", ") + value.toLower();
    } else if (name.compare("etag", Qt::CaseInsensitive) == 0) {
        m_entityTag = value;
    } else if (name.compare(Protocol::Header::generation, Qt::CaseInsensitive) == 0) {
        m_generation = value;
    } else if (name.compare(Protocol::Header::delta, Qt::CaseInsensitive) == 0) {
        m_deltaBase = value;
    } else if (name.compare("connection", Qt::CaseInsensitive) == 0) {
        m_closeAsked = m_closeAsked || value.toLower().contains("close");
    }
    return true;
}

bool HttpReplyParser::endOfHead()
{
    if (m_status < 200) {
        // An interim reply (100 Continue, 103 Early Hints): the real one follows.
        // Switching protocols was never asked for.
        if (m_status == 101) {
            return false;
        }
        m_phase = Phase::StatusLine;
        return true;
    }
    m_body.clear();
    m_decoder.reset();
    m_unreadable = false;
    m_decodedBytes = 0;
    const bool bodiless = m_status == 204 || m_status == 304;
    if (!bodiless && !m_contentEncoding.isEmpty() && m_contentEncoding != "identity") {
        m_decoder = BodyDecoder::make(m_contentEncoding);
        m_unreadable = !m_decoder;
    }
    // Only a success's body is the caller's to read as it comes; an error's
    // text is read whole, as ever, and so is a delta, which is laid over the
    // list held rather than read as a list.
    m_sinking = m_sink && !bodiless && m_status < 300 && m_deltaBase.isEmpty();
    if (m_sinking && !m_unreadable) {
        const bool lengthKnown = !m_chunked && m_contentLength >= 0;
        m_sink->start(!m_decoder && lengthKnown ? m_contentLength : -1);
    }
    if (bodiless) {
        m_phase = Phase::Done;
    } else if (m_chunked) {
        m_phase = Phase::ChunkSize;
    } else if (m_contentLength >= 0) {
        m_remaining = m_contentLength;
        m_phase = m_remaining == 0 ? Phase::Done : Phase::Body;
    } else {
        m_phase = Phase::UntilClose;
    }
    return true;
}

void HttpReplyParser::appendBody(QByteArrayView bytes)
{
    if (m_unreadable) {
        return; // the rest of the body is read past, so that the reply still ends where it should
    }
    if (m_sinking) {
        // Kept as it came (for a coded body, a fraction of its decoded size):
        // the sink's reader may need the whole body in the end.
        m_body.append(bytes);
        if (!m_decoder) {
            if (!bytes.isEmpty()) {
                m_sink->write(bytes);
            }
            return;
        }
    } else if (!m_decoder) {
        m_body.append(bytes);
        return;
    }
    // Into the body, or a step at a time on to the sink within what is left
    // of the limit.
    QByteArray &out = m_sinking ? m_decoded : m_body;
    const qint64 limit = m_sinking ? m_decodedLimit - m_decodedBytes : m_decodedLimit;
    const auto start = std::chrono::steady_clock::now();
    const bool fed = m_decoder->feed(bytes, out, limit);
    m_decodingNs
        += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    if (!fed) {
        m_unreadable = true;
        m_body = QByteArray();
        m_decoded = QByteArray();
        return;
    }
    if (m_sinking && !out.isEmpty()) {
        m_decodedBytes += out.size();
        m_sink->write(out);
        out.resize(0); // keeps its room for the next step
    }
}

QByteArray HttpReplyParser::takeWholeBody()
{
    QByteArray body = takeBody();
    if (!m_sinking || m_unreadable || m_contentEncoding.isEmpty() || m_contentEncoding == "identity") {
        return body;
    }
    // It decoded within the limit once, and decodes the same again.
    QByteArray whole;
    const std::unique_ptr<BodyDecoder> decoder = BodyDecoder::make(m_contentEncoding);
    if (!decoder || !decoder->feed(body, whole, m_decodedLimit) || !decoder->complete()) {
        return {};
    }
    return whole;
}

void HttpReplyParser::complete()
{
    // A coded body cut short is as unreadable as a corrupt one.
    if (m_decoder && !m_unreadable && !m_decoder->complete()) {
        m_unreadable = true;
        m_body = QByteArray();
    }
    m_decoder.reset();
    m_decoded = QByteArray();
    m_state = State::Complete;
}

void HttpReplyParser::run()
{
    QByteArray line;
    while (m_state == State::Reading) {
        switch (m_phase) {
        case Phase::StatusLine:
            if (!takeLine(line)) {
                return;
            }
            if (!readStatusLine(line)) {
                fail();
                return;
            }
            m_phase = Phase::Headers;
            break;
        case Phase::Headers:
            if (!takeLine(line)) {
                return;
            }
            if (line.isEmpty() ? !endOfHead() : !readHeader(line)) {
                fail();
                return;
            }
            break;
        case Phase::Body:
        case Phase::ChunkData: {
            const qint64 available = m_buffer.size() - m_offset;
            const qint64 take = std::min(available, m_remaining);
            if (take == 0) {
                return;
            }
            appendBody(QByteArrayView(m_buffer.constData() + m_offset, qsizetype(take)));
            m_offset += qsizetype(take);
            m_remaining -= take;
            if (m_remaining == 0) {
                m_phase = m_phase == Phase::Body ? Phase::Done : Phase::ChunkEnd;
            }
            break;
        }
        case Phase::UntilClose:
            appendBody(QByteArrayView(m_buffer.constData() + m_offset, m_buffer.size() - m_offset));
            m_offset = m_buffer.size();
            return;
        case Phase::ChunkSize: {
            if (!takeLine(line)) {
                return;
            }
            // Hex digits, then optional extensions after ';'.
            const qsizetype semicolon = line.indexOf(';');
            const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
            if (digits.isEmpty() || digits.size() > 15) {
                fail();
                return;
            }
            qint64 size = 0;
            for (const char c : digits) {
                const int digit = Protocol::hexDigit(c);
                if (digit < 0) {
                    fail();
                    return;
                }
                size = size * 16 + digit;
            }
            m_remaining = size;
            m_phase = size == 0 ? Phase::Trailers : Phase::ChunkData;
            break;
        }
        case Phase::ChunkEnd:
            if (!takeLine(line)) {
                return;
            }
            if (!line.isEmpty()) {
                fail();
                return;
            }
            m_phase = Phase::ChunkSize;
            break;
        case Phase::Trailers:
            if (!takeLine(line)) {
                return;
            }
            if (line.isEmpty()) {
                m_phase = Phase::Done;
            } else if (++m_headerCount > maxHeaderCount) {
                fail();
                return;
            }
            break;
        case Phase::Done:
            complete();
            // Bytes past the reply were never asked for: the connection is not in step.
            m_reusable = !m_closeAsked && m_http11 && m_offset == m_buffer.size();
            return;
        }
    }
}
