// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Store.h"

#include "Migrations.h"
#include "TrailTable.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// Opens a book's database, brings its schema up to date and tells whether it can be read. Each
// store takes its own id from this counter, and that id with the address picks the calling
// thread's connection. Writes, the migration among them, go through the group commit, while reads
// run on the caller's own connection.
std::atomic<int> s_nextStoreId { 1 };

} // namespace

Store::Store(const QString &spec)
    : m_address(DatabaseAddress::parse(spec))
    , m_id(s_nextStoreId++)
    , m_commits(std::make_unique<GroupCommit>(
          [this] { return connection(); }, m_address.kind == Kind::Sqlite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s))
{
}

Store::~Store()
{
    // The group commit holds a lambda over this store, so it goes first, while the address and id
    // that lambda reads still exist.
    m_commits.reset();
    closeThreadConnection(m_id);
}

QSqlDatabase Store::connection()
{
    return threadConnection(m_address, m_id);
}

bool Store::answersNow()
{
    if (m_address.kind != Kind::Sqlite) {
        try {
            return read([](QSqlDatabase &db) { return sql(db, u"SELECT version FROM velmora_schema"_s).next(); });
        } catch (const std::exception &) {
            return false;
        }
    }
    static std::atomic<quint64> s_reads { 0 };
    // addDatabase replaces a connection of the same name, so checks running at the same time each
    // need their own.
    const QString name = u"velmora-health-%1"_s.arg(++s_reads);
    bool answers = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(m_address.path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"_s);
        if (db.open()) {
            QSqlQuery version(db);
            answers = version.exec(u"SELECT version FROM velmora_schema"_s) && version.next();
        }
        db.close();
    }
    // Qt wants every QSqlDatabase and query on a connection gone before it is removed, hence the
    // inner block.
    QSqlDatabase::removeDatabase(name);
    return answers;
}

void Store::migrate()
{
    QSqlDatabase db = connection();
    if (m_address.kind == Kind::Sqlite) {
        // WAL lets readers go on while one writer commits; it stays set in the file.
        QSqlQuery query(db);
        // SQLite answers with the mode now in force and may keep the old one without an error, so
        // the returned text is checked too.
        if (!query.exec(u"PRAGMA journal_mode=WAL"_s) || !query.next()
            || query.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) != 0) {
            throw StoreError("cannot switch the SQLite file to WAL mode");
        }
    }
    // The check shares the transaction with the steps, so a missing guard undoes the migration as
    // well.
    write([](QSqlDatabase &db) {
        migrateIn(db);
        TrailTable::requireAppendOnly(db);
    });
}

void Store::migrateIn(QSqlDatabase &db)
{
    sql(db, u"CREATE TABLE IF NOT EXISTS velmora_schema (version INTEGER NOT NULL)"_s);
    QSqlQuery current = sql(db, u"SELECT version FROM velmora_schema"_s);
    int version = 0;
    bool hasRow = false;
    if (current.next()) {
        version = current.value(0).toInt();
        hasRow = true;
    }
    // SQLite refuses some schema changes, such as dropping a table, while a statement is still
    // reading.
    current.finish();
    const int latest = migrations::latest();
    if (version > latest) {
        throw StoreError("the database was made by a newer velmora-server");
    }
    // Step n leads from version n to n + 1: a book at 2 with latest 5 runs steps 2, 3 and 4, and a
    // new one starts at 0.
    for (int step = version; step < latest; ++step) {
        for (const QString &statement : migrations::step(step, isSqlite(db))) {
            sql(db, statement);
        }
    }
    // An UPDATE on a new book's empty table would match no row and leave the version unrecorded.
    if (!hasRow) {
        sql(db, u"INSERT INTO velmora_schema (version) VALUES (?)"_s, { latest });
    } else if (version != latest) {
        sql(db, u"UPDATE velmora_schema SET version = ?"_s, { latest });
    }
}

} // namespace velmora
