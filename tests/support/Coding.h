// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

#include <zlib.h>
#include <zstd.h>

/// Bodies in a content coding, as a service would send them.
namespace TestCoding {

// Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
// own. The buffer is sized from deflateBound, so one deflate call with Z_FINISH can take the whole
// text, and the unused tail is cut off afterwards.
inline QByteArray gzip(const QByteArray &text)
{
    z_stream z {};
    deflateInit2(&z, 6, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(text.size())) + 32), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return out;
}

// ZSTD_compressBound gives the worst-case size, and the array then shrinks to the size
// ZSTD_compress returns.
inline QByteArray zstd(const QByteArray &text)
{
    QByteArray out(qsizetype(ZSTD_compressBound(std::size_t(text.size()))), '\0');
    out.resize(qsizetype(ZSTD_compress(out.data(), std::size_t(out.size()), text.data(), std::size_t(text.size()), 3)));
    return out;
}

} // namespace TestCoding
