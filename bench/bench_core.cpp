// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The client core on a book of 100,000 entries over three years. Targets:
// the "entries" reply into the entry list <= 30 ms, decompression included;
// the period totals of a day, month or year <= 1 ms; one search keystroke with
// the ledger's model update <= 3 ms. bench/run prints these beside the window
// figures.
#include "SyntheticBook.h"

#include "shell/CashHomeState.h"
#include "ledger/LedgerPanelState.h"
#include "cash_api/EntryListSink.h"
#include "cash_api/HttpReplyParser.h"
#include "cash_api/ReplyDecoding.h"
#include "ledger/CashTotals.h"
#include "ledger/HeadTotals.h"
#include "ledger/LedgerSearch.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int bookSize = 100000;
const QDate anchor(2024, 6, 15);

const QByteArray &reply()
{
    static const QByteArray body = syntheticEntriesReply(bookSize);
    return body;
}

// The reply body as the client holds it: read from the connection by the
// HTTP reply parser, in pieces of the size of a TLS record.
QByteArray receivedBody()
{
    static const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(reply().size()) + "\r\n\r\n";
    HttpReplyParser parser;
    parser.feed(head);
    constexpr qsizetype piece = 16 * 1024;
    for (qsizetype at = 0; at < reply().size(); at += piece) {
        parser.feed(QByteArrayView(reply()).sliced(at, std::min(piece, reply().size() - at)));
    }
    Q_ASSERT(parser.state() == HttpReplyParser::State::Complete);
    return parser.takeBody();
}

// The reply as the service sends it compressed: a zstd frame per run of
// about 17 kB (a page of 64 entries), at the service's level.
const QByteArray &zstdReply()
{
    static const QByteArray coded = [] {
        QByteArray out;
        constexpr qsizetype page = 17 * 1024;
        for (qsizetype at = 0; at < reply().size(); at += page) {
            const QByteArrayView run = QByteArrayView(reply()).sliced(at, std::min(page, reply().size() - at));
            QByteArray frame(qsizetype(ZSTD_compressBound(std::size_t(run.size()))), '\0');
            frame.resize(qsizetype(ZSTD_compress(frame.data(), std::size_t(frame.size()), run.data(), std::size_t(run.size()), 6)));
            out += frame;
        }
        return out;
    }();
    return coded;
}

const EntryList &book()
{
    static const EntryList entries = ReplyDecoding::decodeEntryList(reply());
    return entries;
}

// (a) The reply body into the list the home controller keeps, as the client
// decodes it: record by record.
void decodeEntriesReply(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray body = receivedBody();
        state.ResumeTiming();
        EntryList entries = ReplyDecoding::decodeEntryList(std::move(body));
        benchmark::DoNotOptimize(entries.constData());
        state.PauseTiming(); // freeing the list is not part of decoding
        entries = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * reply().size());
    state.counters["MB"] = double(reply().size()) / 1e6;
    state.counters["listMB"] = double(book().byteSize()) / 1e6;
}
BENCHMARK(decodeEntriesReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// (a, heads) The same book with every entry under a head of account (or
// under none): what reading the head costs the decode.
void decodeEntriesReplyWithHeads(benchmark::State &state)
{
    static const QByteArray withHeads = syntheticEntriesReply(bookSize, true);
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray body = withHeads;
        state.ResumeTiming();
        EntryList entries = ReplyDecoding::decodeEntryList(std::move(body));
        benchmark::DoNotOptimize(entries.constData());
        state.PauseTiming();
        entries = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * withHeads.size());
}
BENCHMARK(decodeEntriesReplyWithHeads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// (a') The same reply compressed with zstd, as the service sends it to a
// client that asks, read as CashApi::entryList reads it: the reply parser
// undoes the coding as the bytes arrive and hands each step to the entry
// list's sink, which decodes it on its worker meanwhile. The sink is sized
// from the last list, as on every fetch after the first. Target <= 30 ms in all.
void compressedReplyIntoList(benchmark::State &state, EntryListSink::Decoding decoding)
{
    static const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: zstd\r\n"
                                   "Content-Length: "
        + QByteArray::number(zstdReply().size()) + "\r\n\r\n";
    const QByteArray &coded = zstdReply();
    for (auto _ : state) {
        EntryListSink sink(reply().size(), decoding);
        HttpReplyParser parser;
        parser.setBodySink(&sink);
        parser.feed(head);
        constexpr qsizetype piece = 16 * 1024;
        for (qsizetype at = 0; at < coded.size(); at += piece) {
            parser.feed(QByteArrayView(coded).sliced(at, std::min(piece, coded.size() - at)));
        }
        if (parser.state() != HttpReplyParser::State::Complete || parser.bodyUnreadable() || !parser.bodySunk()) {
            state.SkipWithError("the compressed reply did not decode");
            break;
        }
        const QByteArray whole = sink.needsWholeBody() ? parser.takeWholeBody() : QByteArray();
        EntryList entries = sink.finish(whole);
        benchmark::DoNotOptimize(entries.constData());
        state.PauseTiming();
        entries = {};
        state.ResumeTiming();
    }
    state.counters["MB"] = double(zstdReply().size()) / 1e6;
}
void decodeCompressedEntriesReply(benchmark::State &state)
{
    compressedReplyIntoList(state, EntryListSink::Decoding::OnWorker);
}
BENCHMARK(decodeCompressedEntriesReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// For comparison: the same, decoded on the thread that undoes the coding.
void decodeCompressedEntriesReplyOneThread(benchmark::State &state)
{
    compressedReplyIntoList(state, EntryListSink::Decoding::Here);
}
BENCHMARK(decodeCompressedEntriesReplyOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// For comparison: the same body into one JSON record per entry, as the client
// held the book before the compact list.
void decodeRecordList(benchmark::State &state)
{
    for (auto _ : state) {
        RecordList records = ReplyDecoding::decodeRecordList(reply());
        benchmark::DoNotOptimize(records.constData());
        state.PauseTiming();
        records = {};
        state.ResumeTiming();
    }
}
BENCHMARK(decodeRecordList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// (b) The totals of one period, a pass over the whole book.
void cashTotals(benchmark::State &state, Ledger::Period period)
{
    qsizetype inside = 0;
    for (auto _ : state) {
        CashTotals totals = CashTotals::calculate(book(), anchor, period);
        inside = totals.periodEntries.size();
        benchmark::DoNotOptimize(totals.closing);
    }
    state.counters["inPeriod"] = double(inside);
}
BENCHMARK_CAPTURE(cashTotals, day, Ledger::Period::Day)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(cashTotals, month, Ledger::Period::Month)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(cashTotals, year, Ledger::Period::Year)->Unit(benchmark::kMillisecond)->UseRealTime();

// (b, heads) A year's figures head by head, from the year's totals, as the
// ledger works them out below the cards.
void headTotals(benchmark::State &state)
{
    static const EntryList withHeads = ReplyDecoding::decodeEntryList(syntheticEntriesReply(bookSize, true));
    QList<Head> heads;
    for (int id = 1; id <= 11; ++id) {
        heads.append({ id, QStringLiteral("খাত %1").arg(id), Head::Kind::Both, id, true });
    }
    const HeadList list(heads);
    const CashTotals totals = CashTotals::calculate(withHeads, anchor, Ledger::Period::Year);
    for (auto _ : state) {
        HeadTotals rows = HeadTotals::calculate(totals, list);
        benchmark::DoNotOptimize(rows.total.expense);
    }
    state.counters["inPeriod"] = double(totals.periodEntries.size());
}
BENCHMARK(headTotals)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search alone over every entry of the book (a period as large as the book).
void search(benchmark::State &state, const char *query)
{
    QList<const Entry *> all;
    for (const Entry &entry : book()) {
        all.append(&entry);
    }
    const QString text = QString::fromUtf8(query);
    qsizetype shown = 0;
    for (auto _ : state) {
        const LedgerSearch filter(text);
        shown = filter.filter(book(), all).size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = double(shown);
}
BENCHMARK_CAPTURE(search, latin, "Electricity")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(search, bengali, "বিদ্যুৎ")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(search, author, "nasrin")->Unit(benchmark::kMillisecond)->UseRealTime();

// (c) One keystroke in the search field on the year view: what the ledger
// does for it, the totals, the search, the group sums and both models' reset.
void searchKeystroke(benchmark::State &state, const char *query)
{
    CashHomeState home;
    LedgerPanelState &ledger = *home.ledger();
    const QString text = QString::fromUtf8(query);
    for (auto _ : state) {
        ledger.update(book(), anchor, Ledger::Period::Year, text);
        benchmark::DoNotOptimize(ledger.incomeModel()->rowCount());
    }
    state.counters["shown"] = double(ledger.incomeModel()->rowCount() + ledger.expenseModel()->rowCount());
}
BENCHMARK_CAPTURE(searchKeystroke, latin, "Electricity")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(searchKeystroke, bengali, "বিদ্যুৎ")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(searchKeystroke, oneLetter, "e")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(searchKeystroke, empty, "")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The client runs with glibc's default allocator settings. With
    // VELMORA_BENCH_KEEP_FREED=1 freed memory stays with the process instead,
    // to measure what that tuning would gain.
#if defined(__GLIBC__)
    if (qEnvironmentVariableIntValue("VELMORA_BENCH_KEEP_FREED") == 1) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc accepts
    }
#endif

    // The first decode of the process also pays for touching fresh memory (the
    // parser's working memory and the list itself); it is shown apart.
    // Building the book here also keeps that cost out of the timed runs, which
    // show decoding as it is from the client's second refresh on.
    (void)reply(); // making the synthetic reply is not decoding
    const auto start = std::chrono::steady_clock::now();
    (void)book();
    const std::chrono::duration<double, std::milli> cold = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "first decode of %.1f MB in this process: %.0f ms; the list holds %.1f MB\n",
        double(reply().size()) / 1e6, cold.count(), double(book().byteSize()) / 1e6);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
