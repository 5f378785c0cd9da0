// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Backup.h"

#include "BookFile.h"
#include "PostgresBook.h"
#include "SqliteFile.h"
#include "store/Migrations.h"
#include "store/Store.h"
#include "store/TrailTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <QDir>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <map>
#include <variant>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora::ops {

namespace {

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

constexpr const char *sqliteCompanions[] = { "", "-journal", "-wal", "-shm" };

// A new private file next to `path`, for writing before it takes that name;
// removed (with what SQLite may have left beside it) unless released. It is
// locked while it is being written, so that a later backup or restore can
// tell the copy of one killed midway from one still being written.
struct TemporaryBook
{
    QString path;
    int lock = -1;

    explicit TemporaryBook(const QString &nextTo)
    {
        QByteArray name = QFile::encodeName(nextTo) + ".partial-XXXXXX";
        lock = ::mkostemp(name.data(), O_CLOEXEC);
        if (lock < 0) {
            refuse(u"cannot write next to %1: %2"_s.arg(nextTo, QString::fromLocal8Bit(std::strerror(errno))));
        }
        ::flock(lock, LOCK_EX);
        ::fchmod(lock, 0600); // the book holds password hashes
        path = QFile::decodeName(name);
    }
    TemporaryBook(const TemporaryBook &) = delete;
    TemporaryBook &operator=(const TemporaryBook &) = delete;
    ~TemporaryBook()
    {
        if (!path.isEmpty()) {
            for (const char *suffix : sqliteCompanions) {
                QFile::remove(path + QLatin1String(suffix));
            }
        }
        if (lock >= 0) {
            ::close(lock);
        }
    }
};

// Removes the unfinished copies that a backup or restore killed midway left
// in the directory of `path`: files named as TemporaryBook names them that
// no running process holds locked.
void removeLeftovers(const QString &path)
{
    const QDir dir = QFileInfo(path).absoluteDir();
    for (const QFileInfo &left : dir.entryInfoList({ u"*.partial-??????"_s }, QDir::Files | QDir::Hidden)) {
        if (!left.isFile() || left.isSymLink() || left.ownerId() != ::geteuid()) {
            continue;
        }
        const int fd = ::open(QFile::encodeName(left.filePath()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            for (const char *suffix : sqliteCompanions) {
                QFile::remove(left.filePath() + QLatin1String(suffix));
            }
        }
        ::close(fd);
    }
}

BookSummary summaryOf(Store &store)
{
    return store.read([](QSqlDatabase &db) {
        BookSummary copied;
        QSqlQuery result = sql(db,
            u"SELECT (SELECT version FROM velmora_schema), (SELECT count(*) FROM accounts), "
            u"(SELECT count(*) FROM entries), (SELECT count(*) FROM entry_history)"_s);
        result.next();
        copied.schema = result.value(0).toInt();
        copied.accounts = result.value(1).toLongLong();
        copied.entries = result.value(2).toLongLong();
        copied.history = result.value(3).toLongLong();
        return copied;
    });
}

// Writes the rows of the checked backup `from` into the new book `out`,
// which the service's own steps have just made, in one transaction.
void fillSqliteBook(const SqliteFile &from, int schema, const QString &name, const BookFacts &facts, SqliteFile &out)
{
    const QString cannotWrite = u"cannot write the restored book"_s;
    // The rows are taken as they are: the trail's triggers (which add an
    // event for every state of an entry) do not run on this connection.
    out.setTriggers(false);
    out.run(u"BEGIN IMMEDIATE"_s, cannotWrite);
    std::map<QString, sqlite3_stmt *> inserts;
    const auto finish = qScopeGuard([&inserts] {
        for (auto &[table, stmt] : inserts) {
            sqlite3_finalize(stmt);
        }
    });
    readBook(from, schema, name, [&](const BookTable &table, const RowValues &values) {
        sqlite3_stmt *&insert = inserts[QString::fromLatin1(table.name)];
        if (!insert) {
            const QByteArray statement = u"INSERT INTO %1 (%2) VALUES (%3)"_s
                                             .arg(quoted(QLatin1StringView(table.name)), columnList(table),
                                                 QStringList(qsizetype(table.columns.size()), u"?"_s).join(u", "_s))
                                             .toUtf8();
            if (sqlite3_prepare_v2(out.handle(), statement.constData(), -1, &insert, nullptr) != SQLITE_OK) {
                refuse(cannotWrite + u": "_s + out.error());
            }
        }
        for (int i = 0; i < int(values.size()); ++i) {
            const QVariant &value = values[std::size_t(i)];
            if (value.isNull()) {
                sqlite3_bind_null(insert, i + 1);
            } else if (value.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(insert, i + 1, value.toLongLong());
            } else {
                // As UTF-8 bytes: SQLite would take a leading U+FEFF of a UTF-16 text for a byte-order mark.
                const QByteArray utf8 = value.toString().toUtf8();
                sqlite3_bind_text(insert, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(insert) != SQLITE_DONE) {
            refuse(cannotWrite + u": "_s + out.error());
        }
        sqlite3_reset(insert);
    });
    if (schema < 2) {
        // A book kept before the trail: its history becomes the trail's first events.
        out.run(migrations::historyIntoTrail(), cannotWrite);
    }
    sqlite3_stmt *stmt = nullptr;
    const auto run = [&](const char *statement, std::initializer_list<std::variant<std::int64_t, QString>> values) {
        if (sqlite3_prepare_v2(out.handle(), statement, -1, &stmt, nullptr) != SQLITE_OK) {
            refuse(cannotWrite + u": "_s + out.error());
        }
        int slot = 0;
        QList<QByteArray> kept;
        for (const auto &value : values) {
            ++slot;
            if (const auto *number = std::get_if<std::int64_t>(&value)) {
                sqlite3_bind_int64(stmt, slot, *number);
            } else {
                kept << std::get<QString>(value).toUtf8();
                sqlite3_bind_text(stmt, slot, kept.back().constData(), int(kept.back().size()), SQLITE_TRANSIENT);
            }
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            refuse(cannotWrite + u": "_s + out.error());
        }
    };
    run("UPDATE book_state SET generation = ? WHERE id = 1", { facts.generation });
    // The id counters as the backup kept them: no id is ever handed out twice.
    for (const auto &[table, last] : facts.lastIds) {
        run("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
            "(SELECT 1 FROM sqlite_sequence WHERE name = ?)",
            { table, last, table });
        run("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?", { last, table });
    }
    out.run(u"COMMIT"_s, cannotWrite);
}

// What the restored book at `spec` holds, which must be what the backup held.
BookSummary restoredSummary(const QString &spec, const BookSummary &backup)
{
    try {
        Store book(spec);
        book.read([](QSqlDatabase &db) { TrailTable::requireAppendOnly(db); });
        const BookSummary restored = summaryOf(book);
        if (restored.accounts != backup.accounts || restored.entries != backup.entries
            || restored.history != backup.history) {
            refuse(u"the restored book has not the rows of the backup"_s);
        }
        return restored;
    } catch (const StoreError &e) {
        refuse(QString::fromUtf8(e.what()));
    }
}

} // namespace

BookSummary backup(const QString &dbSpec, const QString &toFile)
{
    Store source(dbSpec); // reads the database address; opens nothing yet
    const QString taken = toFile + u" exists: a backup never replaces a file; choose a new name"_s;
    if (QFileInfo::exists(toFile)) {
        refuse(taken);
    }
    removeLeftovers(toFile);
    TemporaryBook temporary(toFile);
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
    BookSummary copied;
    {
        SqliteFile out(temporary.path, SQLITE_OPEN_READWRITE);
        // One self-contained file, without a write-ahead log beside it.
        out.run(u"PRAGMA journal_mode=DELETE"_s, u"cannot finish the backup"_s);
        checkIntegrity(out, u"the backup just written"_s);
        copied = summary(out, u"the backup"_s);
    }
    putInPlace(temporary.path, toFile, taken);
    temporary.path.clear();
    return copied;
}

BookSummary restore(const QString &fromFile, const QString &dbSpec)
{
    Store probe(dbSpec); // reads the database address; opens nothing yet
    const bool toSqlite = probe.kind() == Store::Kind::Sqlite;
    const QString target = toSqlite ? dbSpec.mid(7) : QString();
    const QString taken = target + u" exists: restore never replaces a book; move it away or restore to a new path"_s;
    // A write-ahead log or a rollback journal left beside the target would be
    // played into the new book the first time it is opened.
    if (toSqlite
        && (QFileInfo::exists(target) || QFileInfo::exists(target + u"-wal"_s)
            || QFileInfo::exists(target + u"-journal"_s))) {
        refuse(taken);
    }
    if (!QFileInfo(fromFile).isFile()) {
        refuse(fromFile + u" does not exist"_s);
    }
    // The file is outside input: it is read, never run. Its views and
    // triggers are off on this connection, and everything below reads it in
    // one snapshot, so the rows checked are the rows copied.
    SqliteFile from(fromFile, SQLITE_OPEN_READONLY);
    from.distrust();
    from.run(u"BEGIN"_s, fromFile + u" is damaged or not a Velmora book"_s);
    const int schema = checkBookFile(from, fromFile);
    // Every row is checked before anything is written.
    const BookFacts facts = readBook(from, schema, fromFile);

    if (toSqlite) {
        removeLeftovers(target);
        TemporaryBook working(target);
        try {
            // The schema is this service's own, made by its own steps.
            Store made(u"sqlite:"_s + working.path);
            made.migrate();
        } catch (const StoreError &e) {
            refuse(u"cannot make the new book: "_s + QString::fromUtf8(e.what()));
        }
        {
            SqliteFile out(working.path, SQLITE_OPEN_READWRITE);
            fillSqliteBook(from, schema, fromFile, facts, out);
            // One self-contained file, without a write-ahead log beside it.
            out.run(u"PRAGMA journal_mode=DELETE"_s, u"cannot finish the restored book"_s);
            checkIntegrity(out, u"the restored book"_s);
        }
        const BookSummary restored = restoredSummary(u"sqlite:"_s + working.path, facts.summary);
        putInPlace(working.path, target, taken);
        working.path.clear();
        return restored;
    }
    try {
        fillPostgresBook(probe, from, schema, fromFile, facts);
    } catch (const StoreError &e) {
        refuse(QString::fromUtf8(e.what()));
    }
    return restoredSummary(dbSpec, facts.summary);
}

} // namespace velmora::ops
