// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Store.h"

#include "Migrations.h"

#include <QFile>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

std::atomic<int> s_nextStoreId { 1 };

// A statement prepared on one connection, kept for its next use.
struct CachedStatement
{
    QSqlQuery query;
    bool inUse = false;
};

// The statements kept per connection are few (the texts are fixed in the
// code); this bounds them should that ever change.
constexpr std::size_t maxCachedStatements = 64;

// Closes this thread's connections when the thread ends (the worker
// threads live as long as the server).
struct ThreadConnections
{
    std::vector<QString> names;
    // By connection name, then statement text. Shared with the Rows in use,
    // so forgetting a connection's statements never pulls one from under a caller.
    std::map<QString, std::map<QString, std::shared_ptr<CachedStatement>>> statements;
    ~ThreadConnections()
    {
        statements.clear();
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

// Before a connection is closed: its prepared statements die with it.
void forgetStatements(const QString &connection)
{
    t_connections.statements.erase(connection);
}

// The state of the grouped write transaction the writer thread is running.
struct CommitState
{
    bool active = false;
    bool setByCurrentJob = false;
    std::optional<std::int64_t> value;
};
thread_local CommitState t_commit;

} // namespace

// After a failed statement on PostgreSQL: if the server went away (restart,
// failover), close the connection so that the next request opens a new one
// instead of failing for ever.
static void dropIfGone(QSqlDatabase &db)
{
    if (db.driverName() != u"QPSQL") {
        return;
    }
    QSqlQuery probe(db);
    if (!probe.exec(u"SELECT 1"_s)) {
        const QString error = probe.lastError().text();
        // An aborted transaction refuses the probe too; its connection is fine.
        if (!error.contains(u"current transaction is aborted"_s)) {
            forgetStatements(db.connectionName());
            db.close();
        }
    }
}

[[noreturn]] static void fail(QSqlDatabase &db, const char *what, const QSqlQuery &query)
{
    const std::string text = what + query.lastError().text().toStdString();
    dropIfGone(db);
    throw StoreError(text);
}

QSqlQuery sql(QSqlDatabase &db, const QString &statement, std::initializer_list<QVariant> values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // PostgreSQL cannot prepare DDL; a statement without values needs no preparing.
    if (values.size() == 0) {
        if (!query.exec(statement)) {
            fail(db, "statement failed: ", query);
        }
        return query;
    }
    if (!query.prepare(statement)) {
        fail(db, "prepare failed: ", query);
    }
    for (const QVariant &value : values) {
        // A null QString would be bound as SQL NULL; texts here are never NULL.
        if (value.typeId() == QMetaType::QString && value.toString().isNull()) {
            query.addBindValue(QString(u""_s));
        } else {
            query.addBindValue(value);
        }
    }
    if (!query.exec()) {
        fail(db, "statement failed: ", query);
    }
    return query;
}

Rows::Rows(QSqlQuery *query, bool *inUse, std::unique_ptr<QSqlQuery> owned, std::shared_ptr<void> keep)
    : m_query(query)
    , m_inUse(inUse)
    , m_owned(std::move(owned))
    , m_keep(std::move(keep))
{
}

Rows::~Rows()
{
    m_query->finish();
    if (m_inUse) {
        *m_inUse = false;
    }
}

Rows prepared(QSqlDatabase &db, const QString &statement, std::initializer_list<QVariant> values)
{
    auto &kept = t_connections.statements[db.connectionName()];
    std::shared_ptr<CachedStatement> entry;
    if (const auto found = kept.find(statement); found != kept.end()) {
        // The same statement read again while its rows are still being read
        // (a nested call) gets a statement of its own below.
        if (!found->second->inUse) {
            entry = found->second;
        }
    } else if (kept.size() < maxCachedStatements) {
        auto fresh = std::make_shared<CachedStatement>(CachedStatement { QSqlQuery(db), false });
        fresh->query.setForwardOnly(true);
        if (!fresh->query.prepare(statement)) {
            fail(db, "prepare failed: ", fresh->query);
        }
        entry = kept.emplace(statement, std::move(fresh)).first->second;
    }
    if (!entry) {
        auto query = std::make_unique<QSqlQuery>(sql(db, statement, values));
        QSqlQuery *raw = query.get();
        return Rows(raw, nullptr, std::move(query), nullptr);
    }
    QSqlQuery &query = entry->query;
    int index = 0;
    for (const QVariant &value : values) {
        // A null QString would be bound as SQL NULL; texts here are never NULL.
        if (value.typeId() == QMetaType::QString && value.toString().isNull()) {
            query.bindValue(index++, QString(u""_s));
        } else {
            query.bindValue(index++, value);
        }
    }
    if (!query.exec()) {
        fail(db, "statement failed: ", query);
    }
    entry->inUse = true;
    return Rows(&query, &entry->inUse, nullptr, entry);
}

std::int64_t oncePerCommit(const std::function<std::int64_t()> &raise)
{
    if (!t_commit.active) {
        return raise();
    }
    if (!t_commit.value) {
        t_commit.value = raise();
        t_commit.setByCurrentJob = true;
    }
    return *t_commit.value;
}

Store::Store(const QString &spec)
    : m_id(s_nextStoreId++)
{
    if (spec.startsWith(u"sqlite:")) {
        m_kind = Kind::Sqlite;
        m_path = spec.mid(7);
        if (m_path.isEmpty()) {
            throw std::invalid_argument("sqlite: needs a file path");
        }
        return;
    }
    if (spec.startsWith(u"postgresql://") || spec.startsWith(u"postgres://")) {
        m_kind = Kind::Postgres;
        const QUrl url(spec, QUrl::StrictMode);
        if (!url.isValid()) {
            throw std::invalid_argument("the PostgreSQL URL cannot be read");
        }
        m_host = url.host();
        m_port = url.port(-1);
        m_database = url.path().mid(1);
        m_user = url.userName();
        m_password = url.password();
        QStringList options;
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        for (const auto &[key, value] : items) {
            // libpq takes a socket directory as the host.
            if (key == u"host") {
                m_host = value;
            } else {
                options << key + u'=' + value;
            }
        }
        m_options = options.join(u';');
        return;
    }
    throw std::invalid_argument("--db takes sqlite:PATH or a postgresql:// URL");
}

Store::~Store()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_stopping = true;
    }
    m_queueChanged.notify_all();
    if (m_writer.joinable()) {
        m_writer.join();
    }
    const QString name = connectionName(m_id);
    forgetStatements(name);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

// The book holds password hashes: only its owner may read it. SQLite gives
// the WAL and shared-memory files the mode of the book itself, so a book made
// here 0600 (whatever the umask) keeps all three private.
static void createPrivately(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return; // there already, or not creatable: SQLite's own open says why
    }
    ::fchmod(fd, 0600);
    ::close(fd);
}

QSqlDatabase Store::open(const QString &name)
{
    if (m_kind == Kind::Sqlite) {
        createPrivately(m_path);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(m_kind == Kind::Sqlite ? u"QSQLITE"_s : u"QPSQL"_s, name);
    if (m_kind == Kind::Sqlite) {
        db.setDatabaseName(m_path);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_s);
    } else {
        db.setHostName(m_host);
        if (m_port > 0) {
            db.setPort(m_port);
        }
        db.setDatabaseName(m_database);
        db.setUserName(m_user);
        db.setPassword(m_password);
        db.setConnectOptions(m_options);
    }
    if (!db.open()) {
        throw StoreError("cannot open the database: " + db.lastError().text().toStdString());
    }
    if (m_kind == Kind::Postgres) {
        // Keep "already exists, skipping" notices out of the request log.
        execute(db, u"SET client_min_messages TO WARNING"_s);
    }
    if (m_kind == Kind::Sqlite) {
        // Every acknowledged change must survive a crash or a power cut.
        execute(db, u"PRAGMA synchronous=FULL"_s);
        execute(db, u"PRAGMA foreign_keys=ON"_s);
    }
    return db;
}

QSqlDatabase Store::connection()
{
    const QString name = connectionName(m_id);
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
    return open(name);
}

struct Store::Job
{
    const std::function<void(QSqlDatabase &)> *fn;
    std::exception_ptr error;
    bool done = false;
};

void Store::commitTogether(const std::function<void(QSqlDatabase &)> &fn)
{
    Job job { &fn, nullptr, false };
    std::unique_lock lock(m_queueMutex);
    if (!m_writer.joinable()) {
        m_writer = std::thread([this] { writerLoop(); });
    }
    m_queue.push_back(&job);
    m_queueChanged.notify_all();
    m_jobsDone.wait(lock, [&] { return job.done; });
    if (job.error) {
        std::rethrow_exception(job.error);
    }
}

void Store::writerLoop()
{
    std::unique_lock lock(m_queueMutex);
    for (;;) {
        m_queueChanged.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) {
            return; // stopping
        }
        std::vector<Job *> batch;
        batch.swap(m_queue);
        lock.unlock();
        runBatch(batch);
        lock.lock();
        for (Job *job : batch) {
            job->done = true;
        }
        m_jobsDone.notify_all();
    }
}

// Starts the writer's transaction; false (with every job failed) when it cannot.
bool Store::begin(QSqlDatabase &db, const std::vector<Job *> &batch)
{
    try {
        db = connection();
        execute(db, m_kind == Kind::Sqlite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s);
    } catch (...) {
        for (Job *job : batch) {
            job->error = std::current_exception();
        }
        return false;
    }
    t_commit = CommitState { true, false, std::nullopt };
    return true;
}

void Store::runBatch(const std::vector<Job *> &batch)
{
    struct EndCommit
    {
        ~EndCommit() { t_commit = CommitState {}; }
    } endCommit;
    QSqlDatabase db;
    if (!begin(db, batch)) {
        return;
    }
    // First every job straight in the one transaction: on PostgreSQL each
    // statement is a round trip on the writer's connection, and a savepoint
    // around every job would cost two more. Only when one fails is the
    // transaction undone and the batch run again, each job in its own
    // savepoint, so that the failing one undoes only itself. (A job only
    // touches the database, so running it again is safe.)
    bool failed = false;
    for (Job *job : batch) {
        try {
            (*job->fn)(db);
        } catch (...) {
            job->error = std::current_exception();
            failed = true;
            break;
        }
    }
    if (!failed) {
        commit(db, batch);
        return;
    }
    QSqlQuery rollback(db);
    rollback.exec(u"ROLLBACK"_s);
    if (batch.size() == 1) {
        return;
    }
    for (Job *job : batch) {
        job->error = nullptr;
    }
    if (!begin(db, batch)) {
        return;
    }
    for (Job *job : batch) {
        try {
            execute(db, u"SAVEPOINT job"_s);
        } catch (...) {
            job->error = std::current_exception();
            continue;
        }
        t_commit.setByCurrentJob = false;
        try {
            (*job->fn)(db);
            execute(db, u"RELEASE job"_s);
        } catch (...) {
            job->error = std::current_exception();
            QSqlQuery undo(db);
            undo.exec(u"ROLLBACK TO job"_s);
            undo.exec(u"RELEASE job"_s);
            // What this job raised is undone with it: the next change raises again.
            if (t_commit.setByCurrentJob) {
                t_commit.value.reset();
            }
        }
    }
    commit(db, batch);
}

void Store::commit(QSqlDatabase &db, const std::vector<Job *> &batch)
{
    try {
        execute(db, u"COMMIT"_s);
    } catch (...) {
        // Nothing of the batch is kept: every job fails.
        const std::exception_ptr failure = std::current_exception();
        QSqlQuery rollback(db);
        rollback.exec(u"ROLLBACK"_s);
        for (Job *job : batch) {
            if (!job->error) {
                job->error = failure;
            }
        }
    }
}

void Store::execute(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        fail(db, "statement failed: ", query);
    }
}

void Store::migrate()
{
    QSqlDatabase db = connection();
    if (m_kind == Kind::Sqlite) {
        // WAL lets readers go on while one writer commits; it stays set in the file.
        QSqlQuery query(db);
        if (!query.exec(u"PRAGMA journal_mode=WAL"_s) || !query.next()
            || query.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) != 0) {
            throw StoreError("cannot switch the SQLite file to WAL mode");
        }
    }
    write([this](QSqlDatabase &db) {
        sql(db, u"CREATE TABLE IF NOT EXISTS velmora_schema (version INTEGER NOT NULL)"_s);
        QSqlQuery current = sql(db, u"SELECT version FROM velmora_schema"_s);
        int version = 0;
        bool hasRow = false;
        if (current.next()) {
            version = current.value(0).toInt();
            hasRow = true;
        }
        current.finish();
        const int latest = migrations::latest();
        if (version > latest) {
            throw StoreError("the database was made by a newer velmora-server");
        }
        for (int step = version; step < latest; ++step) {
            for (const QString &statement : migrations::step(step, m_kind == Kind::Sqlite)) {
                sql(db, statement);
            }
        }
        if (!hasRow) {
            sql(db, u"INSERT INTO velmora_schema (version) VALUES (?)"_s, { latest });
        } else if (version != latest) {
            sql(db, u"UPDATE velmora_schema SET version = ?"_s, { latest });
        }
    });
}

} // namespace velmora
