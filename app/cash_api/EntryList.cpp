// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryList.h"

#include "EntryListBuilder.h"

#include <algorithm>

// Carries records between their JSON form and the compact entries of an EntryList, in both
// directions. The constructors and append() feed records to an EntryListBuilder, which packs each
// one into the arena or hands it to addWhole(), and finish() turns the result into shared constant
// data. record() reverses this, either by returning the record kept whole or by rebuilding it from
// the entry's flags, numbers and arena bytes. Offsets in an Entry have meaning only in the list
// whose data holds it.
const char *EntryListBuilder::keyOf(Slot slot)
{
    namespace Key = Protocol::Key;
    switch (slot) {
    case Day:
        return Key::day;
    case Kind:
        return Key::kind;
    case Title:
        return Key::title;
    case Notes:
        return Key::notes;
    case Status:
        return Key::status;
    case Author:
        return Key::author;
    case Reviewer:
        return Key::reviewer;
    case Reason:
        return Key::rejectionReason;
    case Id:
        return Key::id;
    case Version:
        return Key::version;
    case Amount:
        return Key::amount;
    case Head:
        return Key::head;
    case Extra:
        // Extra has no single key, since its text carries its own; record() handles that slot
        // without calling this.
        break;
    }
    return "";
}

// Each figure is read in its own try block, so one that cannot be read leaves the others usable.
// `members` stays 0 and means nothing here, because record() looks at `raw` first.
void EntryListBuilder::addWhole(Record record)
{
    Entry entry;
    // The index the record will have once it is pushed below; nothing may be added to `raw` in
    // between.
    entry.raw = quint32(m_data.raw.size());
    try {
        const QDate day = Records::day(record);
        entry.dayKey = day.year() * 10000 + day.month() * 100 + day.day();
    } catch (const RecordError &) {
        // Stays 0: the totals fail when they read it, as they would on the record.
    }
    try {
        entry.amount = Records::amount(record);
        entry.flags |= Entry::AmountValid;
    } catch (const RecordError &) {
    }
    // A head of 0 already means none, so a failed read needs its own flag to be told apart.
    try {
        entry.head = Records::head(record);
    } catch (const RecordError &) {
        entry.flags |= Entry::HeadMalformed;
    }
    if (Records::isIncome(record)) {
        entry.flags |= Entry::Income;
    } else if (Records::isExpense(record)) {
        entry.flags |= Entry::Expense;
    }
    switch (Records::status(record)) {
    case Protocol::Status::Pending:
        entry.flags |= Entry::Pending;
        break;
    case Protocol::Status::Rejected:
        entry.flags |= Entry::Rejected;
        break;
    case Protocol::Status::Approved:
        break;
    }
    std::string search;
    Records::appendSearchText(search, record);
    entry.search = quint32(m_data.search.size());
    entry.searchLength = quint32(search.size());
    m_data.search.append(search);
    // Moved only after every reader above is done with the record.
    m_data.raw.push_back(std::move(record));
    m_data.entries.push_back(entry);
}

EntryList::EntryList()
    : m_data(emptyData())
{
}

EntryList::EntryList(std::shared_ptr<const Data> data)
    : m_data(std::move(data))
{
}

EntryList::EntryList(std::initializer_list<Record> records)
{
    // `m_data` is null until the assignment from finish().
    EntryListBuilder builder(records.size());
    for (const Record &record : records) {
        builder.add<JsonReader>(record);
    }
    *this = builder.finish();
}

EntryList EntryList::fromRecords(const RecordList &records)
{
    EntryListBuilder builder(std::size_t(records.size()));
    for (const Record &record : records) {
        builder.add<JsonReader>(record);
    }
    return builder.finish();
}

// The builder starts from a full copy of the data, so every call costs time in proportion to the
// list. Other copies keep the old data, but Entry references taken from this list dangle unless
// such a copy lives.
void EntryList::append(const Record &record)
{
    EntryListBuilder builder(*this);
    builder.add<JsonReader>(record);
    *this = builder.finish();
}

Record EntryList::record(const Entry &entry) const
{
    if (entry.raw != Entry::noRaw) {
        return m_data->raw.at(entry.raw);
    }
    using Slot = EntryListBuilder::Slot;
    Record record = Json::object();
    // The bits are cast back to the type they came from: a signed -1 is stored as 2^64 - 1 and
    // returns as -1.
    const auto number = [](quint64 bits, bool isSigned) {
        return isSigned ? Json(Json::number_integer_t(bits)) : Json(Json::number_unsigned_t(bits));
    };
    // Without either flag, "id" was absent or not an integer; in the latter case it comes back
    // through the Extra text.
    if (entry.flags & (Entry::IdSigned | Entry::IdUnsigned)) {
        record[Protocol::Key::id] = number(entry.id, entry.has(Entry::IdSigned));
    }
    if (entry.flags & (Entry::VersionSigned | Entry::VersionUnsigned)) {
        record[Protocol::Key::version] = number(entry.version, entry.has(Entry::VersionSigned));
    }
    if (entry.flags & (Entry::AmountSigned | Entry::AmountUnsigned)) {
        record[Protocol::Key::amount] = number(quint64(entry.amount), entry.has(Entry::AmountSigned));
    }
    if (entry.flags & (Entry::HeadSigned | Entry::HeadUnsigned)) {
        record[Protocol::Key::head] = number(quint64(entry.head), entry.has(Entry::HeadSigned));
    }
    const ByteBuffer &arena = m_data->arena;
    std::size_t at = entry.members;
    for (;;) {
        const auto tag = static_cast<unsigned char>(arena[at++]);
        // Must be tested before nullTag, whose bit 0xff also contains. A title "Tea" takes 8
        // bytes: tag 2, four of length, three of text.
        if (tag == EntryListBuilder::endTag) {
            break;
        }
        const auto slot = Slot(tag & ~EntryListBuilder::nullTag);
        if (tag & EntryListBuilder::nullTag) {
            record[EntryListBuilder::keyOf(slot)] = nullptr;
            continue;
        }
        quint32 length;
        // Copied bytewise because the length may lie at an unaligned offset.
        std::memcpy(&length, arena.data() + at, 4);
        at += 4;
        const std::string_view text(arena.data() + at, length);
        at += length;
        if (slot == Slot::Extra) {
            // The text is bare members such as "a":1,"b":2, so braces are added to make it an
            // object.
            const Json extra = Json::parse(std::string(1, '{') + std::string(text) + '}');
            for (const auto &[key, value] : extra.items()) {
                record[key] = value;
            }
        } else {
            record[EntryListBuilder::keyOf(slot)] = std::string(text);
        }
    }
    return record;
}

std::size_t EntryList::byteSize() const
{
    std::size_t bytes = sizeof(Data) + m_data->entries.capacity() * sizeof(Entry) + m_data->arena.capacity()
        + m_data->search.capacity();
    for (const Record &record : m_data->raw) {
        bytes += record.dump().size(); // a rough measure: these are rare
    }
    return bytes;
}

// Arena texts are kept in the order met, so equal records whose members arrived in a different
// order can compare unequal.
bool operator==(const EntryList &a, const EntryList &b)
{
    if (a.m_data == b.m_data) {
        return true;
    }
    const EntryList::Data &x = *a.m_data;
    const EntryList::Data &y = *b.m_data;
    const auto sameEntry = [](const Entry &e, const Entry &f) {
        return e.amount == f.amount && e.id == f.id && e.version == f.version && e.head == f.head
            && e.dayKey == f.dayKey && e.flags == f.flags && e.members == f.members && e.search == f.search
            && e.searchLength == f.searchLength && e.raw == f.raw;
    };
    return std::equal(x.entries.begin(), x.entries.end(), y.entries.begin(), y.entries.end(), sameEntry)
        && x.arena.view() == y.arena.view() && x.search.view() == y.search.view() && x.raw == y.raw;
}

// One instance serves every default-made list, which keeps `m_data` non-null without an allocation
// for each.
const std::shared_ptr<const EntryList::Data> &EntryList::emptyData()
{
    static const auto empty = std::make_shared<const Data>();
    return empty;
}
