// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmora {

/// An entry as stored, with every member of its record.
struct EntryRow
{
    std::int64_t id = 0;
    std::int64_t version = 0;
    QString day, kind, title, notes;
    std::int64_t amount = 0;
    QString status, author;
    std::optional<QString> reviewer;
    QString rejectionReason;
    bool deleted = false;
    std::optional<std::int64_t> head; // none: under no head of account
};

/// What a new entry is written with.
struct NewEntryRow
{
    QString day, kind, title, notes;
    std::int64_t amount = 0;
    QString status, author;
    std::optional<QString> reviewer;
    QString rejectionReason;
    std::optional<std::int64_t> head;
};

/// The entries table, its history and the book's change marker.
///
/// Every change raises the marker (book_state.generation) and stamps the
/// changed entry with it: a reader that remembers the marker it last saw
/// reads only what changed since, whichever service instance changed it.
class EntryTable
{
public:
    /// The live entry `id` (not deleted).
    static std::optional<EntryRow> live(QSqlDatabase &db, std::int64_t id);
    /// Calls `fn` for every entry, deleted ones too, stamped after `generation`;
    /// for `atMost` of them at most, when given.
    static void changedSince(QSqlDatabase &db, std::int64_t generation, const std::function<void(EntryRow &&)> &fn,
        std::optional<std::int64_t> atMost = std::nullopt);
    /// Rows of the table, deleted ones included.
    static std::int64_t rowCount(QSqlDatabase &db);
    /// The book's change marker.
    static std::int64_t generation(QSqlDatabase &db);

    /// The new entry, stamped with the raised marker; or nothing when
    /// `author` already used `requestId`. Its history is for the caller to record.
    static std::optional<EntryRow> insert(
        QSqlDatabase &db, const NewEntryRow &entry, const QString &requestId, std::int64_t now);
    static std::optional<std::int64_t> idOfRequest(QSqlDatabase &db, const QString &author, const QString &requestId);
    /// Each returns false when the entry is gone or no longer at `version`.
    static bool edit(QSqlDatabase &db, std::int64_t id, std::int64_t version, const NewEntryRow &entry, const QString &by,
        std::int64_t now);
    static bool markDeleted(
        QSqlDatabase &db, std::int64_t id, std::int64_t version, const QString &by, std::int64_t now);
    static bool review(QSqlDatabase &db, std::int64_t id, std::int64_t version, const QString &status,
        const QString &reason, const QString &by, std::int64_t now);
    /// The marker of the changes being committed: raised once per write transaction.
    static std::int64_t raiseMarker(QSqlDatabase &db);
    /// Keeps the state entry `id` has just reached in its history.
    static void recordHistory(
        QSqlDatabase &db, std::int64_t id, const char *action, const QString &by, std::int64_t now);
    /// Keeps the state entry `id` has just reached in its history, and stamps it with the raised marker.
    static void recordChange(
        QSqlDatabase &db, std::int64_t id, const char *action, const QString &by, std::int64_t now);

    /// A title, notes or reason read as its UTF-8 bytes (CAST AS BLOB on
    /// SQLite, convert_to on PostgreSQL), exactly as it was written.
    static QString exactText(const QVariant &value);
    /// The select expression that reads text `column` as its UTF-8 bytes.
    static QString exactColumn(const QSqlDatabase &db, const QString &column);

    /// Writes many entries at once, each with its "create" history (and a reviewed expense with its review),
    /// under one marker (for seeding books).
    static void insertMany(QSqlDatabase &db, const std::vector<NewEntryRow> &rows, std::int64_t now);
};

} // namespace velmora
