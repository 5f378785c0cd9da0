// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

// Makes an EntryList from decoded records. Shared by the reply decoder, which
// reads the SIMD parser's document, and EntryList itself, which reads
// nlohmann records: both go through one template, so one rule decides what an
// entry holds, whatever parser read it.

#include "EntryList.h"
#include "Records.h"
#include "protocol/DayText.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

#include <cstring>
#include <limits>

/// What the builder needs to know of a member value.
enum class ValueType { String, Null, Signed, Unsigned, Other };

class EntryListBuilder
{
public:
    /// The members kept in the arena, in the order met: a tag byte (the slot,
    /// with nullTag set for a JSON null), then for a text its length (4 bytes)
    /// and its UTF-8 bytes. `Extra` holds the members the client does not read
    /// (and an "id" or "version" that is not an integer) as JSON text. A
    /// "head" that is a head's id lives in the Entry, a null one as a null tag.
    enum Slot : unsigned char {
        Day,
        Kind,
        Title,
        Notes,
        Status,
        Author,
        Reviewer,
        Reason,
        Extra,
        Id,
        Version,
        Amount,
        Head
    };
    static constexpr unsigned char nullTag = 0x80;
    static constexpr unsigned char endTag = 0xff;

    /// `expected` records; `replyBytes`, the size of the reply they come from,
    /// sizes the texts' buffers once (they are trimmed to fit when finished).
    explicit EntryListBuilder(std::size_t expected = 0, std::size_t replyBytes = 0)
    {
        m_data.entries.reserve(expected);
        // A record's texts take fewer bytes in the arena than in the reply;
        // the search texts are three of them.
        m_data.arena.reserve(replyBytes);
        m_data.search.reserve(replyBytes / 2);
    }
    explicit EntryListBuilder(const EntryList &start)
        : m_data(*start.m_data)
    {
    }

    /// Adds one decoded record. `Reader` gives static access to values of
    /// type `Value`: isObject, forEachMember(value, f(key, member) → bool),
    /// type, string, signedValue, unsignedValue, appendMember (the member as
    /// JSON text, `"key":value`), toRecord and, if it knows it, slot(member)
    /// (slotOf the member's key).
    template<typename Reader, typename Value> void add(const Value &value)
    {
        if (!Reader::isObject(value) || !addIfCompact<Reader>(value)) {
            addWhole(Reader::toRecord(value));
        }
    }

    /// Adds an object in compact form; false, with nothing added, when it
    /// has to be kept whole.
    template<typename Reader, typename Value> bool addIfCompact(const Value &value)
    {
        const std::size_t mark = m_data.arena.size();
        if (addCompact<Reader>(value)) {
            return true;
        }
        m_data.arena.truncate(mark);
        return false;
    }

    /// Adds `entry` of `from` exactly as it is there: its members, its search
    /// text and, for a record kept whole, the record.
    void addCopy(const EntryList &from, const Entry &entry)
    {
        const EntryList::Data &data = *from.m_data;
        Entry copy = entry;
        if (entry.raw != Entry::noRaw) {
            copy.raw = quint32(m_data.raw.size());
            m_data.raw.push_back(data.raw[entry.raw]);
        } else {
            // The members run from entry.members to their end tag.
            std::size_t at = entry.members;
            for (;;) {
                const auto tag = static_cast<unsigned char>(data.arena[at++]);
                if (tag == endTag) {
                    break;
                }
                if (tag & nullTag) {
                    continue;
                }
                quint32 length;
                std::memcpy(&length, data.arena.data() + at, 4);
                at += 4 + length;
            }
            copy.members = quint32(m_data.arena.size());
            m_data.arena.append(data.arena.data() + entry.members, at - entry.members);
        }
        copy.search = quint32(m_data.search.size());
        m_data.search.append(data.search.view().substr(entry.search, entry.searchLength));
        m_data.entries.push_back(copy);
    }

    [[nodiscard]] EntryList finish()
    {
        // Sized from an estimate: what it has left over is given back.
        if (m_data.entries.capacity() - m_data.entries.size() > m_data.entries.size() / 4) {
            m_data.entries.shrink_to_fit();
        }
        m_data.arena.shrinkToFit();
        m_data.search.shrinkToFit();
        return EntryList(std::make_shared<const EntryList::Data>(std::move(m_data)));
    }

    [[nodiscard]] static const char *keyOf(Slot slot);

    /// The slot of a member's key; -1 for a member the client does not read.
    static int slotOf(std::string_view key)
    {
        namespace Key = Protocol::Key;
        // Compared by length first: most keys differ there.
        switch (key.size()) {
        case 2:
            return key == Key::id ? Id : -1;
        case 3:
            return key == Key::day ? Day : -1;
        case 4:
            return key == Key::kind ? Kind : key == Key::head ? Head : -1;
        case 5:
            return key == Key::title ? Title : key == Key::notes ? Notes : -1;
        case 6:
            return key == Key::amount ? Amount : key == Key::status ? Status : key == Key::author ? Author : -1;
        case 7:
            return key == Key::version ? Version : -1;
        case 8:
            return key == Key::reviewer ? Reviewer : -1;
        case 16:
            return key == Key::rejectionReason ? Reason : -1;
        default:
            return -1;
        }
    }

private:
    void putText(unsigned char tag, std::string_view text)
    {
        const auto length = quint32(text.size());
        char head[5];
        head[0] = char(tag);
        std::memcpy(head + 1, &length, 4);
        m_data.arena.append(head, 5);
        m_data.arena.append(text);
    }

    template<typename Reader, typename Value> void appendExtra(std::string_view key, const Value &member)
    {
        if (!m_extra.empty()) {
            m_extra.push_back(',');
        }
        Reader::appendMember(m_extra, key, member);
    }

    template<typename Reader, typename Value> bool addCompact(const Value &value)
    {
        Entry entry;
        entry.members = quint32(m_data.arena.size());
        std::string_view texts[Reason + 1];
        bool present[Reason + 1] = {};
        quint32 seen = 0;
        bool compact = true;
        m_extra.clear();
        Reader::forEachMember(value, [&](std::string_view key, const auto &member) -> bool {
            // A reader may know the slot already (a key met before).
            int slot;
            if constexpr (requires { Reader::slot(member); }) {
                slot = Reader::slot(member);
            } else {
                slot = slotOf(key);
            }
            if (slot >= 0) {
                // A repeated member: the record is kept whole, which reads it
                // as the decoder does (first place, last value).
                if (seen & (1u << slot)) {
                    compact = false;
                    return false;
                }
                seen |= 1u << slot;
            }
            const ValueType type = Reader::type(member);
            switch (slot) {
            case -1:
                appendExtra<Reader>(key, member);
                return true;
            case Id:
            case Version: {
                quint64 &bits = slot == Id ? entry.id : entry.version;
                if (type == ValueType::Signed) {
                    bits = quint64(Reader::signedValue(member));
                    entry.flags |= slot == Id ? Entry::IdSigned : Entry::VersionSigned;
                } else if (type == ValueType::Unsigned) {
                    bits = Reader::unsignedValue(member);
                    entry.flags |= slot == Id ? Entry::IdUnsigned : Entry::VersionUnsigned;
                } else {
                    appendExtra<Reader>(key, member);
                }
                return true;
            }
            case Amount:
                if (type == ValueType::Signed) {
                    entry.amount = Reader::signedValue(member);
                    entry.flags |= Entry::AmountValid | Entry::AmountSigned;
                    return true;
                }
                if (type == ValueType::Unsigned
                    && Reader::unsignedValue(member) <= quint64(std::numeric_limits<qint64>::max())) {
                    entry.amount = qint64(Reader::unsignedValue(member));
                    entry.flags |= Entry::AmountValid | Entry::AmountUnsigned;
                    return true;
                }
                // Fractions and amounts beyond 64 bits: read from the whole record.
                compact = false;
                return false;
            case Head:
                if (type == ValueType::Signed && Reader::signedValue(member) > 0) {
                    entry.head = Reader::signedValue(member);
                    entry.flags |= Entry::HeadSigned;
                    return true;
                }
                if (type == ValueType::Unsigned && Reader::unsignedValue(member) > 0
                    && Reader::unsignedValue(member) <= quint64(std::numeric_limits<qint64>::max())) {
                    entry.head = qint64(Reader::unsignedValue(member));
                    entry.flags |= Entry::HeadUnsigned;
                    return true;
                }
                if (type == ValueType::Null) {
                    m_data.arena.push_back(char(slot | nullTag));
                    return true;
                }
                // No head's id: the whole record is kept, and reading its head fails.
                compact = false;
                return false;
            default:
                if (type == ValueType::String) {
                    texts[slot] = Reader::string(member);
                    present[slot] = true;
                    putText(slot, texts[slot]);
                    return true;
                }
                if (type == ValueType::Null) {
                    m_data.arena.push_back(char(slot | nullTag));
                    return true;
                }
                compact = false;
                return false;
            }
        });
        if (!compact) {
            return false;
        }
        if (!m_extra.empty()) {
            putText(Extra, m_extra);
        }
        m_data.arena.push_back(char(endTag));

        namespace Wire = Protocol;
        Protocol::DayText::Fields day;
        if (present[Day] && Protocol::DayText::parse(texts[Day], day)) {
            entry.dayKey = day.key();
        }
        if (present[Kind]) {
            if (texts[Kind] == Wire::wireText(Protocol::Kind::Income)) {
                entry.flags |= Entry::Income;
            } else if (texts[Kind] == Wire::wireText(Protocol::Kind::Expense)) {
                entry.flags |= Entry::Expense;
            }
        }
        if (present[Status]) {
            if (texts[Status] == Wire::wireText(Protocol::Status::Pending)) {
                entry.flags |= Entry::Pending;
            } else if (texts[Status] == Wire::wireText(Protocol::Status::Rejected)) {
                entry.flags |= Entry::Rejected;
            }
        }
        ByteBuffer &search = m_data.search;
        entry.search = quint32(search.size());
        Records::appendLowered(search, texts[Title]);
        search.push_back(' ');
        Records::appendLowered(search, texts[Notes]);
        search.push_back(' ');
        Records::appendLowered(search, texts[Author]);
        entry.searchLength = quint32(search.size() - entry.search);
        m_data.entries.push_back(entry);
        return true;
    }

    // A record of unusual shape: kept whole, its figures read by the record readers.
    void addWhole(Record record);

    EntryList::Data m_data;
    std::string m_extra;
};

/// nlohmann records, as tests and the fallback decoder give them.
struct JsonReader
{
    static bool isObject(const Json &value) { return value.is_object(); }
    template<typename F> static void forEachMember(const Json &value, F &&f)
    {
        for (const auto &[key, member] : value.get_ref<const Json::object_t &>()) {
            if (!f(std::string_view(key), member)) {
                return;
            }
        }
    }
    static ValueType type(const Json &value)
    {
        switch (value.type()) {
        case Json::value_t::string:
            return ValueType::String;
        case Json::value_t::null:
            return ValueType::Null;
        case Json::value_t::number_integer:
            return ValueType::Signed;
        case Json::value_t::number_unsigned:
            return ValueType::Unsigned;
        default:
            return ValueType::Other;
        }
    }
    static std::string_view string(const Json &value) { return value.get_ref<const std::string &>(); }
    static qint64 signedValue(const Json &value) { return value.get<qint64>(); }
    static quint64 unsignedValue(const Json &value) { return value.get<quint64>(); }
    static void appendMember(std::string &out, std::string_view key, const Json &value)
    {
        out += Json(std::string(key)).dump();
        out.push_back(':');
        out += value.dump();
    }
    static Record toRecord(const Json &value) { return value; }
};
