#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <mutex>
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

    /// Runs `fn(db)` in one write transaction and commits it; the commit is
    /// durable before this returns. On SQLite writers take turns inside the
    /// process, so they never wait on SQLite's busy lock.
    template<typename F> auto write(F &&fn)
    {
        std::unique_lock lock(m_writeMutex, std::defer_lock);
        if (m_kind == Kind::Sqlite) {
            lock.lock();
        }
        return inTransaction(m_kind == Kind::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN", std::forward<F>(fn));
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
    static void execute(QSqlDatabase &db, const QString &sql);
    QSqlDatabase open(const QString &name);

    Kind m_kind;
    QString m_path; // SQLite file
    QString m_host, m_database, m_user, m_password, m_options;
    int m_port = -1;
    int m_id;
    std::mutex m_writeMutex;
};

/// Runs one statement with bound parameters (never with text pasted into the
/// SQL) and returns the query positioned before its first row. Throws StoreError.
QSqlQuery sql(QSqlDatabase &db, const QString &statement, std::initializer_list<QVariant> values = {});

} // namespace velmora
