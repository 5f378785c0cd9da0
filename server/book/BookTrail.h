// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "store/TrailTable.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

class Store;

/// Reading the book's trail: the history of one entry, and the activity of
/// the whole book a page at a time. Who may read what is decided here;
/// refusals are thrown as DomainError.
class BookTrail
{
public:
    explicit BookTrail(Store &store);

    /// Every state of entry `id`, oldest first. Anybody signed in may read
    /// the history of a live entry; only an administrator that of a deleted one.
    std::vector<HistoryRow> history(std::int64_t id, bool admin);

    struct Page
    {
        std::vector<TrailRow> items;
        std::optional<std::int64_t> next; // the cursor of the page after, if there is one
    };
    /// A page of the activity, newest first. `query.action`, when given, must
    /// be one of the trail's actions; `query.limit` is taken as 1 to the page's maximum.
    Page activity(TrailTable::PageQuery query);

    /// Whether `action` is one of the trail's actions.
    static bool isAction(const QString &action);

private:
    Store &m_store;
};

} // namespace velmora
