// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "BodyDecoder.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>

namespace {

// Room for the next step at the end of `body`, within `limit` and one byte
// past it (that byte tells a body at the limit from one over it). Returns the
// room's size; the caller cuts the body back to what was written.
qint64 makeRoom(QByteArray &body, qint64 limit, qint64 step)
{
    const qint64 room = std::min(step, limit - body.size() + 1);
    body.resize(body.size() + room);
    return room;
}

// zstd: any number of frames one after another (the service sends a frame per
// page of the list).
class ZstdDecoder final : public BodyDecoder
{
public:
    ZstdDecoder()
        : m_stream(ZSTD_createDStream())
    {
    }
    ~ZstdDecoder() override { ZSTD_freeDStream(m_stream); }

    bool feed(QByteArrayView bytes, QByteArray &body, qint64 limit) override
    {
        ZSTD_inBuffer in { bytes.data(), std::size_t(bytes.size()), 0 };
        m_fed = m_fed || !bytes.isEmpty();
        // Until the input is used up and the decoder holds nothing more to
        // give. (Called without input between frames, it would start waiting
        // for another frame.)
        bool full = false;
        while (in.pos < in.size || (full && m_left != 0)) {
            const qint64 start = body.size();
            const qint64 room = makeRoom(body, limit, step);
            ZSTD_outBuffer out { body.data() + start, std::size_t(room), 0 };
            m_left = ZSTD_decompressStream(m_stream, &out, &in);
            body.resize(start + qint64(out.pos));
            if (ZSTD_isError(m_left) || body.size() > limit) {
                return false;
            }
            full = out.pos == out.size;
        }
        return true;
    }
    [[nodiscard]] bool complete() const override { return m_fed && m_left == 0; }

private:
    ZSTD_DStream *m_stream;
    std::size_t m_left = 1; // what the decoder still expects of the frame; 0 between frames
    bool m_fed = false;
};

// gzip: one member or several one after another.
class GzipDecoder final : public BodyDecoder
{
public:
    GzipDecoder() { m_ok = inflateInit2(&m_stream, 16 + MAX_WBITS) == Z_OK; }
    ~GzipDecoder() override { inflateEnd(&m_stream); }

    bool feed(QByteArrayView bytes, QByteArray &body, qint64 limit) override
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        m_stream.avail_in = uInt(bytes.size());
        bool full = true;
        while (m_ok && (m_stream.avail_in > 0 || full)) {
            if (m_ended) {
                if (m_stream.avail_in == 0) {
                    break;
                }
                // Another member follows.
                m_ok = inflateReset(&m_stream) == Z_OK;
                m_ended = false;
                continue;
            }
            const qint64 start = body.size();
            const qint64 room = makeRoom(body, limit, step);
            m_stream.next_out = reinterpret_cast<Bytef *>(body.data() + start);
            m_stream.avail_out = uInt(room);
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            const qint64 written = room - qint64(m_stream.avail_out);
            body.resize(start + written);
            if (body.size() > limit || (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)) {
                m_ok = false;
                break;
            }
            m_ended = result == Z_STREAM_END;
            full = m_stream.avail_out == 0;
            if (result == Z_BUF_ERROR && !full) {
                break; // needs more input
            }
        }
        return m_ok;
    }
    [[nodiscard]] bool complete() const override { return m_ok && m_ended; }

private:
    z_stream m_stream {};
    bool m_ok = false;
    bool m_ended = false; // the last member read is whole
};

} // namespace

std::unique_ptr<BodyDecoder> BodyDecoder::make(QByteArrayView coding)
{
    if (coding == "zstd") {
        return std::make_unique<ZstdDecoder>();
    }
    if (coding == "gzip" || coding == "x-gzip") {
        return std::make_unique<GzipDecoder>();
    }
    return nullptr;
}
