// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The bytes of a connection as the service client reads a reply off it, cut
// into pieces where the input says: the reply reader must end in a state, never
// in a fault, and give the same outcome however the bytes arrive.
#include "cash_api/HttpReplyParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The first byte picks the piece size, the rest is the connection.
    const qsizetype step = data[0] % 16 + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    HttpReplyParser whole;
    whole.feed(bytes);
    whole.finish();

    HttpReplyParser pieces;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        pieces.feed(bytes.sliced(at, std::min(step, bytes.size() - at)));
    }
    pieces.finish();

    if (whole.state() != pieces.state()
        || (whole.state() == HttpReplyParser::State::Complete
            && (whole.status() != pieces.status() || whole.body() != pieces.body()))) {
        std::abort();
    }
    return 0;
}
