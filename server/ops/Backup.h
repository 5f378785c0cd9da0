// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace velmora::ops {

/// Why a backup or a restore did not happen, in words for the operator.
/// Nothing was written in its place: no half backup file, no half book.
class OpsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// What a backup file holds, or what a restore put in place.
struct BookSummary
{
    int schema = 0; // the schema version of the backup file
    std::int64_t accounts = 0;
    std::int64_t entries = 0;
    std::int64_t history = 0; // rows of the entries' history
};

/// Copies the book at `dbSpec` ("sqlite:PATH" or a PostgreSQL URL) into the
/// new file `toFile`, a self-contained SQLite book, while the service goes on
/// serving: SQLite through its online backup API, PostgreSQL through one
/// read-only snapshot. The file is private (0600), checked after it is
/// written, and appears under its name only when complete; an existing file
/// is never replaced. Throws OpsError.
BookSummary backup(const QString &dbSpec, const QString &toFile);

/// Puts the backup `fromFile` in place as the book at `dbSpec`. The file is
/// outside input: its schema must be exactly what this service makes for its
/// version (a newer one is refused, an older one migrated on the way), its
/// pages intact, and every row must pass the rules the service writes by;
/// only then are its rows copied, through statements fixed here, into a book
/// made by the service's own steps. The target must not hold a book yet (a
/// SQLite path that does not exist, nor its -wal or -journal, or a PostgreSQL
/// database without accounts or entries), and is left as it was when the
/// restore is refused. Sessions are not restored: everyone signs in again.
/// Throws OpsError.
BookSummary restore(const QString &fromFile, const QString &dbSpec);

} // namespace velmora::ops
