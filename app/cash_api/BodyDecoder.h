// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

/// Undoes a reply's content coding as its bytes arrive, appending what it
/// decodes to the body; never lets the body pass a given size.
class BodyDecoder
{
public:
    virtual ~BodyDecoder() = default;

    /// The decoder of `coding` (a Content-Encoding value in lower case:
    /// "zstd", "gzip" or "x-gzip"); null for any other.
    static std::unique_ptr<BodyDecoder> make(QByteArrayView coding);

    /// Decodes `bytes` onto the end of `body`. False when they are not of
    /// the coding, or when the body would pass `limit` bytes (it then stays
    /// at most a step of decoding past what it held).
    virtual bool feed(QByteArrayView bytes, QByteArray &body, qint64 limit) = 0;
    /// Whether what was fed ends where a whole coded body ends.
    [[nodiscard]] virtual bool complete() const = 0;

protected:
    /// How much a body grows for one step of decoding.
    static constexpr qint64 step = 256 * 1024;
};
