// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QString>

namespace velmora {

/// Where the book lives, read from the --db text.
struct DatabaseAddress
{
    enum class Kind { Sqlite, Postgres };

    /// `spec` is "sqlite:PATH" or a "postgresql://" (or "postgres://") URL.
    /// Throws std::invalid_argument for anything else.
    static DatabaseAddress parse(const QString &spec);

    Kind kind = Kind::Sqlite;
    QString path; // SQLite file
    QString host, database, user, password, options; // PostgreSQL
    int port = -1;
};

/// The calling thread's connection to `address` for the store numbered
/// `storeId`, opened (with the back end's session set-up) when it has none or
/// its connection was dropped. A QtSql connection may only be used by the
/// thread that opened it; each thread's connections close when it ends.
/// Throws StoreError when the database cannot be opened.
QSqlDatabase threadConnection(const DatabaseAddress &address, int storeId);

/// Closes the calling thread's connection of the store `storeId`, if any.
void closeThreadConnection(int storeId);

} // namespace velmora
