// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Connection.h"

#include "Statements.h"
#include "Store.h"

#include <QFile>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// Closes this thread's connections when the thread ends (the worker
// threads live as long as the server).
struct ThreadConnections
{
    std::vector<QString> names;
    // Makes this thread's kept statements first, so that they outlive this
    // and can be dropped before the connections they hold close.
    ThreadConnections() { forgetAllStatements(); }
    ~ThreadConnections()
    {
        // The kept statements go first: they hold their connection open.
        forgetAllStatements();
        for (const QString &name : names) {
            if (QSqlDatabase::contains(name)) {
                QSqlDatabase::database(name, false).close();
                QSqlDatabase::removeDatabase(name);
            }
        }
    }
};
thread_local ThreadConnections t_connections;

QString connectionName(int storeId)
{
    return u"velmora-%1-%2"_s.arg(storeId).arg(quintptr(QThread::currentThreadId()));
}

// The book holds password hashes: only its owner may read it. SQLite gives
// the WAL and shared-memory files the mode of the book itself, so a book made
// here 0600 (whatever the umask) keeps all three private.
void createPrivately(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return; // there already, or not creatable: SQLite's own open says why
    }
    ::fchmod(fd, 0600);
    ::close(fd);
}

QSqlDatabase open(const DatabaseAddress &address, const QString &name)
{
    const bool sqlite = address.kind == DatabaseAddress::Kind::Sqlite;
    if (sqlite) {
        createPrivately(address.path);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? u"QSQLITE"_s : u"QPSQL"_s, name);
    if (sqlite) {
        db.setDatabaseName(address.path);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_s);
    } else {
        db.setHostName(address.host);
        if (address.port > 0) {
            db.setPort(address.port);
        }
        db.setDatabaseName(address.database);
        db.setUserName(address.user);
        db.setPassword(address.password);
        db.setConnectOptions(address.options);
    }
    if (!db.open()) {
        throw StoreError("cannot open the database: " + db.lastError().text().toStdString());
    }
    if (sqlite) {
        // Every acknowledged change must survive a crash or a power cut.
        execute(db, u"PRAGMA synchronous=FULL"_s);
        execute(db, u"PRAGMA foreign_keys=ON"_s);
    } else {
        // Keep "already exists, skipping" notices out of the request log.
        execute(db, u"SET client_min_messages TO WARNING"_s);
    }
    return db;
}

} // namespace

DatabaseAddress DatabaseAddress::parse(const QString &spec)
{
    DatabaseAddress address;
    if (spec.startsWith(u"sqlite:")) {
        address.kind = Kind::Sqlite;
        address.path = spec.mid(7);
        if (address.path.isEmpty()) {
            throw std::invalid_argument("sqlite: needs a file path");
        }
        return address;
    }
    if (spec.startsWith(u"postgresql://") || spec.startsWith(u"postgres://")) {
        address.kind = Kind::Postgres;
        const QUrl url(spec, QUrl::StrictMode);
        if (!url.isValid()) {
            throw std::invalid_argument("the PostgreSQL URL cannot be read");
        }
        address.host = url.host();
        address.port = url.port(-1);
        address.database = url.path().mid(1);
        address.user = url.userName();
        address.password = url.password();
        QStringList options;
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        for (const auto &[key, value] : items) {
            // libpq takes a socket directory as the host.
            if (key == u"host") {
                address.host = value;
            } else {
                options << key + u'=' + value;
            }
        }
        address.options = options.join(u';');
        return address;
    }
    throw std::invalid_argument("--db takes sqlite:PATH or a postgresql:// URL");
}

QSqlDatabase threadConnection(const DatabaseAddress &address, int storeId)
{
    const QString name = connectionName(storeId);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) {
            return db;
        }
        forgetStatements(name);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    } else {
        t_connections.names.push_back(name);
    }
    return open(address, name);
}

void closeThreadConnection(int storeId)
{
    const QString name = connectionName(storeId);
    forgetStatements(name);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace velmora
