// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Backup.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdint>
#include <vector>

namespace velmora::ops {

/// Throws OpsError with `text`.
[[noreturn]] void refuse(const QString &text);

// One SQLite file opened through SQLite's own interface (the online backup
// API and the integrity check are not reachable through QtSql).
class SqliteFile
{
public:
    SqliteFile(const QString &path, int flags);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    sqlite3 *handle() const { return m_db; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // The rows of `statement` as texts (NULL as a null QString); throws
    // OpsError with `what` and SQLite's reason when it fails.
    std::vector<QStringList> rows(const QString &statement, const QString &what) const;

    void run(const QString &statement, const QString &what) const { rows(statement, what); }

    /// For a file from outside: no view or trigger of the file ever runs on
    /// this connection, nor a function its schema names, and SQL cannot
    /// change the file's structure behind SQLite's back.
    void distrust() const;
    /// Whether this connection runs triggers (a restore fills a new book with
    /// them off, so that the rows are taken as they are).
    void setTriggers(bool on) const;

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};

// Copies every page of `from` into `to` with the online backup API. One step
// copies the whole book under one read transaction: in WAL mode the service's
// writers go on meanwhile, and the copy is the book as it was when it began.
void copyPages(const SqliteFile &from, const SqliteFile &to, const QString &what);

// SQLite's own check of every page and index; throws when it finds anything.
void checkIntegrity(const SqliteFile &file, const QString &name);

/// The book's tables, SQLite's own left out.
std::vector<QString> tables(const SqliteFile &file, const QString &what);

// The schema version and the size of the Velmora book in `file`.
BookSummary summary(const SqliteFile &file, const QString &name);

/// Refuses a book of a schema newer than this service knows.
void refuseNewer(int schema, const QString &name);

/// `name` as an SQL identifier (a name fixed in code: this is no escape for outside input).
QString quoted(const QString &name);

} // namespace velmora::ops
