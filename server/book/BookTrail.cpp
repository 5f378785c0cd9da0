// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "BookTrail.h"

#include "ServiceErrors.h"
#include "protocol/Wire.h"
#include "store/Store.h"

#include <algorithm>

namespace velmora {

BookTrail::BookTrail(Store &store)
    : m_store(store)
{
}

bool BookTrail::isAction(const QString &action)
{
    return std::any_of(std::begin(Protocol::Action::all), std::end(Protocol::Action::all),
        [&action](const char *known) { return action == QLatin1StringView(known); });
}

std::vector<HistoryRow> BookTrail::history(std::int64_t id, bool admin)
{
    // One snapshot: the entry's existence and its states agree.
    return m_store.read([&](QSqlDatabase &db) {
        const std::optional<bool> deleted = TrailTable::entryDeleted(db, id);
        // A deleted entry is as good as gone to whoever may not see it.
        if (!deleted || (*deleted && !admin)) {
            throw DomainError(Failure::NotFound, texts::entryNotFound);
        }
        return TrailTable::history(db, id);
    });
}

BookTrail::Page BookTrail::activity(TrailTable::PageQuery query)
{
    if (query.action && !isAction(*query.action)) {
        throw DomainError(Failure::Invalid, texts::unknownAction);
    }
    query.limit = std::clamp(query.limit, 1, Protocol::maxActivityPage);
    const int wanted = query.limit;
    // One more than asked: whether a page follows is known without a second read.
    query.limit = wanted + 1;
    Page page;
    page.items = m_store.read([&](QSqlDatabase &db) { return TrailTable::page(db, query); });
    for (TrailRow &item : page.items) {
        // A failed sign-in was done by whoever was at that address: it reads
        // as the address's act, never as the account's own.
        if (item.action == QLatin1StringView(Protocol::Action::signInFailed)) {
            item.actor = item.peer.value_or(QString());
        }
    }
    if (int(page.items.size()) > wanted) {
        page.items.resize(wanted);
        page.next = page.items.back().seq;
    }
    return page;
}

} // namespace velmora
