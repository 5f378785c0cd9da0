// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryList.h"

#include "store/EntryTable.h"
#include "store/Store.h"

#include <algorithm>
#include <tuple>

namespace velmora {

EntryList::EntryList(Store &store, RecordWriter record)
    : m_store(store)
    , m_record(std::move(record))
{
}

std::shared_ptr<const JsonList> EntryList::current()
{
    return m_store.read([&](QSqlDatabase &db) -> std::shared_ptr<const JsonList> {
        const std::int64_t generation = EntryTable::generation(db);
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
    });
}

std::vector<EntryList::Row> EntryList::changedSince(QSqlDatabase &db, std::int64_t generation)
{
    std::vector<Row> rows;
    EntryTable::changedSince(db, generation, [&](EntryRow &&e) {
        rows.push_back(Row { e.id, e.day.toStdString(), e.deleted ? nullptr : m_record(e) });
    });
    return rows;
}

void EntryList::refresh(QSqlDatabase &db, std::int64_t generation)
{
    auto readAll = [&] {
        std::vector<Row> rows = changedSince(db, -1);
        State fresh;
        std::erase_if(rows, [&](const Row &row) {
            fresh.deletedRows += row.record ? 0 : 1;
            return !row.record;
        });
        std::sort(rows.begin(), rows.end(),
            [](const Row &a, const Row &b) { return std::tie(a.day, a.id) < std::tie(b.day, b.id); });
        auto list = std::make_shared<JsonList>();
        list->items.reserve(rows.size());
        fresh.keys.reserve(rows.size());
        for (Row &row : rows) {
            fresh.dayOf.emplace(row.id, row.day);
            fresh.keys.emplace_back(std::move(row.day), row.id);
            list->items.push_back(std::move(row.record));
        }
        fresh.list = std::move(list);
        m_state = std::move(fresh);
    };

    if (!m_state.list) {
        readAll();
    } else {
        const std::vector<Row> rows = changedSince(db, m_state.generation);
        if (rows.size() > 1000) {
            readAll(); // cheaper than moving that many entries one by one
        } else {
            // Replies still being sent keep the old list: change a copy.
            auto list = std::make_shared<JsonList>(*m_state.list);
            auto &keys = m_state.keys;
            for (const Row &row : rows) {
                if (const auto old = m_state.dayOf.find(row.id); old != m_state.dayOf.end()) {
                    const std::pair<std::string, std::int64_t> key { old->second, row.id };
                    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
                    if (at != keys.end() && *at == key) {
                        list->items.erase(list->items.begin() + (at - keys.begin()));
                        keys.erase(at);
                    }
                    m_state.dayOf.erase(old);
                }
                if (!row.record) {
                    ++m_state.deletedRows;
                    continue;
                }
                std::pair<std::string, std::int64_t> key { row.day, row.id };
                const auto at = std::lower_bound(keys.begin(), keys.end(), key);
                list->items.insert(list->items.begin() + (at - keys.begin()), row.record);
                keys.insert(at, std::move(key));
                m_state.dayOf.emplace(row.id, row.day);
            }
            m_state.list = std::move(list);
        }
        // Rows removed behind the service's back (by hand, by a restore)
        // leave no trace in the generations: then read everything again.
        if (EntryTable::rowCount(db) != std::int64_t(m_state.keys.size()) + m_state.deletedRows) {
            readAll();
        }
    }
    JsonList &list = *m_state.list; // a new list, not yet handed out
    list.size = 2;
    for (const auto &item : list.items) {
        list.size += item->size() + 1;
    }
    if (!list.items.empty()) {
        list.size -= 1; // n items, n - 1 commas
    }
    m_state.generation = generation;
}

} // namespace velmora
