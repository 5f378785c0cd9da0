// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The cash sheet of the synthetic book of 100,000 entries written to a PDF
// file: a month (about 2,800 entries) and a whole year, with the time a page
// costs and how far the process's memory grows while the sheet is written;
// each by the sheet's own writer and, to compare, by Qt's QPdfWriter.
#include "SyntheticBook.h"

#include "cash_api/ReplyDecoding.h"
#include "sheet/SheetWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const EntryList &book()
{
    static const EntryList entries = ReplyDecoding::decodeEntryList(syntheticEntriesReply(100000));
    return entries;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 where there is none.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

enum class Writer { Sheet, Qt };

// Qt's writer: glyphs mapped to text through the fonts' character maps only.
bool writeWithQt(SheetWriter &writer, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QPdfWriter pdf(&file);
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("ক্যাশবই"));
    return writer.paint(pdf) == SheetWriter::Result::Written;
}

void writeSheet(benchmark::State &state, const SheetPeriod &period, Writer with = Writer::Sheet)
{
    const EntryList &entries = book();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    const long rssBefore = statusKb("VmRSS");
    int pages = 0;
    qint64 rows = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        SheetWriter writer(entries, { period, QStringLiteral("করিম"), QDateTime::currentDateTimeUtc() });
        SheetWriter::Result result {};
        QString error;
        if (with == Writer::Qt) {
            if (!writeWithQt(writer, path)) {
                state.SkipWithError("not written");
                return;
            }
        } else if (!writer.writePdf(path, result, error) || result != SheetWriter::Result::Written) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        pages = writer.pageCount();
        rows = qint64(writer.totals().periodEntries.size());
    }
    state.counters["entries"] = double(rows);
    state.counters["pages"] = pages;
    state.counters["page_ms"] = double(timer.elapsed()) / double(pages) / double(state.iterations());
    // The peak is the process's (it holds the book too); the growth is over
    // the resident size with the book loaded, before the first sheet.
    state.counters["rss_growth_MB"] = double(statusKb("VmHWM") - rssBefore) / 1024.0;
    state.counters["pdf_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}

void sheetMonth(benchmark::State &state)
{
    writeSheet(state, SheetPeriod::month(QDate(2024, 3, 1)));
}
BENCHMARK(sheetMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void sheetYear(benchmark::State &state)
{
    writeSheet(state, SheetPeriod::year(QDate(2024, 1, 1)));
}
BENCHMARK(sheetYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void sheetMonthQtWriter(benchmark::State &state)
{
    writeSheet(state, SheetPeriod::month(QDate(2024, 3, 1)), Writer::Qt);
}
BENCHMARK(sheetMonthQtWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void sheetYearQtWriter(benchmark::State &state)
{
    writeSheet(state, SheetPeriod::year(QDate(2024, 1, 1)), Writer::Qt);
}
BENCHMARK(sheetYearQtWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The sheet's font is registered with the font database, which needs a
    // GUI application (offscreen is enough).
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    book();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
