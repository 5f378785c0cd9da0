// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>

namespace velmora {

/// Whether `db` is a SQLite book (the other kind is PostgreSQL).
bool isSqlite(const QSqlDatabase &db);

/// Runs one statement without values (DDL, transaction control, session
/// set-up). Throws StoreError.
void execute(QSqlDatabase &db, const QString &statement);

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

/// Drops the statements kept for the calling thread's connection `connection`
/// (its prepared statements die with it), or for all its connections.
void forgetStatements(const QString &connection);
void forgetAllStatements();

} // namespace velmora
