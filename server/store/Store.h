// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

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
class Store
{
public:
    enum class Kind { Sqlite, Postgres };

    /// `spec` is "sqlite:PATH" or a "postgresql://" (or "postgres://") URL.
    /// Throws std::invalid_argument for anything else.
    explicit Store(const QString &spec);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    /// Opens the database and brings its schema to the current version.
    void migrate();

    [[nodiscard]] Kind kind() const { return m_kind; }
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
            m_kind == Kind::Sqlite ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", std::forward<F>(fn));
    }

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
    struct Job;
    void commitTogether(const std::function<void(QSqlDatabase &)> &fn);
    void writerLoop();
    void runBatch(const std::vector<Job *> &batch);
    bool begin(QSqlDatabase &db, const std::vector<Job *> &batch);
    void commit(QSqlDatabase &db, const std::vector<Job *> &batch);
    static void execute(QSqlDatabase &db, const QString &sql);
    QSqlDatabase open(const QString &name);

    Kind m_kind;
    QString m_path; // SQLite file
    QString m_host, m_database, m_user, m_password, m_options;
    int m_port = -1;
    int m_id;
    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::condition_variable m_jobsDone;
    std::vector<Job *> m_queue;
    bool m_stopping = false;
    std::thread m_writer;
};

/// Runs one statement with bound parameters (never with text pasted into the
/// SQL) and returns the query positioned before its first row. Throws StoreError.
QSqlQuery sql(QSqlDatabase &db, const QString &statement, std::initializer_list<QVariant> values = {});

/// The rows of a statement run by `prepared`. While it lives the statement
/// is this caller's; at its end the statement is reset for the next use (on
/// SQLite an unfinished statement would keep its read snapshot open).
class Rows
{
public:
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;
    ~Rows();

    bool next() { return m_query->next(); }
    [[nodiscard]] QVariant value(int index) const { return m_query->value(index); }
    [[nodiscard]] int numRowsAffected() const { return m_query->numRowsAffected(); }
    [[nodiscard]] const QSqlQuery &query() const { return *m_query; }

private:
    friend Rows prepared(QSqlDatabase &, const QString &, std::initializer_list<QVariant>);
    Rows(QSqlQuery *query, bool *inUse, std::unique_ptr<QSqlQuery> owned, std::shared_ptr<void> keep);

    QSqlQuery *m_query;
    bool *m_inUse;
    std::unique_ptr<QSqlQuery> m_owned; // a statement of its own
    std::shared_ptr<void> m_keep; // a kept statement, held while in use
};

/// As `sql`, for the statements the service runs on every request: each is
/// prepared once per connection and kept, which spares SQLite the parsing and
/// PostgreSQL two of the three round trips (prepare, run, deallocate).
/// `statement` must be one of a fixed set of texts, never built from input.
Rows prepared(QSqlDatabase &db, const QString &statement, std::initializer_list<QVariant> values);

/// Inside Store::write: `raise()` runs the first time in the current write
/// transaction (again only if the change that ran it is undone), and every
/// later call returns what it returned; the changes committed together share
/// one value. Outside Store::write, `raise()` runs every time.
std::int64_t oncePerCommit(const std::function<std::int64_t()> &raise);

} // namespace velmora
