// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace velmora {
class Store;
}

namespace velmora::ops {

// Copies the rows of the PostgreSQL book into the SQLite book `to`, made at
// the same schema version, all in one read-only snapshot.
/// Returns its schema version.
int copyPostgresBook(Store &store, const QString &toPath);

// Opens the target PostgreSQL database and refuses when it already holds a book.
void refuseUnlessEmpty(Store &store);

// Copies every row of the SQLite book at `fromPath` into the PostgreSQL book
// (already migrated to the same schema), replacing the rows the migration
// made, in one transaction; then sets every identity counter past the
// highest id, so that new rows never collide with restored ones.
void fillPostgresBook(Store &store, const QString &fromPath);

} // namespace velmora::ops
