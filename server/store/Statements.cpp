// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Statements.h"

#include "Store.h"

#include <QSqlError>

#include <map>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// A statement prepared on one connection, kept for its next use.
struct CachedStatement
{
    QSqlQuery query;
    bool inUse = false;
};

// The statements kept per connection are few (the texts are fixed in the
// code); this bounds them should that ever change.
constexpr std::size_t maxCachedStatements = 64;

// This thread's kept statements, by connection name, then statement text.
// Shared with the Rows in use, so forgetting a connection's statements never
// pulls one from under a caller.
using StatementCache = std::map<QString, std::map<QString, std::shared_ptr<CachedStatement>>>;

StatementCache &threadStatements()
{
    thread_local StatementCache statements;
    return statements;
}

// After a failed statement on PostgreSQL: if the server went away (restart,
// failover), close the connection so that the next request opens a new one
// instead of failing for ever.
void dropIfGone(QSqlDatabase &db)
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

[[noreturn]] void fail(QSqlDatabase &db, const char *what, const QSqlQuery &query)
{
    const std::string text = what + query.lastError().text().toStdString();
    dropIfGone(db);
    throw StoreError(text);
}

// Binds `values` to the placeholders of a prepared `query`, in order.
void bindAll(QSqlQuery &query, std::initializer_list<QVariant> values)
{
    int index = 0;
    for (const QVariant &value : values) {
        // A null QString would be bound as SQL NULL; texts here are never NULL.
        if (value.typeId() == QMetaType::QString && value.toString().isNull()) {
            query.bindValue(index++, QString(u""_s));
        } else {
            query.bindValue(index++, value);
        }
    }
}

} // namespace

bool isSqlite(const QSqlDatabase &db)
{
    return db.driverName() == u"QSQLITE";
}

void execute(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        fail(db, "statement failed: ", query);
    }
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
    bindAll(query, values);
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
    auto &kept = threadStatements()[db.connectionName()];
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
    bindAll(query, values);
    if (!query.exec()) {
        fail(db, "statement failed: ", query);
    }
    entry->inUse = true;
    return Rows(&query, &entry->inUse, nullptr, entry);
}

void forgetStatements(const QString &connection)
{
    threadStatements().erase(connection);
}

void forgetAllStatements()
{
    threadStatements().clear();
}

} // namespace velmora
