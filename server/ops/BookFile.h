// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Backup.h"
#include "SqliteFile.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace velmora::ops {

/// One column of a table that backups carry: its name, and what the service writes in it.
struct BookColumn
{
    const char *name;
    bool integer; // an integer; otherwise a text
    bool nullable;
    int since = 1; // the first schema version that has it (the table's own, or later)
};

/// A table that backups carry, as this service makes it: the names are
/// fixed here and never read from a file, so no name from a file ever
/// reaches a statement.
struct BookTable
{
    const char *name;
    std::vector<BookColumn> columns;
    int since = 1; // the first schema version that has it
};

/// The tables whose rows a backup carries and a restore copies, in the order
/// they are written (sessions never: everyone signs in again).
const std::vector<BookTable> &bookTables();
const BookTable &bookTable(const char *name);

/// The columns of `table` as a select or insert list ("id", "username", …).
QString columnList(const BookTable &table);
/// `table` with only the columns a book of schema `schema` has.
BookTable tableAt(const BookTable &table, int schema);

using RowValues = std::vector<QVariant>;
/// Takes the rows of a table one by one, each value as the column says
/// (qint64, QString or a null), in the table's column order.
using RowSink = std::function<void(const BookTable &table, const RowValues &row)>;

/// What a backup holds besides its rows.
struct BookFacts
{
    BookSummary summary;
    std::int64_t generation = 0; // the book's change marker
    std::map<QString, std::int64_t> lastIds; // per table: the highest id it ever handed out
};

/// Checks that the SQLite file `file` (opened distrusting it) holds a
/// Velmora book and nothing else: UTF-8, a schema version this service
/// knows, and exactly the tables, indexes and triggers this service's own
/// steps make for that version, every page intact. Returns the version;
/// throws OpsError naming what does not belong.
int checkBookFile(const SqliteFile &file, const QString &name);

/// Reads every row a restore copies out of `file` (checked by
/// checkBookFile() as of schema `schema`), through fixed statements, and
/// checks each by the rules the service writes by; the first row that
/// breaks one is refused, naming its table, its key and the rule. Hands the
/// rows to `sink` when given. Call it once without a sink to check a whole
/// file before anything is written, then with one to copy it.
BookFacts readBook(const SqliteFile &file, int schema, const QString &name, const RowSink &sink = {});

} // namespace velmora::ops
