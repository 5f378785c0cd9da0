// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Connection.h"
#include "GroupCommit.h"
#include "Statements.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace velmora {

/// A failure of the database itself (not of a request): the service answers 500.
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The book's database: SQLite (one file) or PostgreSQL, with the schema the
/// service creates and migrates itself. Every thread gets its own connection,
/// because a QtSql connection may only be used by the thread that opened it.
/// The pieces: Connection (the address, opening with each back end's set-up),
/// Statements (running and keeping statements), GroupCommit (the writer
/// thread), Migrations (the schema's steps).
class Store
{
public:
    using Kind = DatabaseAddress::Kind;

    /// `spec` is "sqlite:PATH" or a "postgresql://" (or "postgres://") URL.
    /// Throws std::invalid_argument for anything else.
    explicit Store(const QString &spec);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    /// Opens the database and brings its schema to the current version.
    void migrate();
    /// Brings the schema of `db` to the current version inside the caller's
    /// write transaction (a restore builds its target's schema this way).
    static void migrateIn(QSqlDatabase &db);

    [[nodiscard]] Kind kind() const { return m_address.kind; }
    /// Whether the book answers a read now. On SQLite through a connection
    /// opened for this read alone (read-only, never making a file): a
    /// thread's kept connection holds the file it opened, and would go on
    /// answering from it after the book's file has gone or gone bad. On
    /// PostgreSQL the read goes to the server on this thread's connection.
    [[nodiscard]] bool answersNow();
    /// This thread's open connection; throws StoreError when it cannot be opened.
    QSqlDatabase connection();

    /// Runs `fn(db)` in a write transaction and commits it; the commit is
    /// durable before this returns. One writer thread runs the writes of all
    /// threads, and those that arrive together share one transaction and one
    /// sync to disk (each in its own savepoint, so a failing one undoes only
    /// itself). On PostgreSQL this matters as much as on SQLite: every write
    /// raises the book's change marker, a row that orders the writers one
    /// after the other, so separate transactions could never share a sync.
    template<typename F> auto write(F &&fn)
    {
        using Result = std::invoke_result_t<F, QSqlDatabase &>;
        if constexpr (std::is_void_v<Result>) {
            commitTogether([&](QSqlDatabase &db) { fn(db); });
        } else {
            std::optional<Result> result;
            commitTogether([&](QSqlDatabase &db) { result.emplace(fn(db)); });
            return std::move(*result);
        }
    }

    /// Runs `fn(db)` in one read transaction, so that it sees one consistent state.
    template<typename F> auto read(F &&fn)
    {
        return inTransaction(
            m_address.kind == Kind::Sqlite ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY",
            std::forward<F>(fn));
    }

    /// The writes waiting for the writer thread. A test holds the writer with
    /// one write until N others wait, so that those N commit as one batch.
    std::size_t waitingWrites() const { return m_commits->waiting(); }

private:
    template<typename F> auto inTransaction(const char *begin, F &&fn)
    {
        QSqlDatabase db = connection();
        execute(db, QString::fromLatin1(begin));
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F, QSqlDatabase &>>) {
                fn(db);
                execute(db, QStringLiteral("COMMIT"));
            } else {
                auto result = fn(db);
                execute(db, QStringLiteral("COMMIT"));
                return result;
            }
        } catch (...) {
            QSqlQuery rollback(db);
            rollback.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
    void commitTogether(const std::function<void(QSqlDatabase &)> &fn) { m_commits->run(fn); }

    DatabaseAddress m_address;
    int m_id;
    std::unique_ptr<GroupCommit> m_commits;
};

} // namespace velmora
