// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "BookFile.h"

#include <QString>

namespace velmora {
class Store;
}

namespace velmora::ops {

// Copies the rows of the PostgreSQL book into the SQLite book `to`, made at
// the same schema version, all in one read-only snapshot.
/// Returns its schema version.
int copyPostgresBook(Store &store, const QString &toPath);

// Puts the checked backup `from` (schema `schema`, `facts` as readBook()
// found them) in place as the PostgreSQL book, in one transaction: refuses a
// database that holds a book already, makes the schema with the service's
// own steps, copies the rows through statements fixed in code with bound
// values, and sets every id counter past the highest id the backup handed out.
// Nothing of it stays when anything fails.
void fillPostgresBook(Store &store, const SqliteFile &from, int schema, const QString &name, const BookFacts &facts);

} // namespace velmora::ops
