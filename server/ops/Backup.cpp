// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Backup.h"

#include "PostgresBook.h"
#include "SqliteFile.h"
#include "store/Store.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora::ops {

namespace {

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