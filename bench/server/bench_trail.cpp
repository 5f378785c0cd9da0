// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Reading the trail of a large book: the history of one entry (target: at
// most 20 ms) and a page of activity (target: at most 50 ms), on the store
// named by VELMORA_BENCH_DB ("sqlite" for a temporary file, or a
// postgresql:// URL of an empty database). The book: 100,000 entries and
// 300,000 history rows (each entry created, edited and approved), so
// 300,000 events in the trail. Run through bench/server/trail.
#include "book/BookTrail.h"
#include "store/EntryTable.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

constexpr int entryCount = 100000;
const QStringList authors = { u"karim"_s, u"rahim"_s, u"salma"_s, u"mitu"_s };

struct Book
{
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<BookTrail> trail;
    std::int64_t firstId = 0;
};

Book &book()
{
    static Book b = [] {
        Book made;
        const QString db = qEnvironmentVariable("VELMORA_BENCH_DB", u"sqlite"_s);
        made.store = std::make_unique<Store>(db == u"sqlite" ? u"sqlite:"_s + made.dir.filePath(u"book.sqlite"_s) : db);
        made.store->migrate();
        std::vector<NewEntryRow> rows;
        rows.reserve(entryCount);
        const QDate first(2023, 1, 1);
        for (int i = 0; i < entryCount; ++i) {
            NewEntryRow e;
            e.day = first.addDays(i % 1000).toString(Qt::ISODate);
            e.kind = i % 3 == 0 ? u"income"_s : u"expense"_s;
            e.title = u"এন্ট্রি %1 অফিসের খরচ"_s.arg(i);
            e.notes = i % 4 == 0 ? u"নোট"_s : QString();
            e.amount = 100 + i;
            e.status = e.kind == u"income" ? u"approved"_s : u"pending"_s;
            e.author = authors[i % authors.size()];
            rows.push_back(std::move(e));
        }
        made.store->write([&](QSqlDatabase &db) {
            EntryTable::insertMany(db, rows, 1700000000);
            // Every entry edited by its author, then approved: the trail's
            // triggers add an event for each state.
            sql(db,
                u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, "
                u"reviewer, rejection_reason, changed_by, changed_at) SELECT entry_id, 2, 'edit', day, kind, title, "
                u"notes, amount + 1, status, reviewer, rejection_reason, changed_by, changed_at + 60 FROM "
                u"entry_history "
                u"WHERE version = 1"_s);
            sql(db,
                u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, "
                u"reviewer, rejection_reason, changed_by, changed_at) SELECT entry_id, 3, 'approve', day, kind, title, "
                u"notes, amount, 'approved', 'anika', rejection_reason, 'anika', changed_at + 60 FROM entry_history "
                u"WHERE version = 2"_s);
            QSqlQuery first = sql(db, u"SELECT MIN(id) FROM entries"_s);
            first.next();
            made.firstId = first.value(0).toLongLong();
        });
        if (made.store->kind() == Store::Kind::Postgres) {
            QSqlDatabase db = made.store->connection();
            sql(db, u"ANALYZE entries, entry_history, trail"_s);
        }
        made.trail = std::make_unique<BookTrail>(*made.store);
        return made;
    }();
    return b;
}

void historyOfOneEntry(benchmark::State &state)
{
    Book &b = book();
    auto *random = QRandomGenerator::global();
    for (auto _ : state) {
        const std::int64_t id = b.firstId + random->bounded(entryCount);
        auto states = b.trail->history(id, true);
        if (states.size() != 3) {
            state.SkipWithError("an entry without its three states");
            break;
        }
        benchmark::DoNotOptimize(states);
    }
}
BENCHMARK(historyOfOneEntry)->Unit(benchmark::kMillisecond);

// A page of 50 (the client's) or 200 (the largest), newest or deep in the
// trail, with and without filters.
void activityPage(benchmark::State &state)
{
    Book &b = book();
    TrailTable::PageQuery query;
    query.limit = int(state.range(0));
    const bool deep = state.range(1) == 1;
    const int filter = int(state.range(2));
    if (filter == 1) {
        query.actor = u"rahim"_s;
    } else if (filter == 2) {
        query.action = u"approve"_s;
    } else if (filter == 3) {
        query.actor = u"salma"_s;
        query.action = u"edit"_s;
    } else if (filter == 4) {
        // A user with no events: the whole index range is looked at and found empty.
        query.actor = u"nobody"_s;
    }
    if (deep) {
        query.before = 150000;
    }
    for (auto _ : state) {
        auto page = b.trail->activity(query);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(activityPage)
    ->ArgNames({ "limit", "deep", "filter" })
    ->Args({ 50, 0, 0 })
    ->Args({ 200, 0, 0 })
    ->Args({ 50, 1, 0 })
    ->Args({ 50, 0, 1 })
    ->Args({ 50, 1, 2 })
    ->Args({ 50, 0, 3 })
    ->Args({ 200, 1, 3 })
    ->Args({ 50, 0, 4 })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    book();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
