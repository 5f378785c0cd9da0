// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryListSink.h"

#include "EntryListDecoder.h"
#include "ReplyDecoding.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

qint64 nsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

// Pieces waiting for the worker: a few steps of decoding (each at most 256 KiB).
constexpr std::size_t maxWaiting = 8;

} // namespace

// The decoder and, on a worker, the queue. While the worker drains the queue
// the decoder is the worker's alone; the caller touches it only once the
// worker has stopped.
struct EntryListSink::State
{
    std::unique_ptr<EntryListDecoder> decoder;
    qint64 decodingNs = 0;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> waiting;
    std::vector<QByteArray> spare; // buffers the worker is done with, for the next pieces
    bool draining = false; // the worker runs
    bool cancelled = false;
    // Runs only while there is something to decode, so that it never waits
    // for a body that will not come (a fetch abandoned by CashApi::close()).
    std::thread worker;

    void feed(QByteArrayView bytes)
    {
        const auto start = std::chrono::steady_clock::now();
        decoder->feed(bytes);
        decodingNs += nsSince(start);
    }

    // The worker: decodes what waits, and ends once nothing does.
    void drain()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (waiting.empty() || cancelled) {
                waiting.clear();
                draining = false;
                changed.notify_all();
                return;
            }
            QByteArray piece = std::move(waiting.front());
            waiting.pop_front();
            changed.notify_all();
            lock.unlock();
            feed(piece);
            lock.lock();
            piece.resize(0);
            spare.push_back(std::move(piece));
        }
    }

    // Until the worker has stopped; `cancel` drops what still waits.
    void settle(bool cancel)
    {
        {
            std::unique_lock lock(mutex);
            cancelled = cancelled || cancel;
            changed.wait(lock, [this] { return !draining; });
        }
        if (worker.joinable()) {
            worker.join();
        }
    }
};

EntryListSink::EntryListSink(qint64 expectedBytes, Decoding decoding, qint64 firstHere)
    : m_decoding(decoding)
    , m_firstHere(firstHere)
    , m_expected(std::max<qint64>(expectedBytes, 0))
    , m_state(std::make_unique<State>())
{
}

EntryListSink::~EntryListSink()
{
    m_state->settle(true);
}

void EntryListSink::start(qint64 expectedBytes)
{
    if (expectedBytes >= 0) {
        m_expected = expectedBytes;
    }
    m_state->settle(true);
    m_state->cancelled = false;
    m_state->decoder = std::make_unique<EntryListDecoder>(std::size_t(m_expected));
    m_state->decodingNs = 0;
    m_bytes = 0;
    m_handedOver = false;
}

void EntryListSink::write(QByteArrayView bytes)
{
    State &state = *m_state;
    if (!state.decoder) {
        start(-1);
    }
    if (!m_handedOver) {
        if (m_decoding == Decoding::Here || m_bytes + bytes.size() <= m_firstHere) {
            m_bytes += bytes.size();
            state.feed(bytes);
            return;
        }
        m_handedOver = true;
    }
    m_bytes += bytes.size();
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&state] { return state.waiting.size() < maxWaiting; });
    QByteArray piece;
    if (!state.spare.empty()) {
        piece = std::move(state.spare.back());
        state.spare.pop_back();
    }
    // Copied without the lock, so that the worker goes on meanwhile.
    lock.unlock();
    piece.append(bytes.data(), bytes.size());
    lock.lock();
    state.waiting.push_back(std::move(piece));
    if (state.draining) {
        return;
    }
    state.draining = true;
    lock.unlock();
    // The worker before has ended (it stops only with nothing left to decode).
    if (state.worker.joinable()) {
        state.worker.join();
    }
    try {
        state.worker = std::thread([&state] { state.drain(); });
    } catch (const std::system_error &) {
        state.drain(); // no thread to be had: decoded here
    }
}

bool EntryListSink::needsWholeBody()
{
    m_state->settle(false);
    if (!m_state->decoder) {
        start(-1);
    }
    return m_state->decoder->lenient();
}

EntryList EntryListSink::finish(QByteArrayView wholeBody)
{
    State &state = *m_state;
    state.settle(false);
    if (!state.decoder) {
        start(-1);
    }
    const auto start = std::chrono::steady_clock::now();
    // As ReplyDecoding::decodeEntryList decides for the whole body.
    EntryList list
        = state.decoder->lenient() ? ReplyDecoding::decodeWholeEntryList(wholeBody) : state.decoder->finish();
    state.decodingNs += nsSince(start);
    return list;
}

qint64 EntryListSink::decodingNs() const
{
    return m_state->decodingNs;
}
