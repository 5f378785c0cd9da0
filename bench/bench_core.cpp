// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The client core on a book of 100,000 entries. Targets on the 2-core build
// machine: decoding the reply <= 150 ms, the period totals <= 5 ms, the search <= 5 ms.
#include "SyntheticBook.h"

#include "cash_api/ReplyDecoding.h"
#include "ledger/CashTotals.h"
#include "ledger/LedgerSearch.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int bookSize = 100000;

const QByteArray &reply()
{
    static const QByteArray body = syntheticEntriesReply(bookSize);
    return body;
}

const RecordList &book()
{
    static const RecordList records = ReplyDecoding::decodeRecordList(reply());
    return records;
}

void decodeEntriesReply(benchmark::State &state)
{
    for (auto _ : state) {
        RecordList records = ReplyDecoding::decodeRecordList(reply());
        benchmark::DoNotOptimize(records.constData());
        state.PauseTiming(); // freeing the list is not part of decoding
        records = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * reply().size());
    state.counters["MB"] = double(reply().size()) / 1e6;
}
BENCHMARK(decodeEntriesReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// For comparison: nlohmann's own parser on the same body.
void nlohmannParseEntriesReply(benchmark::State &state)
{
    for (auto _ : state) {
        Json value = Json::parse(reply().begin(), reply().end());
        benchmark::DoNotOptimize(value.size());
        state.PauseTiming();
        value = nullptr;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * reply().size());
}
BENCHMARK(nlohmannParseEntriesReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void cashTotals(benchmark::State &state, const char *period)
{
    const QString key = QString::fromLatin1(period);
    for (auto _ : state) {
        CashTotals totals = CashTotals::calculate(book(), QDate(2024, 6, 15), key);
        benchmark::DoNotOptimize(totals.closing);
    }
}
BENCHMARK_CAPTURE(cashTotals, day, "day")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(cashTotals, month, "month")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(cashTotals, year, "year")->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on 1,000 entries that stay in the cache: the cost of the work itself.
void cashTotalsSmall(benchmark::State &state)
{
    const RecordList small = book().mid(0, 1000);
    for (auto _ : state) {
        CashTotals totals = CashTotals::calculate(small, QDate(2024, 6, 15), QStringLiteral("year"));
        benchmark::DoNotOptimize(totals.closing);
    }
}
BENCHMARK(cashTotalsSmall)->Unit(benchmark::kMicrosecond);

// The search over every entry of the book (a period as large as the whole book).
void search(benchmark::State &state, const char *query)
{
    QList<const Record *> all;
    for (const Record &record : book()) {
        all.append(&record);
    }
    const QString text = QString::fromUtf8(query);
    qsizetype shown = 0;
    for (auto _ : state) {
        const LedgerSearch filter(text);
        shown = filter.filter(all).size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = double(shown);
}
BENCHMARK_CAPTURE(search, latin, "Electricity")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(search, bengali, "বিদ্যুৎ")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(search, author, "nasrin")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(search, empty, "  ")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The client runs with glibc's default allocator settings. With
    // VELMORA_BENCH_KEEP_FREED=1 freed memory stays with the process instead,
    // to measure what that tuning would gain (docs/engine.md has the figures).
    if (qEnvironmentVariableIntValue("VELMORA_BENCH_KEEP_FREED") == 1) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc accepts
    }

    // The first decode of the process also pays for touching fresh memory (the
    // parser's working memory and the records themselves); it is shown apart.
    // Building the book here also keeps that cost out of the timed runs, which
    // show decoding as it is from the client's second refresh on.
    const auto start = std::chrono::steady_clock::now();
    (void)book();
    const std::chrono::duration<double, std::milli> cold = std::chrono::steady_clock::now() - start;
    std::fprintf(
        stderr, "first decode of %.1f MB in this process: %.0f ms\n", double(reply().size()) / 1e6, cold.count());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
