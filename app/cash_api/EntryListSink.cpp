// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryListSink.h"

#include "EntryListDecoder.h"
#include "ReplyDecoding.h"

#include <algorithm>
#include <chrono>

namespace {

qint64 nsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

EntryListSink::EntryListSink(qint64 expectedBytes)
    : m_expected(std::max<qint64>(expectedBytes, 0))
{
}

EntryListSink::~EntryListSink() = default;

EntryListDecoder &EntryListSink::decoder()
{
    if (!m_decoder) {
        m_decoder = std::make_unique<EntryListDecoder>(std::size_t(m_expected));
    }
    return *m_decoder;
}

void EntryListSink::start(qint64 expectedBytes)
{
    if (expectedBytes >= 0) {
        m_expected = expectedBytes;
    }
    m_decoder.reset();
    m_bytes = 0;
    (void)decoder();
}

void EntryListSink::write(QByteArrayView bytes)
{
    const auto start = std::chrono::steady_clock::now();
    decoder().feed(bytes);
    m_bytes += bytes.size();
    m_decodingNs += nsSince(start);
}

bool EntryListSink::needsWholeBody()
{
    return decoder().lenient();
}

EntryList EntryListSink::finish(QByteArrayView wholeBody)
{
    const auto start = std::chrono::steady_clock::now();
    // As ReplyDecoding::decodeEntryList decides for the whole body.
    EntryList list = decoder().lenient() ? ReplyDecoding::decodeWholeEntryList(wholeBody) : decoder().finish();
    m_decodingNs += nsSince(start);
    return list;
}
