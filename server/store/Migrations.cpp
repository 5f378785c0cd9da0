// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Migrations.h"

using namespace Qt::StringLiterals;

namespace velmora::migrations {

namespace {

// One list of statements per schema version; a book is brought forward from
// whatever version it has. Never edit a released step: add the next one.
struct Migration
{
    std::vector<QString> sqlite;
    std::vector<QString> postgres;
};

const std::vector<Migration> &migrations()
{
    static const std::vector<Migration> list = {
        {
            {
                u"CREATE TABLE accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT NOT NULL, "
                u"username_key TEXT NOT NULL UNIQUE, role TEXT NOT NULL, active INTEGER NOT NULL, "
                u"must_change INTEGER NOT NULL, password_hash TEXT NOT NULL, created_at BIGINT NOT NULL)"_s,
                u"CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, version BIGINT NOT NULL, "
                u"day TEXT NOT NULL, kind TEXT NOT NULL, title TEXT NOT NULL, notes TEXT NOT NULL, "
                u"amount BIGINT NOT NULL, status TEXT NOT NULL, author TEXT NOT NULL, reviewer TEXT, "
                u"rejection_reason TEXT NOT NULL, request_id TEXT, created_at BIGINT NOT NULL, "
                u"updated_at BIGINT NOT NULL, updated_by TEXT NOT NULL, deleted_at BIGINT, deleted_by TEXT, "
                u"generation BIGINT NOT NULL DEFAULT 0)"_s,
            },
            {
                u"CREATE TABLE accounts (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, username TEXT NOT NULL, "
                u"username_key TEXT NOT NULL UNIQUE, role TEXT NOT NULL, active INTEGER NOT NULL, "
                u"must_change INTEGER NOT NULL, password_hash TEXT NOT NULL, created_at BIGINT NOT NULL)"_s,
                u"CREATE TABLE entries (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, version BIGINT NOT NULL, "
                u"day TEXT NOT NULL, kind TEXT NOT NULL, title TEXT NOT NULL, notes TEXT NOT NULL, "
                u"amount BIGINT NOT NULL, status TEXT NOT NULL, author TEXT NOT NULL, reviewer TEXT, "
                u"rejection_reason TEXT NOT NULL, request_id TEXT, created_at BIGINT NOT NULL, "
                u"updated_at BIGINT NOT NULL, updated_by TEXT NOT NULL, deleted_at BIGINT, deleted_by TEXT, "
                u"generation BIGINT NOT NULL DEFAULT 0)"_s,
            },
        },
    };
    return list;
}

// Statements that read the same on both databases, run after each version's own.
const std::vector<std::vector<QString>> &commonSteps()
{
    static const std::vector<std::vector<QString>> list = {
        {
            u"CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES accounts(id), "
            u"created_at BIGINT NOT NULL, last_used BIGINT NOT NULL)"_s,
            u"CREATE INDEX sessions_by_account ON sessions (account_id)"_s,
            // A repeated request of one author finds the entry it made the first time.
            u"CREATE UNIQUE INDEX entries_by_request ON entries (author, request_id)"_s,
            u"CREATE INDEX entries_by_day ON entries (day, id)"_s,
            // Which entries changed since the list was last sent.
            u"CREATE INDEX entries_by_generation ON entries (generation)"_s,
            // Every state an entry ever had, with who made it and when: nothing
            // written to the book is lost by an edit or a deletion.
            u"CREATE TABLE entry_history (entry_id BIGINT NOT NULL, version BIGINT NOT NULL, action TEXT NOT NULL, "
            u"day TEXT NOT NULL, kind TEXT NOT NULL, title TEXT NOT NULL, notes TEXT NOT NULL, amount BIGINT NOT NULL, "
            u"status TEXT NOT NULL, reviewer TEXT, rejection_reason TEXT NOT NULL, changed_by TEXT NOT NULL, "
            u"changed_at BIGINT NOT NULL, PRIMARY KEY (entry_id, version))"_s,
            // Raised by every change of the entries, and copied into the
            // changed entry: the service keeps the list it sends in memory
            // and reads only what changed since.
            u"CREATE TABLE book_state (id INTEGER PRIMARY KEY, generation BIGINT NOT NULL)"_s,
            u"INSERT INTO book_state (id, generation) VALUES (1, 0)"_s,
        },
    };
    return list;
}

} // namespace

int latest()
{
    return int(migrations().size());
}

std::vector<QString> step(int version, bool sqlite)
{
    const Migration &m = migrations()[version];
    std::vector<QString> statements = sqlite ? m.sqlite : m.postgres;
    const auto &common = commonSteps()[version];
    statements.insert(statements.end(), common.begin(), common.end());
    return statements;
}

} // namespace velmora::migrations
