// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "PostgresBook.h"

#include "SqliteFile.h"
#include "store/Migrations.h"
#include "store/Store.h"
#include "store/TrailTable.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <map>

using namespace Qt::StringLiterals;

namespace velmora::ops {

namespace {

// The two tables of one row each that a backup carries besides the book's rows.
const BookTable schemaTable { "velmora_schema", { { "version", true, false } } };
const BookTable stateTable { "book_state", { { "id", true, false }, { "generation", true, false } } };

// Copies the rows of `table` from PostgreSQL into the same table of `out`.
// Texts are read as their UTF-8 bytes (Qt's PostgreSQL driver drops a leading
// U+FEFF from a text) and bound as UTF-8.
void copyRows(QSqlDatabase &db, const BookTable &table, const SqliteFile &out)
{
    QStringList selected;
    for (const BookColumn &column : table.columns) {
        const QString name = quoted(QLatin1StringView(column.name));
        selected << (column.integer ? name : u"convert_to(%1, 'UTF8')"_s.arg(name));
    }
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    if (!rows.exec(u"SELECT %1 FROM %2"_s.arg(selected.join(u", "_s), quoted(QLatin1StringView(table.name))))) {
        refuse(u"cannot read %1: %2"_s.arg(QLatin1StringView(table.name), rows.lastError().text()));
    }
    sqlite3_stmt *insert = nullptr;
    const QByteArray statement = u"INSERT INTO %1 (%2) VALUES (%3)"_s
                                     .arg(quoted(QLatin1StringView(table.name)), columnList(table),
                                         QStringList(qsizetype(table.columns.size()), u"?"_s).join(u", "_s))
                                     .toUtf8();
    if (sqlite3_prepare_v2(out.handle(), statement.constData(), -1, &insert, nullptr) != SQLITE_OK) {
        refuse(u"cannot write the backup: "_s + out.error());
    }
    const auto finish = qScopeGuard([insert] { sqlite3_finalize(insert); });
    while (rows.next()) {
        for (int i = 0; i < int(table.columns.size()); ++i) {
            const QVariant value = rows.value(i);
            const int slot = i + 1;
            if (value.isNull()) {
                sqlite3_bind_null(insert, slot);
            } else if (table.columns[std::size_t(i)].integer) {
                sqlite3_bind_int64(insert, slot, value.toLongLong());
            } else {
                const QByteArray utf8
                    = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
                sqlite3_bind_text(insert, slot, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(insert) != SQLITE_DONE) {
            refuse(u"cannot write the backup: "_s + out.error());
        }
        sqlite3_reset(insert);
    }
}

// Refuses when the target database already holds a book.
void refuseUnlessEmpty(QSqlDatabase &db)
{
    QSqlQuery probe = sql(db, u"SELECT to_regclass('accounts') IS NOT NULL, to_regclass('entries') IS NOT NULL"_s);
    if (!probe.next()) {
        refuse(u"cannot read the target database: "_s + probe.lastError().text());
    }
    const bool accounts = probe.value(0).toBool();
    const bool entries = probe.value(1).toBool();
    probe.finish();
    std::int64_t rows = 0;
    if (accounts) {
        QSqlQuery n = sql(db, u"SELECT count(*) FROM accounts"_s);
        rows += n.next() ? n.value(0).toLongLong() : 0;
    }
    if (entries) {
        QSqlQuery n = sql(db, u"SELECT count(*) FROM entries"_s);
        rows += n.next() ? n.value(0).toLongLong() : 0;
    }
    if (rows > 0) {
        refuse(u"the target database already holds a book; restore never replaces a book: restore into an "
               u"empty database"_s);
    }
}

} // namespace

int copyPostgresBook(Store &store, const QString &toPath)
{
    return store.read([&](QSqlDatabase &db) {
        QSqlQuery probe(db);
        if (!probe.exec(u"SELECT to_regclass('velmora_schema') IS NOT NULL"_s) || !probe.next()
            || !probe.value(0).toBool()) {
            refuse(u"the database holds no Velmora book"_s);
        }
        QSqlQuery version = sql(db, u"SELECT version FROM velmora_schema"_s);
        if (!version.next()) {
            refuse(u"the database's schema version is missing"_s);
        }
        const int schema = version.value(0).toInt();
        refuseNewer(schema, u"the database"_s);

        // Written through SQLite's own interface, texts as their UTF-8 bytes:
        // a text bound as UTF-16 that begins with U+FEFF or U+FFFE would be
        // taken for a byte-order mark and dropped or byte-swapped.
        SqliteFile out(toPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        const QString cannotWrite = u"cannot write the backup"_s;
        out.run(u"BEGIN"_s, cannotWrite);
        // The same schema as the book's, made by the same steps.
        out.run(u"CREATE TABLE velmora_schema (version INTEGER NOT NULL)"_s, cannotWrite);
        for (int step = 0; step < schema; ++step) {
            for (const QString &statement : migrations::step(step, true)) {
                out.run(statement, cannotWrite);
            }
        }
        // The copy takes the book's rows as they are: the trail's triggers
        // (an event for every entry state) do not run on this connection.
        out.setTriggers(false);
        out.run(u"DELETE FROM book_state"_s, cannotWrite);
        copyRows(db, schemaTable, out);
        copyRows(db, stateTable, out);
        for (const BookTable &table : bookTables()) {
            if (schema >= table.since) {
                copyRows(db, tableAt(table, schema), out);
            }
        }
        out.run(u"COMMIT"_s, cannotWrite);
        return schema;
    });
}

void fillPostgresBook(Store &store, const SqliteFile &from, int schema, const QString &name, const BookFacts &facts)
{
    store.write([&](QSqlDatabase &db) {
        refuseUnlessEmpty(db);
        // The schema is this service's own, made by its own steps, in this transaction.
        Store::migrateIn(db);
        // The trail's rows are copied as they are: the trigger that adds an
        // event for every entry state rests while they go in, and only
        // inside this transaction (a failure undoes this as well).
        sql(db, u"ALTER TABLE entry_history DISABLE TRIGGER entry_history_in_trail"_s);
        std::map<QString, QSqlQuery> inserts;
        readBook(from, schema, name, [&](const BookTable &table, const RowValues &values) {
            const QString tableName = QString::fromLatin1(table.name);
            auto found = inserts.find(tableName);
            if (found == inserts.end()) {
                QSqlQuery insert(db);
                if (!insert.prepare(u"INSERT INTO %1 (%2) OVERRIDING SYSTEM VALUE VALUES (%3)"_s.arg(quoted(tableName),
                        columnList(table), QStringList(qsizetype(table.columns.size()), u"?"_s).join(u", "_s)))) {
                    throw StoreError(
                        "cannot restore " + tableName.toStdString() + ": " + insert.lastError().text().toStdString());
                }
                found = inserts.emplace(tableName, std::move(insert)).first;
            }
            QSqlQuery &insert = found->second;
            for (int i = 0; i < int(values.size()); ++i) {
                insert.bindValue(i, values[std::size_t(i)]);
            }
            if (!insert.exec()) {
                throw StoreError(
                    "cannot restore " + tableName.toStdString() + ": " + insert.lastError().text().toStdString());
            }
        });
        inserts.clear();
        sql(db, u"ALTER TABLE entry_history ENABLE TRIGGER entry_history_in_trail"_s);
        if (schema < 2) {
            // A book kept before the trail: its history becomes the trail's first events.
            sql(db, migrations::historyIntoTrail());
        }
        sql(db, u"UPDATE book_state SET generation = ? WHERE id = 1"_s, { QVariant::fromValue(facts.generation) });
        // Every id counter past the highest id the backup ever handed out.
        const auto last = [&facts](const char *table) {
            const auto it = facts.lastIds.find(QString::fromLatin1(table));
            return QVariant::fromValue(it == facts.lastIds.end() ? std::int64_t(0) : it->second);
        };
        sql(db,
            u"SELECT setval(pg_get_serial_sequence('accounts', 'id'), "
            u"GREATEST(?, (SELECT COALESCE(max(id), 0) FROM accounts)) + 1, false)"_s,
            { last("accounts") });
        sql(db,
            u"SELECT setval(pg_get_serial_sequence('entries', 'id'), "
            u"GREATEST(?, (SELECT COALESCE(max(id), 0) FROM entries)) + 1, false)"_s,
            { last("entries") });
        sql(db,
            u"SELECT setval(pg_get_serial_sequence('trail', 'seq'), "
            u"GREATEST(?, (SELECT COALESCE(max(seq), 0) FROM trail)) + 1, false)"_s,
            { last("trail") });
        sql(db,
            u"SELECT setval(pg_get_serial_sequence('heads', 'id'), "
            u"GREATEST(?, (SELECT COALESCE(max(id), 0) FROM heads)) + 1, false)"_s,
            { last("heads") });
        TrailTable::requireAppendOnly(db);
    });
}

} // namespace velmora::ops
