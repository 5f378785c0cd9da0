// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryTable.h"

#include "Store.h"
#include "protocol/Limits.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

bool isSqlite(const QSqlDatabase &db)
{
    return db.driverName() == u"QSQLITE";
}

// Titles, notes and reasons go in and come out exactly as sent. SQLite takes
// a bound UTF-16 text's leading U+FEFF or U+FFFE for a byte-order mark (and
// drops or misreads it) and turns U+FFFE and U+FFFF into U+FFFD when it
// hands out UTF-16; Qt's PostgreSQL driver drops a leading U+FEFF: so these
// texts travel as their UTF-8 bytes both ways.
QVariant exactIn(const QSqlDatabase &db, const QString &text)
{
    if (!isSqlite(db)) {
        return text.isNull() ? QVariant(u""_s) : QVariant(text);
    }
    QByteArray utf8 = text.toUtf8();
    return utf8.isNull() ? QVariant(QByteArray("")) : QVariant(utf8);
}

QString exactOut(const QVariant &value)
{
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

QString columns(const QSqlDatabase &db)
{
    return isSqlite(db) ? u"id, version, day, kind, CAST(title AS BLOB), CAST(notes AS BLOB), amount, status, author, "
                          u"reviewer, CAST(rejection_reason AS BLOB), deleted_at"_s
                        : u"id, version, day, kind, convert_to(title, 'UTF8'), convert_to(notes, 'UTF8'), amount, "
                          u"status, author, reviewer, convert_to(rejection_reason, 'UTF8'), deleted_at"_s;
}

EntryRow rowOf(const QSqlQuery &q)
{
    EntryRow e;
    e.id = q.value(0).toLongLong();
    e.version = q.value(1).toLongLong();
    e.day = q.value(2).toString();
    e.kind = q.value(3).toString();
    e.title = exactOut(q.value(4));
    e.notes = exactOut(q.value(5));
    e.amount = q.value(6).toLongLong();
    e.status = q.value(7).toString();
    e.author = q.value(8).toString();
    if (!q.value(9).isNull()) {
        e.reviewer = q.value(9).toString();
    }
    e.rejectionReason = exactOut(q.value(10));
    e.deleted = !q.value(11).isNull();
    return e;
}

QVariant reviewerValue(const std::optional<QString> &reviewer)
{
    return reviewer ? QVariant(*reviewer) : QVariant(QMetaType::fromType<QString>());
}

} // namespace

QString EntryTable::exactText(const QVariant &value)
{
    return exactOut(value);
}

std::optional<EntryRow> EntryTable::live(QSqlDatabase &db, std::int64_t id)
{
    Rows q = prepared(db, u"SELECT %1 FROM entries WHERE id = ? AND deleted_at IS NULL"_s.arg(columns(db)),
        { QVariant::fromValue(id) });
    if (!q.next()) {
        return std::nullopt;
    }
    return rowOf(q.query());
}

void EntryTable::changedSince(QSqlDatabase &db, std::int64_t generation, const std::function<void(EntryRow &&)> &fn)
{
    // Not kept prepared: PostgreSQL could settle on one plan for both the
    // first whole read and the small reads after it.
    QSqlQuery q = sql(
        db, u"SELECT %1 FROM entries WHERE generation > ?"_s.arg(columns(db)), { QVariant::fromValue(generation) });
    while (q.next()) {
        fn(rowOf(q));
    }
}

std::int64_t EntryTable::rowCount(QSqlDatabase &db)
{
    QSqlQuery q = sql(db, u"SELECT COUNT(*) FROM entries"_s);
    if (!q.next()) {
        throw StoreError("cannot count the entries");
    }
    return q.value(0).toLongLong();
}

std::int64_t EntryTable::generation(QSqlDatabase &db)
{
    QSqlQuery q = sql(db, u"SELECT generation FROM book_state WHERE id = 1"_s);
    if (!q.next()) {
        throw StoreError("book_state has no row");
    }
    return q.value(0).toLongLong();
}

std::optional<EntryRow> EntryTable::insert(
    QSqlDatabase &db, const NewEntryRow &e, const QString &requestId, std::int64_t now)
{
    // Stamped at once with this commit's marker, and read back in the same
    // statement: on PostgreSQL every statement is a round trip, made one
    // after the other on the one writer connection.
    const std::int64_t generation = raiseMarker(db);
    // A new entry is not reviewed yet, whatever `e` says.
    Rows q = prepared(db,
        u"INSERT INTO entries (version, day, kind, title, notes, amount, status, author, reviewer, "
        u"rejection_reason, request_id, created_at, updated_at, updated_by, generation) "
        u"VALUES (1, ?, ?, %1, %1, ?, ?, ?, NULL, '', ?, ?, ?, ?, ?) "
        u"ON CONFLICT (author, request_id) DO NOTHING RETURNING %2"_s.arg(slot(db), columns(db)),
        { e.day, e.kind, exactIn(db, e.title), exactIn(db, e.notes), QVariant::fromValue(e.amount), e.status, e.author,
            requestId, QVariant::fromValue(now), QVariant::fromValue(now), e.author, QVariant::fromValue(generation) });
    if (!q.next()) {
        return std::nullopt;
    }
    return rowOf(q.query());
}

std::optional<std::int64_t> EntryTable::idOfRequest(QSqlDatabase &db, const QString &author, const QString &requestId)
{
    Rows q = prepared(db, u"SELECT id FROM entries WHERE author = ? AND request_id = ?"_s, { author, requestId });
    if (!q.next()) {
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

bool EntryTable::edit(
    QSqlDatabase &db, std::int64_t id, std::int64_t version, const NewEntryRow &e, const QString &by, std::int64_t now)
{
    Rows q = prepared(db,
        u"UPDATE entries SET version = version + 1, day = ?, title = %1, notes = %1, amount = ?, "
        u"status = ?, reviewer = NULL, rejection_reason = '', updated_at = ?, updated_by = ? "
        u"WHERE id = ? AND version = ? AND deleted_at IS NULL"_s.arg(slot(db)),
        { e.day, exactIn(db, e.title), exactIn(db, e.notes), QVariant::fromValue(e.amount), e.status,
            QVariant::fromValue(now), by, QVariant::fromValue(id), QVariant::fromValue(version) });
    return q.numRowsAffected() == 1;
}

bool EntryTable::markDeleted(
    QSqlDatabase &db, std::int64_t id, std::int64_t version, const QString &by, std::int64_t now)
{
    Rows q = prepared(db,
        u"UPDATE entries SET version = version + 1, deleted_at = ?, deleted_by = ?, updated_at = ?, "
        u"updated_by = ? WHERE id = ? AND version = ? AND deleted_at IS NULL"_s,
        { QVariant::fromValue(now), by, QVariant::fromValue(now), by, QVariant::fromValue(id),
            QVariant::fromValue(version) });
    return q.numRowsAffected() == 1;
}

bool EntryTable::review(QSqlDatabase &db, std::int64_t id, std::int64_t version, const QString &status,
    const QString &reason, const QString &by, std::int64_t now)
{
    Rows q = prepared(db,
        u"UPDATE entries SET version = version + 1, status = ?, reviewer = ?, rejection_reason = %1, "
        u"updated_at = ?, updated_by = ? WHERE id = ? AND version = ? AND deleted_at IS NULL"_s.arg(slot(db)),
        { status, by, exactIn(db, reason), QVariant::fromValue(now), by, QVariant::fromValue(id),
            QVariant::fromValue(version) });
    return q.numRowsAffected() == 1;
}

std::int64_t EntryTable::raiseMarker(QSqlDatabase &db)
{
    // The changes committed together share one raise of the marker: readers
    // see all of them or none, and the marker row (which orders the writers
    // of every instance) is written once per commit, not once per change.
    return oncePerCommit([&db] {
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
    prepared(db,
        u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, reviewer, "
        u"rejection_reason, changed_by, changed_at) SELECT id, version, ?, day, kind, title, notes, amount, status, "
        u"reviewer, rejection_reason, ?, ? FROM entries WHERE id = ?"_s,
        { QString::fromLatin1(action), by, QVariant::fromValue(now), QVariant::fromValue(id) });
}

void EntryTable::recordChange(
    QSqlDatabase &db, std::int64_t id, const char *action, const QString &by, std::int64_t now)
{
    recordHistory(db, id, action, by, now);
    prepared(db, u"UPDATE entries SET generation = ? WHERE id = ?"_s,
        { QVariant::fromValue(raiseMarker(db)), QVariant::fromValue(id) });
}

void EntryTable::insertMany(QSqlDatabase &db, const std::vector<NewEntryRow> &rows, std::int64_t now)
{
    // One statement prepared once: a large seed spends its time in SQLite, not in parsing.
    QSqlQuery insert(db);
    if (!insert.prepare(u"INSERT INTO entries (version, day, kind, title, notes, amount, status, author, reviewer, "
                        u"rejection_reason, request_id, created_at, updated_at, updated_by) "
                        u"VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?)"_s)) {
        throw StoreError("cannot prepare the entry insert: " + insert.lastError().text().toStdString());
    }
    const auto text = [](const QString &t) { return t.isNull() ? QVariant(u""_s) : QVariant(t); };
    for (const NewEntryRow &e : rows) {
        const QVariantList values = { text(e.day), text(e.kind), text(e.title), text(e.notes),
            QVariant::fromValue(e.amount), text(e.status), text(e.author), reviewerValue(e.reviewer),
            text(e.rejectionReason), QVariant::fromValue(now), QVariant::fromValue(now), text(e.author) };
        for (int i = 0; i < values.size(); ++i) {
            insert.bindValue(i, values[i]);
        }
        if (!insert.exec()) {
            throw StoreError("cannot insert an entry: " + insert.lastError().text().toStdString());
        }
    }
    sql(db,
        u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, reviewer, "
        u"rejection_reason, changed_by, changed_at) SELECT id, version, 'create', day, kind, title, notes, amount, "
        u"status, reviewer, rejection_reason, author, created_at FROM entries e WHERE NOT EXISTS "
        u"(SELECT 1 FROM entry_history h WHERE h.entry_id = e.id AND h.version = e.version)"_s);
    sql(db, u"UPDATE book_state SET generation = generation + 1 WHERE id = 1"_s);
    sql(db, u"UPDATE entries SET generation = (SELECT generation FROM book_state WHERE id = 1) WHERE generation = 0"_s);
}

} // namespace velmora
