// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The synthetic book of 100,000 entries exported to a CSV and an XLSX file,
// and the import's dry run of a CSV file of 10,000 rows.
#include "SyntheticBook.h"

#include "cash_api/ReplyDecoding.h"
#include "exchange/CsvFile.h"
#include "exchange/ImportPlan.h"
#include "exchange/XlsxFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times CSV and XLSX export and a CSV dry-run import over one shared entry list, which is decoded
// on the first call and kept for the later benchmarks. Each benchmark works out its totals before
// its timed loop, so decoding and summing stay out of the measured time. Sizes and row counts are
// attached as counters once the loop has ended.
const EntryList &book()
{
    static const EntryList entries = ReplyDecoding::decodeEntryList(syntheticEntriesReply(100000));
    return entries;
}

const SheetPeriod &everything()
{
    static const SheetPeriod period = SheetPeriod::range(QDate(2023, 1, 1), QDate(2025, 12, 31));
    return period;
}

void exportCsv(benchmark::State &state)
{
    const CashTotals totals = CashTotals::calculateDays(book(), everything().first, everything().last);
    QTemporaryDir dir;
    // Declared outside the loop so that the last iteration's size is still there for the file_MB
    // counter.
    QByteArray bytes;
    for (auto _ : state) {
        bytes = CsvFile::exportBytes(totals.source, totals.periodEntries);
        QFile file(dir.filePath(QStringLiteral("book.csv")));
        // A short write counts as a failure too, since write() returns the bytes accepted, or -1
        // on error. WriteOnly truncates, so each iteration replaces the same file, and closing it
        // in the destructor is part of the timed work.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("the file could not be written");
            return;
        }
    }
    state.counters["entries"] = double(totals.periodEntries.size());
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}
// Wall-clock time is reported, so waiting on the disk counts as well as CPU time.
BENCHMARK(exportCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void exportXlsx(benchmark::State &state)
{
    const CashTotals totals = CashTotals::calculateDays(book(), everything().first, everything().last);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    for (auto _ : state) {
        const QString error = XlsxFile::write(path, totals, everything());
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["entries"] = double(totals.periodEntries.size());
    state.counters["file_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(exportXlsx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The first 10,000 entries of the book as an exported CSV file, read and
// checked row by row.
void importDryRun(benchmark::State &state)
{
    const CashTotals totals = CashTotals::calculateDays(book(), everything().first, everything().last);
    const QByteArray file = CsvFile::exportBytes(totals.source, totals.periodEntries.mid(0, 10000));
    qsizetype rows = 0;
    for (auto _ : state) {
        const ImportPlan plan = ImportPlan::dryRun(file, QDate(2026, 1, 1));
        // Refused rows are counted too: 9,990 in the plan and 10 refused give 10,000.
        rows = plan.rows.size() + plan.refused.size();
        benchmark::DoNotOptimize(plan.rows.data());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(importDryRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the run, because it reads the --benchmark_ flags, such as the filter, from
    // the command line.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
