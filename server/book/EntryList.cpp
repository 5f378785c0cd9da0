// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryList.h"

#include "protocol/Generation.h"
#include "store/EntryTable.h"
#include "store/Store.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <tuple>

namespace velmora {

namespace {

// Members per page as the list is read whole; a page is split in two when
// inserts grow it to twice that. Small pages keep what a change copies small;
// the index of pages stays a small part of the list.
constexpr std::size_t pageMembers = 64;

} // namespace

EntryList::EntryList(Store &store, RecordWriter record)
    : m_store(store)
    , m_record(std::move(record))
    , m_epoch(std::random_device()() * 0x100000000ull + std::random_device()())
{
}

std::shared_ptr<const JsonList> EntryList::current()
{
    // The marker alone, in one statement of its own (one round trip on
    // PostgreSQL rather than four): when nothing changed since the list held,
    // that list is the answer. Otherwise the list is brought up to date in a
    // transaction that reads the marker again with the changes.
    {
        QSqlDatabase db = m_store.connection();
        const std::int64_t generation = EntryTable::generation(db);
        // Not behind m_mutex: a refresh that holds it (a whole rebuild takes a
        // second or more) does not hold up the requests it cannot change.
        std::lock_guard lock(m_publishedMutex);
        if (m_published.list && generation <= m_published.generation) {
            return m_published.list;
        }
    }
    return m_store.read([&](QSqlDatabase &db) { return upToDate(db, EntryTable::generation(db)); });
}

std::shared_ptr<const JsonList> EntryList::upToDate(QSqlDatabase &db, std::int64_t generation)
{
    std::lock_guard lock(m_mutex);
    // A list as new or newer than what this transaction sees is as good.
    if (m_state.list && generation <= m_state.generation) {
        return m_state.list;
    }
    try {
        refresh(db, generation);
    } catch (...) {
        m_state = State();
        throw;
    }
    return m_state.list;
}

EntryList::Changes EntryList::changesSince(std::int64_t held)
{
    return m_store.read([&](QSqlDatabase &db) {
        const std::int64_t generation = EntryTable::generation(db);
        Changes out;
        out.list = upToDate(db, generation);
        // The changes read below are those this transaction sees: they bring
        // a list of `held` to the list of its own generation, and to no other.
        if (out.list->version.empty() || out.list->generation != generation || held > generation
            || held < out.list->changesFrom) {
            return out;
        }
        const auto most = std::max<std::int64_t>(pageMembers, std::int64_t(out.list->members) / 4);
        std::vector<EntryRow> rows;
        EntryTable::changedSince(
            db, held, [&](EntryRow &&e) { rows.push_back(std::move(e)); }, most + 1);
        if (std::int64_t(rows.size()) > most) {
            return out;
        }
        // In the list's own order: by the day's UTF-8 text, then id.
        std::vector<std::pair<Key, const EntryRow *>> order;
        order.reserve(rows.size());
        for (const EntryRow &row : rows) {
            if (row.deleted) {
                out.deleted.push_back(row.id);
            } else {
                order.emplace_back(Key { row.day.toStdString(), row.id }, &row);
            }
        }
        std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        out.records.reserve(order.size());
        for (const auto &[key, row] : order) {
            out.records.push_back(m_record(*row));
        }
        std::sort(out.deleted.begin(), out.deleted.end());
        out.answered = true;
        out.base = held;
        return out;
    });
}

std::optional<std::int64_t> EntryList::generationOf(std::string_view version) const
{
    // "<epoch>-<generation>-<serial>", as refresh() writes it.
    char epoch[24];
    const int length = std::snprintf(epoch, sizeof epoch, "%016llx-", static_cast<unsigned long long>(m_epoch));
    if (version.substr(0, std::size_t(length)) != std::string_view(epoch, std::size_t(length))) {
        return std::nullopt;
    }
    const std::string_view rest = version.substr(std::size_t(length));
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !Protocol::generationOf(rest.substr(dash + 1))) {
        return std::nullopt; // the serial after the generation is a count too
    }
    return Protocol::generationOf(rest.substr(0, dash));
}

std::vector<EntryList::Row> EntryList::changedSince(QSqlDatabase &db, std::int64_t generation)
{
    std::vector<Row> rows;
    EntryTable::changedSince(db, generation, [&](EntryRow &&e) {
        rows.push_back(Row { e.id, e.day.toStdString(), e.deleted ? nullptr : m_record(e) });
    });
    return rows;
}

EntryList::Page EntryList::makePage(std::vector<Key> keys, std::vector<std::uint32_t> lengths, std::string text)
{
    return Page { std::move(keys), std::move(lengths), std::make_shared<std::string>(std::move(text)), true };
}

void EntryList::readAll(QSqlDatabase &db)
{
    std::vector<Row> rows = changedSince(db, -1);
    State fresh;
    std::erase_if(rows, [&](const Row &row) {
        fresh.deletedRows += row.record ? 0 : 1;
        return !row.record;
    });
    std::sort(rows.begin(), rows.end(),
        [](const Row &a, const Row &b) { return std::tie(a.day, a.id) < std::tie(b.day, b.id); });
    fresh.liveRows = std::int64_t(rows.size());
    fresh.pages.reserve(rows.size() / pageMembers + 1);
    for (std::size_t first = 0; first < rows.size(); first += pageMembers) {
        const std::size_t end = std::min(rows.size(), first + pageMembers);
        std::vector<Key> keys;
        std::vector<std::uint32_t> lengths;
        std::string text;
        std::size_t bytes = 0;
        for (std::size_t i = first; i < end; ++i) {
            bytes += rows[i].record->size() + 1;
        }
        text.reserve(bytes);
        keys.reserve(end - first);
        lengths.reserve(end - first);
        for (std::size_t i = first; i < end; ++i) {
            Row &row = rows[i];
            fresh.dayOf.emplace(row.id, row.day);
            keys.emplace_back(std::move(row.day), row.id);
            lengths.push_back(std::uint32_t(row.record->size()));
            text += ',';
            text += *row.record;
            row.record.reset();
        }
        fresh.pages.push_back(makePage(std::move(keys), std::move(lengths), std::move(text)));
    }
    m_state = std::move(fresh);
}

std::string &EntryList::ownText(Page &page)
{
    if (!page.copied) {
        // Lists handed out keep the page as it was.
        page.text = std::make_shared<std::string>(*page.text);
        page.copied = true;
    }
    page.coded.reset();
    return *page.text;
}

void EntryList::code(Page &page, bool first)
{
    if (page.coded && page.codedFirst == first) {
        return;
    }
    if (first) {
        std::string text = "[" + page.text->substr(1);
        page.coded = coding::compressPage(text);
    } else {
        page.coded = coding::compressPage(*page.text);
    }
    page.codedFirst = first;
}

void EntryList::erase(const Key &key)
{
    auto &pages = m_state.pages;
    const auto page = std::lower_bound(
        pages.begin(), pages.end(), key, [](const Page &p, const Key &k) { return p.keys.back() < k; });
    if (page == pages.end()) {
        return;
    }
    const auto at = std::lower_bound(page->keys.begin(), page->keys.end(), key);
    if (at == page->keys.end() || *at != key) {
        return;
    }
    const std::size_t index = std::size_t(at - page->keys.begin());
    if (page->keys.size() == 1) {
        pages.erase(page);
    } else {
        // Member i starts at its comma: after every member before it and their commas.
        const std::size_t offset = std::accumulate(page->lengths.begin(), page->lengths.begin() + index, index);
        ownText(*page).erase(offset, page->lengths[index] + 1);
        page->keys.erase(at);
        page->lengths.erase(page->lengths.begin() + std::ptrdiff_t(index));
    }
    --m_state.liveRows;
}

void EntryList::insert(Key key, const std::string &record)
{
    auto &pages = m_state.pages;
    ++m_state.liveRows;
    if (pages.empty()) {
        pages.push_back(makePage({ std::move(key) }, { std::uint32_t(record.size()) }, "," + record));
        return;
    }
    auto page = std::lower_bound(
        pages.begin(), pages.end(), key, [](const Page &p, const Key &k) { return p.keys.back() < k; });
    if (page == pages.end()) {
        page = pages.end() - 1; // after every member: at the end of the last page
    }
    const auto at = std::lower_bound(page->keys.begin(), page->keys.end(), key);
    const std::size_t index = std::size_t(at - page->keys.begin());
    const std::size_t offset = std::accumulate(page->lengths.begin(), page->lengths.begin() + index, index);
    ownText(*page).insert(offset, "," + record);
    page->keys.insert(at, std::move(key));
    page->lengths.insert(page->lengths.begin() + std::ptrdiff_t(index), std::uint32_t(record.size()));
    if (page->keys.size() >= 2 * pageMembers) {
        const std::size_t half = page->keys.size() / 2;
        const std::size_t split = std::accumulate(page->lengths.begin(), page->lengths.begin() + half, half);
        Page back = makePage(std::vector<Key>(page->keys.begin() + half, page->keys.end()),
            std::vector<std::uint32_t>(page->lengths.begin() + half, page->lengths.end()), page->text->substr(split));
        Page front = makePage(std::vector<Key>(page->keys.begin(), page->keys.begin() + half),
            std::vector<std::uint32_t>(page->lengths.begin(), page->lengths.begin() + half),
            page->text->substr(0, split));
        const auto where = page - pages.begin();
        pages[std::size_t(where)] = std::move(front);
        pages.insert(pages.begin() + where + 1, std::move(back));
    }
}

void EntryList::refresh(QSqlDatabase &db, std::int64_t generation)
{
    if (!m_state.list) {
        readAll(db);
        m_changesFrom = generation;
    } else {
        const std::vector<Row> rows = changedSince(db, m_state.generation);
        if (rows.size() > 1000) {
            readAll(db); // cheaper than moving that many entries one by one
        } else {
            for (const Row &row : rows) {
                if (const auto old = m_state.dayOf.find(row.id); old != m_state.dayOf.end()) {
                    erase({ old->second, row.id });
                    m_state.dayOf.erase(old);
                }
                if (!row.record) {
                    ++m_state.deletedRows;
                    continue;
                }
                insert({ row.day, row.id }, *row.record);
                m_state.dayOf.emplace(row.id, row.day);
            }
        }
        // Rows removed behind the service's back (by hand, by a restore)
        // leave no trace in the generations: then read everything again.
        if (EntryTable::rowCount(db) != m_state.liveRows + m_state.deletedRows) {
            readAll(db);
            m_changesFrom = generation;
        }
    }
    auto list = std::make_shared<JsonList>();
    list->pages.reserve(m_state.pages.size());
    for (Page &page : m_state.pages) {
        list->size += page.text->size();
        list->pages.push_back(page.text);
        page.copied = false; // handed out from now on
    }
    if (!list->pages.empty()) {
        list->size -= 1; // the first page's leading comma is not sent
    }
    if (m_coded) {
        // Only the pages this refresh changed, or that moved to or from the
        // front, are compressed again.
        std::vector<const coding::CodedPage *> coded;
        coded.reserve(m_state.pages.size());
        for (std::size_t i = 0; i < m_state.pages.size(); ++i) {
            code(m_state.pages[i], i == 0);
            coded.push_back(&*m_state.pages[i].coded);
        }
        list->zstd = coding::zstdList(coded);
        list->gzip = coding::gzipList(coded);
        char version[64];
        std::snprintf(version, sizeof version, "%016llx-%lld-%llu", static_cast<unsigned long long>(m_epoch),
            static_cast<long long>(generation), static_cast<unsigned long long>(++m_serial));
        list->version = version;
    }
    list->generation = generation;
    list->changesFrom = m_changesFrom;
    list->members = std::size_t(m_state.liveRows);
    m_state.list = std::move(list);
    m_state.generation = generation;
    std::lock_guard published(m_publishedMutex);
    m_published = Published { m_state.generation, m_state.list };
}

} // namespace velmora
