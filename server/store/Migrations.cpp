// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Migrations.h"

using namespace Qt::StringLiterals;

namespace velmora::migrations {

QString historyIntoTrail()
{
    return u"INSERT INTO trail (at, actor, action, entry_id, entry_version) SELECT changed_at, changed_by, action, "
           u"entry_id, version FROM entry_history ORDER BY changed_at, entry_id, version"_s;
}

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
        {
            // The book's trail: one row per event, entry changes and account
            // events alike, numbered in the order they were committed.
            {
                u"CREATE TABLE trail (seq INTEGER PRIMARY KEY AUTOINCREMENT, at BIGINT NOT NULL, actor TEXT NOT NULL, "
                u"action TEXT NOT NULL, entry_id BIGINT, entry_version BIGINT, subject TEXT, peer TEXT)"_s,
                // Every state an entry reaches is an event of the trail, whoever writes it.
                u"CREATE TRIGGER entry_history_in_trail AFTER INSERT ON entry_history BEGIN "
                u"INSERT INTO trail (at, actor, action, entry_id, entry_version) "
                u"VALUES (NEW.changed_at, NEW.changed_by, NEW.action, NEW.entry_id, NEW.version); END"_s,
                // Append-only below the service: a statement run by hand is refused too.
                u"CREATE TRIGGER entry_history_no_update BEFORE UPDATE ON entry_history BEGIN "
                u"SELECT RAISE(ABORT, 'the trail is append-only'); END"_s,
                u"CREATE TRIGGER entry_history_no_delete BEFORE DELETE ON entry_history BEGIN "
                u"SELECT RAISE(ABORT, 'the trail is append-only'); END"_s,
                u"CREATE TRIGGER trail_no_update BEFORE UPDATE ON trail BEGIN "
                u"SELECT RAISE(ABORT, 'the trail is append-only'); END"_s,
                u"CREATE TRIGGER trail_no_delete BEFORE DELETE ON trail BEGIN "
                u"SELECT RAISE(ABORT, 'the trail is append-only'); END"_s,
            },
            {
                u"CREATE TABLE trail (seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, at BIGINT NOT NULL, "
                u"actor TEXT NOT NULL, action TEXT NOT NULL, entry_id BIGINT, entry_version BIGINT, subject TEXT, "
                u"peer TEXT)"_s,
                u"CREATE FUNCTION velmora_entry_history_in_trail() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                u"INSERT INTO trail (at, actor, action, entry_id, entry_version) "
                u"VALUES (NEW.changed_at, NEW.changed_by, NEW.action, NEW.entry_id, NEW.version); RETURN NULL; END $$"_s,
                u"CREATE TRIGGER entry_history_in_trail AFTER INSERT ON entry_history FOR EACH ROW "
                u"EXECUTE FUNCTION velmora_entry_history_in_trail()"_s,
                // Statement triggers: they refuse even a change that matches no row, and TRUNCATE.
                u"CREATE FUNCTION velmora_append_only() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                u"RAISE EXCEPTION 'the trail is append-only: % on % refused', TG_OP, TG_TABLE_NAME; END $$"_s,
                u"CREATE TRIGGER entry_history_append_only BEFORE UPDATE OR DELETE OR TRUNCATE ON entry_history "
                u"FOR EACH STATEMENT EXECUTE FUNCTION velmora_append_only()"_s,
                u"CREATE TRIGGER trail_append_only BEFORE UPDATE OR DELETE OR TRUNCATE ON trail "
                u"FOR EACH STATEMENT EXECUTE FUNCTION velmora_append_only()"_s,
            },
        },
        {
            // SQLite's REPLACE (INSERT OR REPLACE, and a conflicting row's
            // REPLACE resolution) deletes the row it replaces without firing
            // DELETE triggers: an insert of a key already kept is refused
            // before it gets that far, which refuses upserts as well.
            {
                u"CREATE TRIGGER entry_history_no_replace BEFORE INSERT ON entry_history WHEN EXISTS "
                u"(SELECT 1 FROM entry_history WHERE entry_id = NEW.entry_id AND version = NEW.version) BEGIN "
                u"SELECT RAISE(ABORT, 'the trail is append-only'); END"_s,
                u"CREATE TRIGGER trail_no_replace BEFORE INSERT ON trail WHEN EXISTS "
                u"(SELECT 1 FROM trail WHERE seq = NEW.seq) BEGIN SELECT RAISE(ABORT, 'the trail is append-only'); END"_s,
            },
            // PostgreSQL has no REPLACE, and an upsert's update fires the statement triggers.
            {},
        },
        {
            // Heads of account: never deleted, so that every entry's head stays known.
            {
                u"CREATE TABLE heads (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                u"name_key TEXT NOT NULL UNIQUE, kind TEXT NOT NULL, sort_order BIGINT NOT NULL, "
                u"active INTEGER NOT NULL, created_at BIGINT NOT NULL)"_s,
            },
            {
                u"CREATE TABLE heads (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, name TEXT NOT NULL, "
                u"name_key TEXT NOT NULL UNIQUE, kind TEXT NOT NULL, sort_order BIGINT NOT NULL, "
                u"active INTEGER NOT NULL, created_at BIGINT NOT NULL)"_s,
            },
        },
        {
            // Closing the book: every close and re-open, in the order made, each
            // with its event in the trail. The newest row says how far the book
            // is closed and holds the seal the service computed for that day;
            // the rows are append-only.
            {
                u"CREATE TABLE closes (id INTEGER PRIMARY KEY AUTOINCREMENT, action TEXT NOT NULL, day TEXT, "
                u"actor TEXT NOT NULL, at BIGINT NOT NULL, entry_count BIGINT, income BIGINT, expense BIGINT, "
                u"balance BIGINT, reason TEXT NOT NULL, trail_seq BIGINT NOT NULL UNIQUE)"_s,
                u"CREATE TRIGGER closes_no_update BEFORE UPDATE ON closes BEGIN "
                u"SELECT RAISE(ABORT, 'the closes are append-only'); END"_s,
                u"CREATE TRIGGER closes_no_delete BEFORE DELETE ON closes BEGIN "
                u"SELECT RAISE(ABORT, 'the closes are append-only'); END"_s,
                u"CREATE TRIGGER closes_no_replace BEFORE INSERT ON closes WHEN EXISTS "
                u"(SELECT 1 FROM closes WHERE id = NEW.id) BEGIN SELECT RAISE(ABORT, 'the closes are append-only'); END"_s,
            },
            {
                u"CREATE TABLE closes (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, action TEXT NOT NULL, "
                u"day TEXT, actor TEXT NOT NULL, at BIGINT NOT NULL, entry_count BIGINT, income BIGINT, "
                u"expense BIGINT, balance BIGINT, reason TEXT NOT NULL, trail_seq BIGINT NOT NULL UNIQUE)"_s,
                u"CREATE TRIGGER closes_append_only BEFORE UPDATE OR DELETE OR TRUNCATE ON closes "
                u"FOR EACH STATEMENT EXECUTE FUNCTION velmora_append_only()"_s,
            },
        },
        // The organisation printed at the head of the book's papers: one row, made when first set.
        { {}, {} },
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
        {
            // A book kept before the trail: its entry history becomes the
            // trail's first events, in the order the changes were made.
            historyIntoTrail(),
            // The activity of one user, or of one kind of event, newest first.
            u"CREATE INDEX trail_by_actor ON trail (actor, seq)"_s,
            u"CREATE INDEX trail_by_action ON trail (action, seq)"_s,
        },
        {},
        {
            // An entry's head, in every state it had; NULL: under no head.
            u"ALTER TABLE entries ADD COLUMN head_id BIGINT REFERENCES heads(id)"_s,
            u"ALTER TABLE entry_history ADD COLUMN head_id BIGINT"_s,
            // A head's budget for a fiscal year (named by the calendar year its July is in), in paisa.
            u"CREATE TABLE budgets (head_id BIGINT NOT NULL REFERENCES heads(id), fiscal_year INTEGER NOT NULL, "
            u"amount BIGINT NOT NULL, PRIMARY KEY (head_id, fiscal_year))"_s,
            // The trail's events of heads and budgets: the head, and a budget's year and amount.
            u"ALTER TABLE trail ADD COLUMN head_id BIGINT"_s,
            u"ALTER TABLE trail ADD COLUMN fiscal_year INTEGER"_s,
            u"ALTER TABLE trail ADD COLUMN amount BIGINT"_s,
        },
        {},
        {
            u"CREATE TABLE organisation (id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL, "
            u"address TEXT NOT NULL)"_s,
        },
    };
    return list;
}

} // namespace

int latest()
{
    return int(migrations().size());
}

int firstVersionWith(const char *name)
{
    const QString made = u"CREATE TABLE %1 ("_s.arg(QLatin1StringView(name));
    for (int version = 0; version < latest(); ++version) {
        for (const QString &statement : step(version, true)) {
            if (statement.startsWith(made)) {
                return version + 1;
            }
        }
    }
    return latest() + 1;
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
