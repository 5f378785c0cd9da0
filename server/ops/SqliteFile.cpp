// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SqliteFile.h"

#include "store/Migrations.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace velmora::ops {

// Wraps one SQLite connection and gives the backup and restore code the checks and copies it runs
// on it. Failures here go through refuse(), which throws OpsError, so callers get either a
// complete result or an exception. SqliteFile owns the handle from constructor to destructor;
// rows() runs a statement and returns its cells as text, and tables(), summary() and
// checkIntegrity() are built on it. copyPages() works on two open files at once.
void refuse(const QString &text)
{
    throw OpsError(text.toStdString());
}

SqliteFile::SqliteFile(const QString &path, int flags)
    : m_path(path)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails. It has to be closed here, after
    // its message is read, because the destructor does not run for a constructor that throws.
    if (rc != SQLITE_OK) {
        const QString why = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : u"out of memory"_s;
        sqlite3_close(m_db);
        m_db = nullptr;
        refuse(u"cannot open %1: %2"_s.arg(path, why));
    }
    // In milliseconds: a statement that meets another connection's lock keeps trying for up to ten
    // seconds before it returns SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 10000);
}

SqliteFile::~SqliteFile()
{
    sqlite3_close(m_db);
}

void SqliteFile::distrust() const
{
    // These settings belong to the connection and leave the file unchanged. They block statements
    // that could corrupt the file on purpose, keep its schema from calling functions not marked
    // harmless, and turn off its triggers and views. One failed setting refuses the file.
    for (const auto &[option, value] :
        { std::pair { SQLITE_DBCONFIG_DEFENSIVE, 1 }, std::pair { SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0 },
            std::pair { SQLITE_DBCONFIG_ENABLE_TRIGGER, 0 }, std::pair { SQLITE_DBCONFIG_ENABLE_VIEW, 0 } }) {
        if (sqlite3_db_config(m_db, option, value, nullptr) != SQLITE_OK) {
            refuse(u"cannot open %1 safely: %2"_s.arg(m_path, error()));
        }
    }
}

// Switches triggers for this connection only; their definitions stay in the file and work for
// other connections.
void SqliteFile::setTriggers(bool on) const
{
    if (sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, on ? 1 : 0, nullptr) != SQLITE_OK) {
        refuse(u"cannot set up %1: %2"_s.arg(m_path, error()));
    }
}

std::vector<QStringList> SqliteFile::rows(const QString &statement, const QString &what) const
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
            // SQLite converts numbers to text here, so callers parse them back. A NULL cell
            // becomes a null QString, an empty text an empty one.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            row << (text ? QString::fromUtf8(text) : QString());
        }
        result.push_back(row);
    }
    // Finalized before rc is tested, so that a step that failed does not leave the statement open
    // when refuse() throws.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        refuse(what + u": "_s + error());
    }
    return result;
}

void copyPages(const SqliteFile &from, const SqliteFile &to, const QString &what)
{
    sqlite3_backup *copy = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    // A failed start is recorded on the destination's handle, so the message is read from there.
    if (!copy) {
        refuse(what + u": "_s + to.error());
    }
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 600; ++attempt) {
        // -1 copies all remaining pages in one step, which ends in SQLITE_DONE. Only a busy or
        // locked database is tried again: 600 pauses of 50 ms make 30 seconds, besides the time a
        // step itself waits for a lock.
        rc = sqlite3_backup_step(copy, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Needed after a failure too: it frees the copy and rolls back an unfinished write to the
    // destination. If every attempt met a lock, rc still holds that code and the copy is refused
    // below.
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) {
        refuse(what + u": "_s + QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

// SQLite's own check of every page and index; throws when it finds anything.
void checkIntegrity(const SqliteFile &file, const QString &name)
{
    const auto result = file.rows(u"PRAGMA integrity_check"_s, name + u" is damaged or not a Velmora book"_s);
    // An intact file gives exactly one row, "ok"; otherwise each row describes a problem. With
    // five problems, the message quotes the first three.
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

namespace {

// The name goes into the statement without escaping, so pass only names fixed in code. count(*)
// always yields one row, which makes at(0) valid.
std::int64_t count(const SqliteFile &file, const QString &table, const QString &what)
{
    return file.rows(u"SELECT count(*) FROM \"%1\""_s.arg(table), what).at(0).value(0).toLongLong();
}

} // namespace

BookSummary summary(const SqliteFile &file, const QString &name)
{
    const QString notABook = name + u" is not a Velmora book"_s;
    const auto names = tables(file, notABook);
    // Checked before any table is read, so the refusal can name the first one that is absent.
    for (const QString &needed : { u"velmora_schema"_s, u"accounts"_s, u"entries"_s, u"entry_history"_s }) {
        if (std::find(names.begin(), names.end(), needed) == names.end()) {
            refuse(notABook + u" (it has no table "_s + needed + u")"_s);
        }
    }
    const auto version = file.rows(u"SELECT version FROM velmora_schema"_s, notABook);
    // No row and several rows are refused alike, since neither gives one definite version.
    if (version.size() != 1) {
        refuse(notABook + u" (its schema version is missing)"_s);
    }
    BookSummary book;
    book.schema = version[0].value(0).toInt();
    book.accounts = count(file, u"accounts"_s, notABook);
    book.entries = count(file, u"entries"_s, notABook);
    book.history = count(file, u"entry_history"_s, notABook);
    return book;
}

// Refuses only versions above the latest known one; an equal or older version passes.
void refuseNewer(int schema, const QString &name)
{
    if (schema > migrations::latest()) {
        refuse(u"%1 holds a book of schema version %2, made by a newer velmora-server; this one knows versions up to "
               u"%3. Use that newer velmora-server."_s.arg(name)
                   .arg(schema)
                   .arg(migrations::latest()));
    }
}

// Makes an SQL identifier: a quote inside the name is doubled so that it cannot end the identifier
// early, and a"b becomes "a""b".
QString quoted(const QString &name)
{
    QString doubled = name;
    doubled.replace(u'"', u"\"\""_s);
    return u'"' + doubled + u'"';
}

} // namespace velmora::ops
