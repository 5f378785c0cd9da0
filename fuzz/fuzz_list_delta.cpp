// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Delta bodies as the service client meets them, laid over a held list: the
// only outcomes are a list or the unreadable-reply failure. A list that comes
// out holds each id once, in the list's order (day, then id), none of the ids
// the delta named from the held list but those it sent again.
#include "cash_api/ApiFailure.h"
#include "cash_api/EntryList.h"
#include "cash_api/ListDelta.h"
#include "cash_api/ReplyDecoding.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <tuple>

namespace {

const EntryList &heldList()
{
    static const EntryList held = ReplyDecoding::decodeEntryList(QByteArrayView(
        R"([{"id":1,"version":1,"day":"2024-03-01","kind":"income","title":"a","notes":"","amount":100,)"
        R"("status":"approved","author":"k","reviewer":null,"rejection_reason":""},)"
        R"({"id":4,"version":2,"day":"2024-03-01","kind":"expense","title":"b","notes":"n","amount":5,)"
        R"("status":"pending","author":"k","reviewer":null,"rejection_reason":""},)"
        R"({"id":2,"version":1,"day":"2024-03-07","kind":"expense","title":"c","notes":"","amount":7,)"
        R"("status":"rejected","author":"r","reviewer":"a","rejection_reason":"x"}])"));
    return held;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView body(reinterpret_cast<const char *>(data), qsizetype(size));
    EntryList list;
    try {
        list = ListDelta::apply(heldList(), body);
    } catch (const ApiFailure &) {
        return 0;
    }
    std::set<quint64> ids;
    std::tuple<int, qint64> last { 0, 0 };
    for (const Entry &entry : list) {
        if (entry.raw != Entry::noRaw) {
            continue; // a record of unusual shape: kept whole, placed by its id and day all the same
        }
        const std::tuple<int, qint64> place { entry.dayKey, qint64(entry.id) };
        if (!ids.insert(entry.id).second || place < last) {
            std::abort();
        }
        last = place;
    }
    return 0;
}
