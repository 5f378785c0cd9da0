// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryTable.h"

#include "Store.h"
#include "protocol/Limits.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// Titles, notes and reasons go in and come out exactly as sent. SQLite takes
// a bound UTF-16 text's leading U+FEFF or U+FFFE for a byte-order mark (and
// drops or misreads it) and turns U+FFFE and U+FFFF into U+FFFD when it
// hands out UTF-16; Qt's PostgreSQL driver drops a leading U+FEFF: so these
// texts travel as their UTF-8 bytes both ways.
QVariant exactIn(const QSqlDatabase &db, const QString &text)
{
    if (!isSqlite(db)) {
        // A null QString leaves here as an empty text that is not null, on this back end as on the
        // other.
        return text.isNull() ? QVariant(u""_s) : QVariant(text);
    }
    QByteArray utf8 = text.toUtf8();
    // toUtf8() of a null string gives a null array; QByteArray("") is empty but not null.
    return utf8.isNull() ? QVariant(QByteArray("")) : QVariant(utf8);
}

QString exactOut(const QVariant &value)
{
    // The type of the value picks the path: columns read through exactColumn() arrive as bytes and
    // are decoded as UTF-8, anything else is already text.
    if (value.typeId() != QMetaType::QByteArray) {
        return value.toString();
    }
    return Protocol::textFromUtf8(value.toByteArray());
}

// Where an exact text is bound: SQLite turns the bytes back into text.
QString slot(const QSqlDatabase &db)
{
    return isSqlite(db) ? u"CAST(? AS TEXT)"_s : u"?"_s;
}

// rowOf() reads these columns by position, so a column added or moved here must be moved there
// too. The exact texts stand at 4, 5 and 10, counted from 0.
QString columns(const QSqlDatabase &db)
{
    return u"id, version, day, kind, %1, %2, amount, status, author, reviewer, %3, deleted_at, head_id"_s.arg(
        EntryTable::exactColumn(db, u"title"_s), EntryTable::exactColumn(db, u"notes"_s),
        EntryTable::exactColumn(db, u"rejection_reason"_s));
}

EntryRow rowOf(const QSqlQuery &result)
{
    EntryRow entry;
    entry.id = result.value(0).toLongLong();
    entry.version = result.value(1).toLongLong();
    entry.day = result.value(2).toString();
    entry.kind = result.value(3).toString();
    entry.title = exactOut(result.value(4));
    entry.notes = exactOut(result.value(5));
    entry.amount = result.value(6).toLongLong();
    entry.status = result.value(7).toString();
    entry.author = result.value(8).toString();
    // NULL stays apart from an empty text: no value means that no reviewer is recorded.
    if (!result.value(9).isNull()) {
        entry.reviewer = result.value(9).toString();
    }
    entry.rejectionReason = exactOut(result.value(10));
    // Only whether deleted_at is set counts here; the time itself is not handed on.
    entry.deleted = !result.value(11).isNull();
    if (!result.value(12).isNull()) {
        entry.head = result.value(12).toLongLong();
    }
    return entry;
}

QVariant reviewerValue(const std::optional<QString> &reviewer)
{
    // A missing reviewer must not become an empty text: the history statements of insertMany()
    // tell reviewed entries by reviewer being NULL or not.
    return reviewer ? QVariant(*reviewer) : QVariant(QMetaType::fromType<QString>());
}

QVariant headValue(const std::optional<std::int64_t> &head)
{
    // A missing head is a null of the column's type, not 0, which rowOf() would read back as a
    // real head.
    return head ? QVariant::fromValue(*head) : QVariant(QMetaType::fromType<qint64>());
}

} // namespace

QString EntryTable::exactText(const QVariant &value)
{
    return exactOut(value);
}

QString EntryTable::exactColumn(const QSqlDatabase &db, const QString &column)
{
    // Both forms make the driver deliver a QByteArray, which is what exactOut() decodes.
    return isSqlite(db) ? u"CAST(%1 AS BLOB)"_s.arg(column) : u"convert_to(%1, 'UTF8')"_s.arg(column);
}

std::optional<EntryRow> EntryTable::live(QSqlDatabase &db, std::int64_t id)
{
    // A deleted entry gives the same empty answer as an id that never existed.
    Rows result = prepared(db, u"SELECT %1 FROM entries WHERE id = ? AND deleted_at IS NULL"_s.arg(columns(db)),
        { QVariant::fromValue(id) });
    if (!result.next()) {
        return std::nullopt;
    }
    return rowOf(result.query());
}

// Hands over deleted entries too, marked as such, so that a reader can drop them. The comparison
// is strict: given 7, it yields rows stamped 8 or higher. The rows come in no promised order, so
// with `atMost` they may be any of the matching ones, and the highest stamp among them does not
// prove that the lower ones were all delivered.
void EntryTable::changedSince(QSqlDatabase &db, std::int64_t generation, const std::function<void(EntryRow &&)> &fn,
    std::optional<std::int64_t> atMost)
{
    // Not kept prepared: PostgreSQL could settle on one plan for both the
    // first whole read and the small reads after it.
    const QString select = u"SELECT %1 FROM entries WHERE generation > ?"_s.arg(columns(db));
    const QVariant since = QVariant::fromValue(generation);
    QSqlQuery result = atMost ? sql(db, select + u" LIMIT ?"_s, { since, QVariant::fromValue(*atMost) })
                              : sql(db, select, { since });
    while (result.next()) {
        fn(rowOf(result));
    }
}

std::int64_t EntryTable::rowCount(QSqlDatabase &db)
{
    // Deleted entries are counted too, as their rows stay in the table.
    QSqlQuery result = sql(db, u"SELECT COUNT(*) FROM entries"_s);
    if (!result.next()) {
        throw StoreError("cannot count the entries");
    }
    return result.value(0).toLongLong();
}

std::int64_t EntryTable::generation(QSqlDatabase &db)
{
    QSqlQuery result = sql(db, u"SELECT generation FROM book_state WHERE id = 1"_s);
    if (!result.next()) {
        throw StoreError("book_state has no row");
    }
    return result.value(0).toLongLong();
}

std::optional<EntryRow> EntryTable::insert(
    QSqlDatabase &db, const NewEntryRow &entry, const QString &requestId, std::int64_t now)
{
    // Stamped at once with this commit's marker, and read back in the same
    // statement: on PostgreSQL every statement is a round trip, made one
    // after the other on the one writer connection.
    const std::int64_t generation = raiseMarker(db);
    // A new entry is not reviewed yet, whatever `entry` says.
    Rows result = prepared(db,
        u"INSERT INTO entries (version, day, kind, title, notes, amount, status, author, reviewer, "
        u"rejection_reason, request_id, created_at, updated_at, updated_by, generation, head_id) "
        u"VALUES (1, ?, ?, %1, %1, ?, ?, ?, NULL, '', ?, ?, ?, ?, ?, ?) "
        u"ON CONFLICT (author, request_id) DO NOTHING RETURNING %2"_s.arg(slot(db), columns(db)),
        { entry.day, entry.kind, exactIn(db, entry.title), exactIn(db, entry.notes), QVariant::fromValue(entry.amount),
            entry.status, entry.author, requestId, QVariant::fromValue(now), QVariant::fromValue(now), entry.author,
            QVariant::fromValue(generation), headValue(entry.head) });
    // No row means that this author has already used this request id; idOfRequest() then finds the
    // entry it made. The marker was raised before the insert was tried, so a commit after this
    // leaves a number that no entry need carry.
    if (!result.next()) {
        return std::nullopt;
    }
    return rowOf(result.query());
}

std::optional<std::int64_t> EntryTable::idOfRequest(QSqlDatabase &db, const QString &author, const QString &requestId)
{
    // The author is part of the key, so two authors may use the same request id for different
    // entries. Deleted entries are found as well.
    Rows result = prepared(db, u"SELECT id FROM entries WHERE author = ? AND request_id = ?"_s, { author, requestId });
    if (!result.next()) {
        return std::nullopt;
    }
    return result.value(0).toLongLong();
}

// The version is the guard against lost updates: of two edits that both read version 3, the first
// makes it 4 and the second matches no row and returns false. A change of content also voids the
// earlier review. The kind is left as it was, and neither history nor generation is written here:
// recordChange() does both.
bool EntryTable::edit(QSqlDatabase &db, std::int64_t id, std::int64_t version, const NewEntryRow &entry,
    const QString &by, std::int64_t now)
{
    Rows result = prepared(db,
        u"UPDATE entries SET version = version + 1, day = ?, title = %1, notes = %1, amount = ?, "
        u"status = ?, reviewer = NULL, rejection_reason = '', updated_at = ?, updated_by = ?, head_id = ? "
        u"WHERE id = ? AND version = ? AND deleted_at IS NULL"_s.arg(slot(db)),
        { entry.day, exactIn(db, entry.title), exactIn(db, entry.notes), QVariant::fromValue(entry.amount),
            entry.status, QVariant::fromValue(now), by, headValue(entry.head), QVariant::fromValue(id),
            QVariant::fromValue(version) });
    return result.numRowsAffected() == 1;
}

bool EntryTable::markDeleted(
    QSqlDatabase &db, std::int64_t id, std::int64_t version, const QString &by, std::int64_t now)
{
    // The row stays, with its status and reviewer. Raising the version also makes an edit or
    // review based on the former one fail.
    Rows result = prepared(db,
        u"UPDATE entries SET version = version + 1, deleted_at = ?, deleted_by = ?, updated_at = ?, "
        u"updated_by = ? WHERE id = ? AND version = ? AND deleted_at IS NULL"_s,
        { QVariant::fromValue(now), by, QVariant::fromValue(now), by, QVariant::fromValue(id),
            QVariant::fromValue(version) });
    return result.numRowsAffected() == 1;
}

// The statement checks the version and that the entry is live, but not its former status or who
// reviews it: those rules are left to the caller.
bool EntryTable::review(QSqlDatabase &db, std::int64_t id, std::int64_t version, const QString &status,
    const QString &reason, const QString &by, std::int64_t now)
{
    Rows result = prepared(db,
        u"UPDATE entries SET version = version + 1, status = ?, reviewer = ?, rejection_reason = %1, "
        u"updated_at = ?, updated_by = ? WHERE id = ? AND version = ? AND deleted_at IS NULL"_s.arg(slot(db)),
        { status, by, exactIn(db, reason), QVariant::fromValue(now), by, QVariant::fromValue(id),
            QVariant::fromValue(version) });
    return result.numRowsAffected() == 1;
}

std::int64_t EntryTable::raiseMarker(QSqlDatabase &db)
{
    // The changes committed together share one raise of the marker: readers
    // see all of them or none, and the marker row (which orders the writers
    // of every instance) is written once per commit, not once per change.
    return oncePerCommit([&db] {
        // With the marker at 41, the first change of a commit gets 42 and the later ones share it.
        // On PostgreSQL this update locks the row until the transaction ends, so 43 cannot be
        // given out while 42 is uncommitted.
        Rows raised = prepared(
            db, u"UPDATE book_state SET generation = generation + 1 WHERE id = ? RETURNING generation"_s, { 1 });
        if (!raised.next()) {
            throw StoreError("book_state has no row");
        }
        return raised.value(0).toLongLong();
    });
}

void EntryTable::recordHistory(
    QSqlDatabase &db, std::int64_t id, const char *action, const QString &by, std::int64_t now)
{
    // Copies the entry as it stands now, so it must run after the change, or the old version would
    // be recorded under the new action.
    prepared(db,
        u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, reviewer, "
        u"rejection_reason, changed_by, changed_at, head_id) SELECT id, version, ?, day, kind, title, notes, amount, "
        u"status, reviewer, rejection_reason, ?, ?, head_id FROM entries WHERE id = ?"_s,
        { QString::fromLatin1(action), by, QVariant::fromValue(now), QVariant::fromValue(id) });
}

void EntryTable::recordChange(
    QSqlDatabase &db, std::int64_t id, const char *action, const QString &by, std::int64_t now)
{
    // Meant to follow a successful edit(), markDeleted() or review() in the same transaction.
    // Without the new stamp below, changedSince() would not report the change.
    recordHistory(db, id, action, by, now);
    prepared(db, u"UPDATE entries SET generation = ? WHERE id = ?"_s,
        { QVariant::fromValue(raiseMarker(db)), QVariant::fromValue(id) });
}

// Begins no transaction itself: the rows, their history and the marker stand or fall together only
// inside one held by the caller.
void EntryTable::insertMany(QSqlDatabase &db, const std::vector<NewEntryRow> &rows, std::int64_t now)
{
    // One statement prepared once: a large seed spends its time in SQLite, not in parsing.
    // A reviewed expense is written as the service would have left it: made
    // pending by its author (version 1), then reviewed (version 2).
    QSqlQuery insert(db);
    if (!insert.prepare(u"INSERT INTO entries (version, day, kind, title, notes, amount, status, author, reviewer, "
                        u"rejection_reason, request_id, created_at, updated_at, updated_by, head_id) "
                        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?)"_s)) {
        throw StoreError("cannot prepare the entry insert: " + insert.lastError().text().toStdString());
    }
    const auto text = [](const QString &t) { return t.isNull() ? QVariant(u""_s) : QVariant(t); };
    for (const NewEntryRow &entry : rows) {
        // A reviewer alone decides the shape: with one, the entry gets version 2 and was last
        // updated by the reviewer; without, version 1 and its author.
        const bool reviewed = entry.reviewer.has_value();
        const QVariantList values = { reviewed ? 2 : 1, text(entry.day), text(entry.kind), text(entry.title),
            text(entry.notes), QVariant::fromValue(entry.amount), text(entry.status), text(entry.author),
            reviewerValue(entry.reviewer), text(entry.rejectionReason), QVariant::fromValue(now),
            QVariant::fromValue(now), reviewed ? text(*entry.reviewer) : text(entry.author), headValue(entry.head) };
        for (int i = 0; i < values.size(); ++i) {
            insert.bindValue(i, values[i]);
        }
        if (!insert.exec()) {
            throw StoreError("cannot insert an entry: " + insert.lastError().text().toStdString());
        }
    }
    // First the creation of each entry that has no history at all. A reviewed one is shown as it
    // was before its review: pending, with no reviewer and no reason.
    sql(db,
        u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, reviewer, "
        u"rejection_reason, changed_by, changed_at, head_id) SELECT id, 1, 'create', day, kind, title, notes, "
        u"amount, CASE WHEN reviewer IS NULL THEN status ELSE 'pending' END, NULL, '', author, created_at, head_id "
        u"FROM entries e "
        u"WHERE NOT EXISTS (SELECT 1 FROM entry_history h WHERE h.entry_id = e.id)"_s);
    // Then the review as version 2. This must come second: an entry given this row first would
    // have history, and the statement above would skip its creation. An approved entry ends with
    // 'create' by its author and 'approve' by its reviewer.
    sql(db,
        u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, reviewer, "
        u"rejection_reason, changed_by, changed_at, head_id) SELECT id, 2, CASE WHEN status = 'approved' THEN "
        u"'approve' ELSE 'reject' END, day, kind, title, notes, amount, status, reviewer, rejection_reason, reviewer, "
        u"updated_at, head_id FROM entries e WHERE version = 2 AND reviewer IS NOT NULL AND NOT EXISTS "
        u"(SELECT 1 FROM entry_history h WHERE h.entry_id = e.id AND h.version = 2)"_s);
    // Raised before the stamping, so that the new rows lie above what readers have seen: from 5
    // the marker goes to 6, rows still at 0 get 6, and changedSince() with 5 finds them.
    sql(db, u"UPDATE book_state SET generation = generation + 1 WHERE id = 1"_s);
    sql(db, u"UPDATE entries SET generation = (SELECT generation FROM book_state WHERE id = 1) WHERE generation = 0"_s);
}

} // namespace velmora
