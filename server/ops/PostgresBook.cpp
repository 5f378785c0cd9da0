// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "PostgresBook.h"

#include "SqliteFile.h"
#include "protocol/Limits.h"
#include "store/Migrations.h"
#include "store/Store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmora::ops {

namespace {

// Copies the rows of `table` from PostgreSQL into the same table of `out`.
// Texts are read as their UTF-8 bytes (Qt's PostgreSQL driver drops a leading
// U+FEFF from a text) and bound as UTF-8.
void copyRows(QSqlDatabase &db, const QString &table, const QStringList &cols, const SqliteFile &out)
{
    QSqlQuery types(db);
    types.prepare(u"SELECT column_name, data_type FROM information_schema.columns "
                  u"WHERE table_schema = current_schema() AND table_name = ?"_s);
    types.addBindValue(table);
    if (!types.exec()) {
        refuse(u"cannot read %1: %2"_s.arg(table, types.lastError().text()));
    }
    std::map<QString, QString> typeOf;
    while (types.next()) {
        typeOf[types.value(0).toString()] = types.value(1).toString();
    }
    QStringList selected;
    for (const QString &c : cols) {
        const QString type = typeOf[c];
        const bool text = type == u"text" || type.startsWith(u"character");
        selected << (text ? u"convert_to(%1, 'UTF8')"_s.arg(quoted(c)) : quoted(c));
    }
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    if (!rows.exec(u"SELECT %1 FROM %2"_s.arg(selected.join(u", "_s), quoted(table)))) {
        refuse(u"cannot read %1: %2"_s.arg(table, rows.lastError().text()));
    }
    QStringList quotedCols;
    for (const QString &c : cols) {
        quotedCols << quoted(c);
    }
    sqlite3_stmt *insert = nullptr;
    const QByteArray statement = u"INSERT INTO %1 (%2) VALUES (%3)"_s
                                     .arg(quoted(table), quotedCols.join(u", "_s),
                                         QStringList(cols.size(), u"?"_s).join(u", "_s))
                                     .toUtf8();
    if (sqlite3_prepare_v2(out.handle(), statement.constData(), -1, &insert, nullptr) != SQLITE_OK) {
        refuse(u"cannot write the backup: "_s + out.error());
    }
    const auto finish = qScopeGuard([insert] { sqlite3_finalize(insert); });
    while (rows.next()) {
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant value = rows.value(i);
            const int slot = i + 1;
            if (value.isNull()) {
                sqlite3_bind_null(insert, slot);
                continue;
            }
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                sqlite3_bind_int64(insert, slot, value.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(insert, slot, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray utf8 = value.toByteArray();
                sqlite3_bind_text(insert, slot, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray utf8 = value.toString().toUtf8();
                sqlite3_bind_text(insert, slot, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (sqlite3_step(insert) != SQLITE_DONE) {
            refuse(u"cannot write the backup: "_s + out.error());
        }
        sqlite3_reset(insert);
    }
}

} // namespace

// Copies the rows of the PostgreSQL book into the SQLite book `to`, made at
// the same schema version, all in one read-only snapshot.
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
        // (which refuse changes and add an event for every entry state)
        // are set aside while it is filled, and put back as they were.
        const auto triggers = out.rows(u"SELECT name, sql FROM sqlite_master WHERE type = 'trigger'"_s, cannotWrite);
        for (const QStringList &trigger : triggers) {
            out.run(u"DROP TRIGGER "_s + quoted(trigger.value(0)), cannotWrite);
        }
        for (const QString &table : tables(out, cannotWrite)) {
            out.run(u"DELETE FROM "_s + quoted(table), cannotWrite);
            const QStringList cols = columns(out, table, cannotWrite);
            copyRows(db, table, cols, out);
        }
        for (const QStringList &trigger : triggers) {
            out.run(trigger.value(1), cannotWrite);
        }
        out.run(u"COMMIT"_s, cannotWrite);
        return schema;
    });
}

// Opens the target PostgreSQL database and refuses when it already holds a book.
void refuseUnlessEmpty(Store &store)
{
    store.read([](QSqlDatabase &db) {
        QSqlQuery probe(db);
        if (!probe.exec(u"SELECT to_regclass('accounts') IS NOT NULL, to_regclass('entries') IS NOT NULL"_s)
            || !probe.next()) {
            refuse(u"cannot read the target database: "_s + probe.lastError().text());
        }
        std::int64_t rows = 0;
        for (int i = 0; i < 2; ++i) {
            if (probe.value(i).toBool()) {
                QSqlQuery n = sql(db, i == 0 ? u"SELECT count(*) FROM accounts"_s : u"SELECT count(*) FROM entries"_s);
                n.next();
                rows += n.value(0).toLongLong();
            }
        }
        if (rows > 0) {
            refuse(u"the target database already holds a book; restore never replaces a book: restore into an "
                   u"empty database"_s);
        }
    });
}

// Copies every row of the SQLite book at `fromPath` into the PostgreSQL book
// (already migrated to the same schema), replacing the rows the migration
// made, in one transaction; then sets every identity counter past the
// highest id, so that new rows never collide with restored ones.
void fillPostgresBook(Store &store, const QString &fromPath)
{
    SqliteFile from(fromPath, SQLITE_OPEN_READONLY);
    const QString what = u"cannot read the restored copy"_s;
    const auto names = tables(from, what);
    store.write([&](QSqlDatabase &db) {
        // The trail's rows are copied as they are: its triggers (append-only,
        // and an event for every entry state) rest until the copy is in.
        const QStringList trailTables = { u"entry_history"_s, u"trail"_s };
        for (const QString &table : trailTables) {
            if (std::find(names.begin(), names.end(), table) != names.end()) {
                sql(db, u"ALTER TABLE "_s + quoted(table) + u" DISABLE TRIGGER USER"_s);
            }
        }
        for (const QString &table : names) {
            const QStringList cols = columns(from, table, what);
            QStringList quotedCols;
            for (const QString &c : cols) {
                quotedCols << quoted(c);
            }
            sql(db, u"DELETE FROM "_s + quoted(table));
            if (table == u"sessions") {
                continue;
            }
            QSqlQuery insert(db);
            if (!insert.prepare(u"INSERT INTO %1 (%2) OVERRIDING SYSTEM VALUE VALUES (%3)"_s.arg(
                    quoted(table), quotedCols.join(u", "_s), QStringList(cols.size(), u"?"_s).join(u", "_s)))) {
                throw StoreError("prepare failed: " + insert.lastError().text().toStdString());
            }
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(from.handle(),
                    u"SELECT %1 FROM %2"_s.arg(quotedCols.join(u", "_s), quoted(table)).toUtf8().constData(), -1, &stmt,
                    nullptr)
                != SQLITE_OK) {
                refuse(what + u": "_s + from.error());
            }
            int rc = SQLITE_OK;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                for (int i = 0; i < cols.size(); ++i) {
                    switch (sqlite3_column_type(stmt, i)) {
                    case SQLITE_NULL:
                        insert.bindValue(i, QVariant(QMetaType::fromType<QString>()));
                        break;
                    case SQLITE_INTEGER:
                        insert.bindValue(i, qint64(sqlite3_column_int64(stmt, i)));
                        break;
                    default:
                        insert.bindValue(i,
                            Protocol::textFromUtf8(QByteArrayView(
                                reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                sqlite3_column_bytes(stmt, i))));
                    }
                }
                if (!insert.exec()) {
                    sqlite3_finalize(stmt);
                    throw StoreError(
                        "cannot restore " + table.toStdString() + ": " + insert.lastError().text().toStdString());
                }
            }
            sqlite3_finalize(stmt);
            if (rc != SQLITE_DONE) {
                refuse(what + u": "_s + from.error());
            }
        }
        for (const QString &table : trailTables) {
            if (std::find(names.begin(), names.end(), table) != names.end()) {
                sql(db, u"ALTER TABLE "_s + quoted(table) + u" ENABLE TRIGGER USER"_s);
            }
        }
        QSqlQuery identities = sql(db,
            u"SELECT table_name, column_name FROM information_schema.columns "
            u"WHERE table_schema = current_schema() AND is_identity = 'YES'"_s);
        std::vector<std::pair<QString, QString>> found;
        while (identities.next()) {
            found.emplace_back(identities.value(0).toString(), identities.value(1).toString());
        }
        identities.finish();
        for (const auto &[table, column] : found) {
            sql(db,
                u"SELECT setval(pg_get_serial_sequence('%1', '%2'), (SELECT COALESCE(max(%3), 0) + 1 FROM %4), false)"_s
                    .arg(table, column, quoted(column), quoted(table)));
        }
    });
}

} // namespace velmora::ops
