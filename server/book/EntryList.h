// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "JsonList.h"
#include "ListCoding.h"

#include <QSqlDatabase>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

class Store;
struct EntryRow;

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

    /// Whether the lists keep compressed forms (zstd, gzip) and a version.
    void setCoded(bool coded) { m_coded = coded; }

    /// The list as of now.
    std::shared_ptr<const JsonList> current();

    /// What brings a list of an older generation to `list`: the records of the
    /// entries changed since and still live, in the list's order, and the ids
    /// of those deleted since. Without `answered`, only the whole list will do.
    struct Changes
    {
        std::shared_ptr<const JsonList> list;
        bool answered = false;
        std::int64_t base = 0; // the generation the changes start from
        std::vector<std::shared_ptr<const std::string>> records;
        std::vector<std::int64_t> deleted;
    };
    /// The list as of now and the changes since generation `held`, read in
    /// one transaction, so that the changes are exactly the difference between
    /// the two lists whatever other writers do. Answered only when `held` is
    /// not past the list and not before its changesFrom, and the changes are
    /// few (at most a quarter of the list, or one page of it).
    Changes changesSince(std::int64_t held);

    /// The generation of `version` when it is a version this process made
    /// (as JsonList::version has it); none for any other text.
    [[nodiscard]] std::optional<std::int64_t> generationOf(std::string_view version) const;

private:
    struct Row
    {
        std::int64_t id;
        std::string day;
        std::shared_ptr<const std::string> record; // null: deleted
    };
    using Key = std::pair<std::string, std::int64_t>; // (day, id): the list's order
    // A run of the list: its members' keys and lengths, and its text. The
    // text is shared with the lists handed out, so a page is changed in a
    // copy of its own, made the first time a refresh touches it.
    struct Page
    {
        std::vector<Key> keys;
        std::vector<std::uint32_t> lengths; // of each member's text, without its comma
        std::shared_ptr<std::string> text; // ",member,member..."
        bool copied = false; // text is this refresh's own copy, not yet handed out
        // The text compressed, made again only when the text or its place
        // (first or not: the first page is compressed after "[" without its
        // comma) changed.
        std::optional<coding::CodedPage> coded;
        bool codedFirst = false;
    };
    struct State
    {
        std::int64_t generation = -1;
        std::vector<Page> pages;
        std::unordered_map<std::int64_t, std::string> dayOf;
        std::int64_t liveRows = 0;
        std::int64_t deletedRows = 0;
        std::shared_ptr<const JsonList> list;
    };
    // The list at `generation` or later, refreshed when older (under m_mutex).
    std::shared_ptr<const JsonList> upToDate(QSqlDatabase &db, std::int64_t generation);
    void refresh(QSqlDatabase &db, std::int64_t generation);
    std::vector<Row> changedSince(QSqlDatabase &db, std::int64_t generation);
    void readAll(QSqlDatabase &db);
    void erase(const Key &key);
    void insert(Key key, const std::string &record);
    std::string &ownText(Page &page);
    void code(Page &page, bool first);
    static Page makePage(std::vector<Key> keys, std::vector<std::uint32_t> lengths, std::string text);

    Store &m_store;
    RecordWriter m_record;
    std::mutex m_mutex;
    State m_state;
    // The generation of the last whole read that found rows gone behind the
    // service's back (or of the first read): changes from before it do not
    // tell the lists apart.
    std::int64_t m_changesFrom = 0;
    // The last list made and the marker it stands for, for the requests that
    // find nothing changed.
    struct Published
    {
        std::int64_t generation = -1;
        std::shared_ptr<const JsonList> list;
    };
    std::mutex m_publishedMutex;
    Published m_published;
    bool m_coded = true;
    std::uint64_t m_epoch; // random, so versions of another run never match
    std::uint64_t m_serial = 0; // lists made by this process
};

} // namespace velmora
