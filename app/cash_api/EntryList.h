// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ByteBuffer.h"
#include "Json.h"

#include <QtGlobal>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EntryListBuilder;

/// One entry of the book in compact form: what the period totals, the groups
/// and the search read on every drawing, worked out once when the list is
/// made, with the rules of the record readers. The entry's texts live in the
/// EntryList's arena. Read it through Records:: and EntryList.
struct Entry
{
    enum Flag : quint32 {
        AmountValid = 1u << 0, ///< "amount" reads as integer paisa
        Income = 1u << 1, ///< "kind" equals "income"
        Expense = 1u << 2, ///< "kind" equals "expense"
        Pending = 1u << 3, ///< "status" equals "pending"
        Rejected = 1u << 4, ///< "status" equals "rejected"
        // How the members kept outside the arena were sent; used to give the
        // record back exactly.
        AmountSigned = 1u << 5,
        AmountUnsigned = 1u << 6,
        IdSigned = 1u << 7,
        IdUnsigned = 1u << 8,
        VersionSigned = 1u << 9,
        VersionUnsigned = 1u << 10,
        HeadSigned = 1u << 11,
        HeadUnsigned = 1u << 12,
        /// "head" is there but no head's id (not a positive integer): reading it fails
        HeadMalformed = 1u << 13,
    };
    static constexpr quint32 noRaw = ~0u;

    qint64 amount = 0; ///< paisa, any fraction cut off; only with AmountValid
    quint64 id = 0; ///< the bits of an integer "id"
    quint64 version = 0; ///< the bits of an integer "version"
    qint64 head = 0; ///< the id of the entry's head of account; 0 for none (absent or null)
    int dayKey = 0; ///< YYYYMMDD of "day"; 0 when "day" is no day text
    quint32 flags = 0;
    quint32 members = 0; ///< arena offset of the texts and other members
    quint32 search = 0; ///< offset of the lower-cased search text in the list's search texts
    quint32 searchLength = 0;
    quint32 raw = noRaw; ///< index of the record kept whole, for records of unusual shape

    [[nodiscard]] bool has(Flag flag) const { return (flags & flag) != 0; }
};

/// The entry list as the home controller holds it: one compact Entry per
/// record of the "entries" reply, in reply order, with every text in one arena
/// and every search text in another.
/// A record of an unusual shape (a member of an unexpected type, a repeated
/// key, an amount that is not an integer, not an object at all) is also kept
/// whole, so that reading it gives exactly what reading the decoded record
/// gives, failures included, at the moment it is read.
///
/// Immutable once made and implicitly shared: copies are cheap, and the Entry
/// references of one list stay valid while any copy of it lives.
class EntryList
{
public:
    EntryList();
    EntryList(std::initializer_list<Record> records);

    [[nodiscard]] static EntryList fromRecords(const RecordList &records);
    /// Adds one record (a copy of the list is made first when it is shared).
    void append(const Record &record);

    [[nodiscard]] qsizetype size() const { return qsizetype(m_data->entries.size()); }
    [[nodiscard]] bool isEmpty() const { return m_data->entries.empty(); }
    [[nodiscard]] const Entry &at(qsizetype index) const { return m_data->entries[std::size_t(index)]; }
    [[nodiscard]] const Entry *constData() const { return m_data->entries.data(); }
    [[nodiscard]] const Entry *begin() const { return constData(); }
    [[nodiscard]] const Entry *end() const { return constData() + size(); }
    [[nodiscard]] bool isSharedWith(const EntryList &other) const { return m_data == other.m_data; }

    /// The entry as a record, with every member the service sent (members in
    /// a fixed order rather than the reply's), for the record readers of the
    /// card and the dialog and for sending "id" and "version" back.
    [[nodiscard]] Record record(const Entry &entry) const;
    /// The text the ledger search looks in (Records::appendSearchText).
    [[nodiscard]] std::string_view searchText(const Entry &entry) const
    {
        return m_data->search.view().substr(entry.search, entry.searchLength);
    }
    /// Bytes held by the list, for the benchmarks.
    [[nodiscard]] std::size_t byteSize() const;

    /// The same entries, texts, search texts and whole records, byte for byte
    /// (not the memory set aside for more).
    friend bool operator==(const EntryList &a, const EntryList &b);

private:
    friend class EntryListBuilder;
    struct Data
    {
        std::vector<Entry> entries;
        ByteBuffer arena;
        // The search texts, apart from the arena and in list order: a keystroke
        // reads them alone, as one forward sweep through memory.
        ByteBuffer search;
        std::vector<Record> raw;
    };
    explicit EntryList(std::shared_ptr<const Data> data);
    static const std::shared_ptr<const Data> &emptyData();
    std::shared_ptr<const Data> m_data;
};
