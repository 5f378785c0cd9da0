// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

class Store;
struct EntryRow;

/// A JSON array kept as its members' texts: "[" + items joined by "," + "]".
/// Shared between replies, and never copied into one string.
struct JsonList
{
    std::vector<std::shared_ptr<const std::string>> items;
    std::size_t size = 2; // of the whole array text
};

/// The list of live entries as last sent, ordered by day and id, kept in
/// memory and brought up to date from the entries changed since.
///
/// Each request reads the book's change marker in its own transaction, so a
/// change written by any process on the same database is in the very next
/// list: the memory only spares reading the unchanged entries again.
class EntryList
{
public:
    /// `record` writes one entry's text as the list carries it.
    using RecordWriter = std::function<std::shared_ptr<const std::string>(const EntryRow &)>;
    EntryList(Store &store, RecordWriter record);

    /// The list as of now.
    std::shared_ptr<const JsonList> current();

private:
    struct Row
    {
        std::int64_t id;
        std::string day;
        std::shared_ptr<const std::string> record; // null: deleted
    };
    struct State
    {
        std::int64_t generation = -1;
        std::vector<std::pair<std::string, std::int64_t>> keys; // (day, id) of each list item, in order
        std::unordered_map<std::int64_t, std::string> dayOf;
        std::int64_t deletedRows = 0;
        std::shared_ptr<JsonList> list;
    };
    void refresh(QSqlDatabase &db, std::int64_t generation);
    std::vector<Row> changedSince(QSqlDatabase &db, std::int64_t generation);

    Store &m_store;
    RecordWriter m_record;
    std::mutex m_mutex;
    State m_state;
};

} // namespace velmora
