// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QString>

#include "CloseTable.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

class Store;

/// One state in an entry's history: what happened, who did it, when, and
/// the entry's members as they were afterwards.
struct HistoryRow
{
    std::int64_t version = 0;
    QString action, by;
    std::int64_t at = 0; // seconds since the epoch, UTC
    QString day, kind, title, notes;
    std::int64_t amount = 0;
    QString status;
    std::optional<QString> reviewer;
    QString rejectionReason;
    std::optional<std::int64_t> head;
};

/// One event of the trail. Entry events name the entry and its state (day
/// and title as they were then); account events name the account.
struct TrailRow
{
    std::int64_t seq = 0;
    std::int64_t at = 0;
    QString actor, action;
    std::optional<std::int64_t> entryId, entryVersion;
    std::optional<QString> day, title;
    std::optional<std::int64_t> amount;
    std::optional<QString> subject, peer;
    // A head's or a budget's event: the head (subject is its name then), and a budget's year.
    std::optional<std::int64_t> head;
    std::optional<int> fiscalYear;
    /// A close or re-open: the row it kept (day above, when not a full re-open).
    std::optional<CloseRow> close;
};

/// An account event to keep: never a password or a token.
struct AccountEvent
{
    const char *action;
    QString actor; // who did it; empty for the service's own set-up
    QString subject; // the account it concerns
    QString peer; // the address a sign-in came from, else empty
};

/// An event of a head of account or of a budget.
struct HeadEvent
{
    const char *action;
    QString actor;
    std::int64_t head = 0;
    QString name; // the head's name after the change
    std::optional<int> fiscalYear; // a budget's
    std::optional<std::int64_t> amount; // a budget's new amount, 0 when cleared
};

/// An event of the book itself (the organisation set), naming only who did it.
struct BookEvent
{
    const char *action;
    QString actor;
};

/// The trail: entry_history (every state of every entry) and trail (every
/// event, numbered in commit order). Both are append-only in the database
/// itself: UPDATE and DELETE on them are refused by triggers.
class TrailTable
{
public:
    /// Whether entry `id` exists: nothing when it never did, else whether it is deleted.
    static std::optional<bool> entryDeleted(QSqlDatabase &db, std::int64_t id);
    /// Every state of entry `id`, oldest first.
    static std::vector<HistoryRow> history(QSqlDatabase &db, std::int64_t id);

    struct PageQuery
    {
        std::optional<std::int64_t> before; // only events numbered below this
        int limit = 50;
        std::optional<QString> actor, action;
    };
    /// Events newest first, at most `limit` of them.
    static std::vector<TrailRow> page(QSqlDatabase &db, const PageQuery &query);

    /// Throws StoreError unless the triggers that keep the trail append-only
    /// (and add an event for every entry state) are there, and enabled: the
    /// service serves no book without them.
    static void requireAppendOnly(QSqlDatabase &db);

    /// Keeps an account event, inside the caller's write transaction.
    static void record(QSqlDatabase &db, const AccountEvent &event, std::int64_t now);
    /// Keeps an account event in a write transaction of its own.
    static void record(Store &store, const AccountEvent &event);
    /// Keeps a head's or a budget's event, inside the caller's write transaction.
    static void record(QSqlDatabase &db, const HeadEvent &event, std::int64_t now);
    /// Keeps an event of the book itself, inside the caller's write transaction.
    static void record(QSqlDatabase &db, const BookEvent &event, std::int64_t now);
};

} // namespace velmora
