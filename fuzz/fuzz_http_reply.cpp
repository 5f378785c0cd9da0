// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The bytes of a connection as the service client reads a reply off it, cut
// into pieces where the input says: the reply reader must end in a state, never
// in a fault, and give the same outcome however the bytes arrive. The second
// byte may make the rest a body in a content coding (gzip, zstd), so that the
// decoders see every shape of corrupt, cut and oversized input.
#include "cash_api/HttpReplyParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    // The first byte picks the piece size, the second the coding, the rest is
    // the connection, or the coded body of a reply.
    const qsizetype step = data[0] % 16 + 1;
    static const char *const codings[] = { nullptr, "gzip", "zstd" };
    const char *coding = codings[data[1] % 3];
    const QByteArrayView rest(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    QByteArray connection;
    if (coding) {
        connection = QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: ") + coding + "\r\nContent-Length: "
            + QByteArray::number(rest.size()) + "\r\n\r\n" + rest.toByteArray();
    } else {
        connection = rest.toByteArray();
    }
    const QByteArrayView bytes(connection);
    constexpr qint64 limit = 1024 * 1024; // a small bomb is refused as a large one is

    HttpReplyParser whole;
    whole.setDecodedLimit(limit);
    whole.feed(bytes);
    whole.finish();

    HttpReplyParser pieces;
    pieces.setDecodedLimit(limit);
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        pieces.feed(bytes.sliced(at, std::min(step, bytes.size() - at)));
    }
    pieces.finish();

    if (whole.state() != pieces.state()
        || (whole.state() == HttpReplyParser::State::Complete
            && (whole.status() != pieces.status() || whole.body() != pieces.body()
                || whole.bodyUnreadable() != pieces.bodyUnreadable() || whole.body().size() > limit))) {
        std::abort();
    }
    return 0;
}
