// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ListDelta.h"

#include "ApiFailure.h"
#include "EntryListBuilder.h"
#include "ReplyDecoding.h"
#include "protocol/DayText.h"
#include "protocol/Wire.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace {

[[noreturn]] void unreadable()
{
    throw ApiFailure(Failure::Reason::UnreadableReply);
}

// An entry's place in the list. Day keys order as the day texts do.
struct Place
{
    int dayKey = 0;
    qint64 id = 0;
    friend bool operator<(const Place &a, const Place &b)
    {
        return std::tie(a.dayKey, a.id) < std::tie(b.dayKey, b.id);
    }
};

// An id as the service writes one: an integer in 64 bits, signed.
qint64 idOf(const Json &value)
{
    if (value.is_number_unsigned()) {
        if (value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
            unreadable();
        }
        return qint64(value.get<quint64>());
    }
    if (!value.is_number_integer()) {
        unreadable();
    }
    return value.get<qint64>();
}

struct Change
{
    Place place;
    std::string text; // the record as JSON, decoded again as a full reply's element is
};

} // namespace

namespace ListDelta {

EntryList apply(const EntryList &held, QByteArrayView body)
{
    namespace Key = Protocol::Key;
    const Json delta = ReplyDecoding::decode(body);
    if (!delta.is_object()) {
        unreadable();
    }
    const auto changed = delta.find(Key::changed);
    const auto deleted = delta.find(Key::deleted);
    if (changed == delta.end() || !changed->is_array() || deleted == delta.end() || !deleted->is_array()) {
        unreadable();
    }

    // Every id the delta names, once each: its entry of the held list goes.
    std::unordered_set<qint64> gone;
    for (const Json &id : *deleted) {
        if (!gone.insert(idOf(id)).second) {
            unreadable();
        }
    }
    std::vector<Change> changes;
    changes.reserve(changed->size());
    for (const Json &record : *changed) {
        if (!record.is_object()) {
            unreadable();
        }
        const auto id = record.find(Key::id);
        const auto day = record.find(Key::day);
        Protocol::DayText::Fields fields;
        if (id == record.end() || day == record.end() || !day->is_string()
            || !Protocol::DayText::parse(day->get_ref<const std::string &>(), fields)) {
            unreadable();
        }
        const Place place { fields.key(), idOf(*id) };
        if (!gone.insert(place.id).second) {
            unreadable();
        }
        changes.push_back(Change { place, record.dump() });
    }
    // The service sends them in the list's order; a peer that does not is put right.
    std::stable_sort(
        changes.begin(), changes.end(), [](const Change &a, const Change &b) { return a.place < b.place; });

    EntryListBuilder builder(std::size_t(held.size()) + changes.size(), held.byteSize() + std::size_t(body.size()));
    std::size_t next = 0;
    const auto addChange = [&builder](const Change &change) {
        bool lenient = false;
        if (!ReplyDecoding::addElement(
                &builder, QByteArrayView(change.text.data(), qsizetype(change.text.size())), lenient)) {
            unreadable();
        }
    };
    for (const Entry &entry : held) {
        // A held entry without an integer id or a day cannot be placed (the
        // service sends none): the list is then fetched whole again.
        if (!(entry.flags & (Entry::IdSigned | Entry::IdUnsigned)) || entry.dayKey == 0
            || (entry.has(Entry::IdUnsigned) && entry.id > quint64(std::numeric_limits<qint64>::max()))) {
            unreadable();
        }
        const Place place { entry.dayKey, qint64(entry.id) };
        if (gone.count(place.id)) {
            continue;
        }
        while (next < changes.size() && changes[next].place < place) {
            addChange(changes[next++]);
        }
        builder.addCopy(held, entry);
    }
    while (next < changes.size()) {
        addChange(changes[next++]);
    }
    return builder.finish();
}

} // namespace ListDelta
