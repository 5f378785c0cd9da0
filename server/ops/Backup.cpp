// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Backup.h"

#include "store/Migrations.h"
#include "store/Store.h"
#include "protocol/Limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora::ops {

namespace {

[[noreturn]] void refuse(const QString &text)
{
    throw OpsError(text.toStdString());
}

// One SQLite file opened through SQLite's own interface (the online backup
// API and the integrity check are not reachable through QtSql).
class SqliteFile
{
public:
    SqliteFile(const QString &path, int flags)
        : m_path(path)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString why = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : u"out of memory"_s;
            sqlite3_close(m_db);
            m_db = nullptr;
            refuse(u"cannot open %1: %2"_s.arg(path, why));
        }
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~SqliteFile() { sqlite3_close(m_db); }
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    sqlite3 *handle() const { return m_db; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // The rows of `statement` as texts (NULL as a null QString); throws
    // OpsError with `what` and SQLite's reason when it fails.
    std::vector<QStringList> rows(const QString &statement, const QString &what) const
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, statement.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            refuse(what + u": "_s + error());
        }
        std::vector<QStringList> result;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                row << (text ? QString::fromUtf8(text) : QString());
            }
            result.push_back(row);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            refuse(what + u": "_s + error());
        }
        return result;
    }

    void run(const QString &statement, const QString &what) const { rows(statement, what); }

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};

// Copies every page of `from` into `to` with the online backup API. One step
// copies the whole book under one read transaction: in WAL mode the service's
// writers go on meanwhile, and the copy is the book as it was when it began.
void copyPages(const SqliteFile &from, const SqliteFile &to, const QString &what)
{
    sqlite3_backup *copy = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!copy) {
        refuse(what + u": "_s + to.error());
    }
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 600; ++attempt) {
        rc = sqlite3_backup_step(copy, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) {
        refuse(what + u": "_s + QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

// SQLite's own check of every page and index; throws when it finds anything.
void checkIntegrity(const SqliteFile &file, const QString &name)
{
    const auto result = file.rows(u"PRAGMA integrity_check"_s, name + u" is damaged or not a Velmora book"_s);
    if (result.size() != 1 || result[0].value(0) != u"ok") {
        QStringList problems;
        for (std::size_t i = 0; i < result.size() && i < 3; ++i) {
            problems << result[i].value(0);
        }
        refuse(u"%1 is damaged: %2"_s.arg(name, problems.join(u"; "_s)));
    }
}

std::vector<QString> tables(const SqliteFile &file, const QString &what)
{
    std::vector<QString> names;
    for (const QStringList &row :
        file.rows(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"_s,
            what)) {
        names.push_back(row.value(0));
    }
    return names;
}

QStringList columns(const SqliteFile &file, const QString &table, const QString &what)
{
    QStringList names;
    for (const QStringList &row :
        file.rows(u"SELECT name FROM pragma_table_info('%1') ORDER BY cid"_s.arg(table), what)) {
        names << row.value(0);
    }
    return names;
}

std::int64_t count(const SqliteFile &file, const QString &table, const QString &what)
{
    return file.rows(u"SELECT count(*) FROM \"%1\""_s.arg(table), what).at(0).value(0).toLongLong();
}

// The schema version and the size of the Velmora book in `file`.
BookSummary summary(const SqliteFile &file, const QString &name)
{
    const QString notABook = name + u" is not a Velmora book"_s;
    const auto names = tables(file, notABook);
    for (const QString &needed : { u"velmora_schema"_s, u"accounts"_s, u"entries"_s, u"entry_history"_s }) {
        if (std::find(names.begin(), names.end(), needed) == names.end()) {
            refuse(notABook + u" (it has no table "_s + needed + u")"_s);
        }
    }
    const auto version = file.rows(u"SELECT version FROM velmora_schema"_s, notABook);
    if (version.size() != 1) {
        refuse(notABook + u" (its schema version is missing)"_s);
    }
    BookSummary s;
    s.schema = version[0].value(0).toInt();
    s.accounts = count(file, u"accounts"_s, notABook);
    s.entries = count(file, u"entries"_s, notABook);
    s.history = count(file, u"entry_history"_s, notABook);
    return s;
}

void refuseNewer(int schema, const QString &name)
{
    if (schema > migrations::latest()) {
        refuse(u"%1 holds a book of schema version %2, made by a newer velmora-server; this one knows versions up to "
               u"%3. Use that newer velmora-server."_s.arg(name)
                   .arg(schema)
                   .arg(migrations::latest()));
    }
}

// A new private file next to `path`, for writing before it takes that name.
QString privateTemporaryNextTo(const QString &path)
{
    QByteArray name = QFile::encodeName(path) + ".partial-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        refuse(u"cannot write next to %1: %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::fchmod(fd, 0600); // the book holds password hashes
    ::close(fd);
    return QFile::decodeName(name);
}

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Gives the finished `temporary` the name `path`, never replacing a file
// there: link() fails when the name is taken, even by one made a moment ago.
void putInPlace(const QString &temporary, const QString &path, const QString &taken)
{
    syncFile(temporary);
    if (::link(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        if (error == EEXIST) {
            refuse(taken);
        }
        refuse(u"cannot write %1: %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    QFile::remove(temporary);
    syncFile(QFileInfo(path).absolutePath());
}

// Removes the temporary file (and what SQLite may have left beside it) unless released.
struct TemporaryBook
{
    QString path;
    ~TemporaryBook()
    {
        if (!path.isEmpty()) {
            for (const char *suffix : { "", "-journal", "-wal", "-shm" }) {
                QFile::remove(path + QLatin1String(suffix));
            }
        }
    }
};

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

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

BookSummary summaryOf(Store &store)
{
    return store.read([](QSqlDatabase &db) {
        BookSummary s;
        QSqlQuery q = sql(db,
            u"SELECT (SELECT version FROM velmora_schema), (SELECT count(*) FROM accounts), "
            u"(SELECT count(*) FROM entries), (SELECT count(*) FROM entry_history)"_s);
        q.next();
        s.schema = q.value(0).toInt();
        s.accounts = q.value(1).toLongLong();
        s.entries = q.value(2).toLongLong();
        s.history = q.value(3).toLongLong();
        return s;
    });
}

} // namespace

BookSummary backup(const QString &dbSpec, const QString &toFile)
{
    Store source(dbSpec); // reads the database address; opens nothing yet
    const QString taken = toFile + u" exists: a backup never replaces a file; choose a new name"_s;
    if (QFileInfo::exists(toFile)) {
        refuse(taken);
    }
    TemporaryBook temporary { privateTemporaryNextTo(toFile) };
    if (source.kind() == Store::Kind::Sqlite) {
        const QString path = dbSpec.mid(7);
        if (!QFileInfo::exists(path)) {
            refuse(path + u" does not exist"_s);
        }
        // Read-write without create: a reader of a WAL book takes part in its
        // shared-memory index; the book itself is not changed.
        SqliteFile book(path, SQLITE_OPEN_READWRITE);
        SqliteFile out(temporary.path, SQLITE_OPEN_READWRITE);
        copyPages(book, out, u"cannot copy "_s + path);
    } else {
        try {
            copyPostgresBook(source, temporary.path);
        } catch (const StoreError &e) {
            refuse(QString::fromStdString(e.what()));
        }
    }
    BookSummary s;
    {
        SqliteFile out(temporary.path, SQLITE_OPEN_READWRITE);
        // One self-contained file, without a write-ahead log beside it.
        out.run(u"PRAGMA journal_mode=DELETE"_s, u"cannot finish the backup"_s);
        checkIntegrity(out, u"the backup just written"_s);
        s = summary(out, u"the backup"_s);
    }
    putInPlace(temporary.path, toFile, taken);
    temporary.path.clear();
    return s;
}

BookSummary restore(const QString &fromFile, const QString &dbSpec)
{
    Store probe(dbSpec); // reads the database address; opens nothing yet
    const bool toSqlite = probe.kind() == Store::Kind::Sqlite;
    const QString target = toSqlite ? dbSpec.mid(7) : QString();
    const QString taken = target + u" exists: restore never replaces a book; move it away or restore to a new path"_s;
    if (toSqlite && (QFileInfo::exists(target) || QFileInfo::exists(target + u"-wal"_s))) {
        refuse(taken);
    }
    if (!QFileInfo(fromFile).isFile()) {
        refuse(fromFile + u" does not exist"_s);
    }
    QTemporaryDir scratch;
    TemporaryBook working { toSqlite ? privateTemporaryNextTo(target) : scratch.filePath(u"restoring.sqlite"_s) };
    BookSummary before;
    {
        SqliteFile from(fromFile, SQLITE_OPEN_READONLY);
        checkIntegrity(from, fromFile);
        before = summary(from, fromFile);
        refuseNewer(before.schema, fromFile);
        SqliteFile out(working.path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        copyPages(from, out, u"cannot copy "_s + fromFile);
        out.run(u"DELETE FROM sessions"_s, u"cannot prepare the restored copy"_s);
    }
    try {
        // An older schema is brought forward here, before anything is in place.
        Store copy(u"sqlite:"_s + working.path);
        copy.migrate();
    } catch (const StoreError &e) {
        refuse(u"cannot bring %1 to the current schema: %2"_s.arg(fromFile, QString::fromUtf8(e.what())));
    }
    BookSummary after;
    {
        SqliteFile out(working.path, SQLITE_OPEN_READWRITE);
        out.run(u"PRAGMA journal_mode=DELETE"_s, u"cannot finish the restored copy"_s);
        checkIntegrity(out, u"the restored copy"_s);
        after = summary(out, u"the restored copy"_s);
    }
    if (after.accounts != before.accounts || after.entries != before.entries || after.history != before.history) {
        refuse(u"the restored copy lost rows on the way; nothing was put in place"_s);
    }
    if (toSqlite) {
        putInPlace(working.path, target, taken);
        working.path.clear();
        return after;
    }
    try {
        refuseUnlessEmpty(probe);
        probe.migrate();
        fillPostgresBook(probe, working.path);
        const BookSummary restored = summaryOf(probe);
        if (restored.accounts != after.accounts || restored.entries != after.entries
            || restored.history != after.history) {
            refuse(u"the restored book has not the rows of the backup"_s);
        }
        return restored;
    } catch (const StoreError &e) {
        refuse(QString::fromUtf8(e.what()));
    }
}

} // namespace velmora::ops
