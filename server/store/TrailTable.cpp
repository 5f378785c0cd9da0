// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "TrailTable.h"

#include "EntryTable.h"
#include "Migrations.h"
#include "Store.h"
#include "protocol/Wire.h"

#include <QDateTime>

#include <limits>
#include <span>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// Appends events to the trail table and reads them back, joined with the entry version or the
// close each one refers to. The record overloads that take a connection insert on it and leave the
// transaction to the caller; the one that takes a Store runs its own write. Paging goes newest
// first by seq, while an entry's history comes oldest version first. The check of the triggers
// reads the stored schema version, so it belongs after the migration steps. optionalText and
// optionalNumber keep NULL distinct from empty text and zero.
std::optional<QString> optionalText(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

std::optional<std::int64_t> optionalNumber(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<std::int64_t>(value.toLongLong());
}

} // namespace

// Tells three cases apart: nullopt when no entry has this id, false while deleted_at is NULL, and
// true once it is set.
std::optional<bool> TrailTable::entryDeleted(QSqlDatabase &db, std::int64_t id)
{
    Rows result = prepared(db, u"SELECT deleted_at FROM entries WHERE id = ?"_s, { QVariant::fromValue(id) });
    if (!result.next()) {
        return std::nullopt;
    }
    return !result.value(0).isNull();
}

// Gives the states of one entry by rising version, or an empty vector when the id has no history.
// Columns are read by position, so a change to the SELECT list must be carried through the indexes
// below. Columns selected through exactColumn are read back through exactText.
std::vector<HistoryRow> TrailTable::history(QSqlDatabase &db, std::int64_t id)
{
    Rows result = prepared(db,
        u"SELECT version, action, changed_by, changed_at, day, kind, %1, %2, amount, status, reviewer, %3, head_id "
        u"FROM entry_history WHERE entry_id = ? ORDER BY version"_s.arg(EntryTable::exactColumn(db, u"title"_s),
            EntryTable::exactColumn(db, u"notes"_s), EntryTable::exactColumn(db, u"rejection_reason"_s)),
        { QVariant::fromValue(id) });
    std::vector<HistoryRow> out;
    while (result.next()) {
        HistoryRow state;
        state.version = result.value(0).toLongLong();
        state.action = result.value(1).toString();
        state.by = result.value(2).toString();
        state.at = result.value(3).toLongLong();
        state.day = result.value(4).toString();
        state.kind = result.value(5).toString();
        state.title = EntryTable::exactText(result.value(6));
        state.notes = EntryTable::exactText(result.value(7));
        state.amount = result.value(8).toLongLong();
        state.status = result.value(9).toString();
        state.reviewer = optionalText(result.value(10));
        state.rejectionReason = EntryTable::exactText(result.value(11));
        state.head = optionalNumber(result.value(12));
        out.push_back(std::move(state));
    }
    return out;
}

// Returns at most query.limit events older than the cursor. The cursor itself is excluded, so a
// caller passes the seq of the last row it got: with before = 41 and limit = 20, the page starts
// at the highest matching seq below 41.
std::vector<TrailRow> TrailTable::page(QSqlDatabase &db, const PageQuery &query)
{
    // One of four fixed statements, never text from the request: the filters
    // are bound values, and each shape has an index that reads it newest first.
    QString filter;
    if (query.actor) {
        // A failed sign-in is never the act of the account it named (books
        // kept before name it as the actor).
        filter += u" AND t.actor = ? AND t.action <> '%1'"_s.arg(QLatin1StringView(Protocol::Action::signInFailed));
    }
    // Added after the actor's condition, which fixes the order in which the values are bound
    // below. Together with an actor, asking for failed sign-ins matches nothing, since the
    // condition above excludes them.
    if (query.action) {
        filter += u" AND t.action = ?"_s;
    }
    // Ordered by the filtered column first (one value, so the order is the
    // same): only its index then gives the order, and a planner cannot pick
    // the walk back through every event hoping to meet the filter's soon.
    const QString order = query.actor ? u"t.actor DESC, "_s : query.action ? u"t.action DESC, "_s : QString();
    // The joins are LEFT joins so that events without an entry version or a close still appear,
    // with NULL in those columns. The amount comes from the entry version where there is one,
    // otherwise from the event's own row. The four-argument arg() fills all places in one pass, so
    // inserted text is not searched for further place markers.
    const QString statement
        = u"SELECT t.seq, t.at, t.actor, t.action, t.entry_id, t.entry_version, h.day, %1, t.subject, t.peer, "
          u"COALESCE(h.amount, t.amount), t.head_id, t.fiscal_year, "
          u"c.id, c.day, c.entry_count, c.income, c.expense, c.balance, %4 "
          u"FROM trail t LEFT JOIN entry_history h ON h.entry_id = t.entry_id AND h.version = t.entry_version "
          u"LEFT JOIN closes c ON c.trail_seq = t.seq "
          u"WHERE t.seq < ?%2 ORDER BY %3t.seq DESC LIMIT ?"_s.arg(
              EntryTable::exactColumn(db, u"h.title"_s), filter, order, EntryTable::exactColumn(db, u"c.reason"_s));
    // Without a cursor the largest 64-bit number stands in, so the first page needs no statement
    // of its own. The values follow the placeholders: cursor, actor, action, limit.
    std::vector<QVariant> values { QVariant::fromValue(
        query.before.value_or(std::numeric_limits<std::int64_t>::max())) };
    if (query.actor) {
        values.emplace_back(*query.actor);
    }
    if (query.action) {
        values.emplace_back(*query.action);
    }
    values.emplace_back(query.limit);
    std::vector<TrailRow> out;
    const auto read = [&out](QSqlQuery &&result) {
        while (result.next()) {
            TrailRow item;
            item.seq = result.value(0).toLongLong();
            item.at = result.value(1).toLongLong();
            item.actor = result.value(2).toString();
            item.action = result.value(3).toString();
            item.entryId = optionalNumber(result.value(4));
            item.entryVersion = optionalNumber(result.value(5));
            item.day = optionalText(result.value(6));
            // Left unset for an event that has no entry version, instead of being given an empty
            // title.
            if (!result.value(7).isNull()) {
                item.title = EntryTable::exactText(result.value(7));
            }
            item.subject = optionalText(result.value(8));
            item.peer = optionalText(result.value(9));
            item.amount = optionalNumber(result.value(10));
            item.head = optionalNumber(result.value(11));
            if (!result.value(12).isNull()) {
                item.fiscalYear = result.value(12).toInt();
            }
            // c.id is NULL when no close points at this event, so it decides whether there is a
            // close to build.
            if (!result.value(13).isNull()) {
                CloseRow close;
                close.id = result.value(13).toLongLong();
                // Action, actor and time are taken from the event itself, as the statement selects
                // none of them from closes.
                close.action = item.action;
                close.day = optionalText(result.value(14));
                close.actor = item.actor;
                close.at = item.at;
                // The count stands for the whole seal: when it is NULL, the three totals are not
                // read and the close carries no seal.
                if (!result.value(15).isNull()) {
                    close.seal = Seal { result.value(15).toLongLong(), result.value(16).toLongLong(),
                        result.value(17).toLongLong(), result.value(18).toLongLong() };
                }
                close.reason = EntryTable::exactText(result.value(19));
                // Replaces the entry's day read above, and must come before the close is moved
                // away.
                item.day = close.day;
                item.close = std::move(close);
            }
            out.push_back(std::move(item));
        }
    };
    // Not kept prepared: PostgreSQL would settle on one plan for every
    // cursor and filter, and a plan that walks the whole trail backwards
    // looking for one rare action is slow; planned afresh it takes the index.
    switch (values.size()) {
    // sql takes an initializer list, which cannot be made from a vector, so each length is spelled
    // out: two values without a filter, three with one filter, four with both.
    case 2:
        read(sql(db, statement, { values[0], values[1] }));
        break;
    case 3:
        read(sql(db, statement, { values[0], values[1], values[2] }));
        break;
    default:
        read(sql(db, statement, { values[0], values[1], values[2], values[3] }));
        break;
    }
    return out;
}

// Looks each expected trigger up in the database's own catalogue, by name and table, and throws
// StoreError at the first that is missing or disabled. Returning normally means that all were
// found and enabled.
void TrailTable::requireAppendOnly(QSqlDatabase &db)
{
    struct Guard
    {
        // The lists give the table first, but both lookups bind the trigger first.
        const char *table, *trigger;
    };
    // A SQLite trigger answers to one kind of statement while a PostgreSQL one can cover several,
    // so this list is the longer.
    static constexpr Guard sqliteGuards[]
        = { { "entry_history", "entry_history_in_trail" }, { "entry_history", "entry_history_no_update" },
              { "entry_history", "entry_history_no_delete" }, { "entry_history", "entry_history_no_replace" },
              { "trail", "trail_no_update" }, { "trail", "trail_no_delete" }, { "trail", "trail_no_replace" } };
    static constexpr Guard postgresGuards[] = { { "entry_history", "entry_history_in_trail" },
        { "entry_history", "entry_history_append_only" }, { "trail", "trail_append_only" } };
    // The closes and their seals are kept the same way, in a book that has them.
    static constexpr Guard sqliteCloseGuards[]
        = { { "closes", "closes_no_update" }, { "closes", "closes_no_delete" }, { "closes", "closes_no_replace" } };
    static constexpr Guard postgresCloseGuards[] = { { "closes", "closes_append_only" } };
    const bool sqlite = isSqlite(db);
    std::vector<Guard> guards;
    for (const Guard &guard : sqlite ? std::span<const Guard>(sqliteGuards) : std::span<const Guard>(postgresGuards)) {
        guards.push_back(guard);
    }
    QSqlQuery version = sql(db, u"SELECT version FROM velmora_schema"_s);
    // The version is the one migrateIn has just stored when this runs from migrate.
    // firstVersionWith gives latest() + 1 for a table no version has, which would leave these
    // guards out instead of failing the book.
    if (version.next() && version.value(0).toInt() >= migrations::firstVersionWith("closes")) {
        for (const Guard &guard :
            sqlite ? std::span<const Guard>(sqliteCloseGuards) : std::span<const Guard>(postgresCloseGuards)) {
            guards.push_back(guard);
        }
    }
    version.finish();
    for (const Guard &guard : guards) {
        // Enabled: 'O' fires in ordinary sessions, 'A' always; 'D' and 'R' are switched off.
        QSqlQuery found = sqlite
            ? sql(db, u"SELECT 'O' FROM sqlite_master WHERE type = 'trigger' AND name = ? AND tbl_name = ?"_s,
                { QString::fromLatin1(guard.trigger), QString::fromLatin1(guard.table) })
            : sql(db,
                u"SELECT tgenabled FROM pg_trigger WHERE tgname = ? AND tgrelid = to_regclass(?) AND NOT tgisinternal"_s,
                { QString::fromLatin1(guard.trigger), QString::fromLatin1(guard.table) });
        // On PostgreSQL to_regclass gives NULL for a table that does not exist, which matches no
        // row, so a missing table is reported as a missing trigger.
        if (!found.next()) {
            throw StoreError(std::string("the book's trail is not append-only: the trigger ") + guard.trigger + " on "
                + guard.table + " is missing; the service serves no book without it");
        }
        // SQLite cannot disable a single trigger, so its lookup returns a fixed 'O' and finding
        // the row is enough; only PostgreSQL can fail the test below.
        const QString enabled = found.value(0).toString();
        if (enabled != u"O" && enabled != u"A") {
            throw StoreError(std::string("the book's trail is not append-only: the trigger ") + guard.trigger + " on "
                + guard.table + " is disabled; the service serves no book without it");
        }
    }
}

void TrailTable::record(QSqlDatabase &db, const AccountEvent &event, std::int64_t now)
{
    // A bound null text would go in as an empty one: an event from no
    // address says so with NULL, written into the statement.
    const QVariant at = QVariant::fromValue(now);
    const QString actor = event.actor.isNull() ? u""_s : event.actor;
    const QString action = QString::fromLatin1(event.action);
    // A null and an empty peer both end up as NULL, which page hands back as no peer. The two
    // texts are kept as two prepared statements.
    if (event.peer.isEmpty()) {
        prepared(db, u"INSERT INTO trail (at, actor, action, subject, peer) VALUES (?, ?, ?, ?, NULL)"_s,
            { at, actor, action, event.subject });
    } else {
        prepared(db, u"INSERT INTO trail (at, actor, action, subject, peer) VALUES (?, ?, ?, ?, ?)"_s,
            { at, actor, action, event.subject, event.peer });
    }
}

void TrailTable::record(QSqlDatabase &db, const BookEvent &event, std::int64_t now)
{
    // The returned Rows is dropped at once, which resets the kept statement and frees it for the
    // next call.
    prepared(db, u"INSERT INTO trail (at, actor, action) VALUES (?, ?, ?)"_s,
        { QVariant::fromValue(now), event.actor, QString::fromLatin1(event.action) });
}

void TrailTable::record(QSqlDatabase &db, const HeadEvent &event, std::int64_t now)
{
    // A null of a number type passes through bindAll as NULL, since only null QStrings are
    // replaced there. That lets one statement serve events with and without a fiscal year or
    // amount, unlike the text peer above.
    const QVariant none = QVariant(QMetaType::fromType<qint64>());
    prepared(db,
        u"INSERT INTO trail (at, actor, action, subject, head_id, fiscal_year, amount) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
        { QVariant::fromValue(now), event.actor.isNull() ? u""_s : event.actor, QString::fromLatin1(event.action),
            event.name, QVariant::fromValue(event.head),
            event.fiscalYear ? QVariant(*event.fiscalYear) : QVariant(QMetaType::fromType<int>()),
            event.amount ? QVariant::fromValue(*event.amount) : none });
}

void TrailTable::record(Store &store, const AccountEvent &event)
{
    // The clock is read before the write is queued, so the event carries the time it was reported
    // and not the time the writer thread reached it.
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    // Capturing by reference works because write returns only once the function has run and its
    // commit is durable.
    store.write([&](QSqlDatabase &db) { record(db, event, now); });
}

} // namespace velmora
