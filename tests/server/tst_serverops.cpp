// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// What the operator relies on, on SQLite or PostgreSQL: the health check, a
// backup taken while entries are being written that restores with every
// acknowledged entry, its history and the accounts; restores that refuse a
// damaged file, a newer schema, a book already in place, and a backup holding
// anything the service never makes (schema objects or rows), leaving the
// target as it was; and the upgrade of a book, and the restore of a backup,
// of every earlier schema version to the current one.
#include "ServiceFixture.h"

#include "auth/Secrets.h"
#include "ops/Backup.h"
#include "protocol/Limits.h"
#include "protocol/Today.h"
#include "store/Migrations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

using Table = std::vector<QStringList>;

// Every row of `statement`, each value as text ("<null>" for NULL).
Table rowsOf(Store &store, const QString &statement)
{
    // The rows are copied into plain strings inside the callback, so nothing of the query is used
    // once the read is over.
    return store.read([&](QSqlDatabase &db) {
        Table rows;
        QSqlQuery q = sql(db, statement);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant value = q.value(i);
                // NULL turns into a marker, which keeps it apart from an empty text. Bytes are
                // decoded as UTF-8, and numbers become their digits, so that 5000 reads "5000"
                // from either database and rows of the two can be compared.
                row << (value.isNull()                            ? u"<null>"_s
                        : value.typeId() == QMetaType::QByteArray ? Protocol::textFromUtf8(value.toByteArray())
                                                                  : value.toString());
            }
            rows.push_back(row);
        }
        return rows;
    });
}

// A whole table in order, its texts read as their UTF-8 bytes: both drivers
// change a text that begins with U+FEFF or U+FFFE on the way out, which would
// hide (or fake) a difference between two books.
struct InOrder
{
    // Table and order are put into the statement as they are, so they have to be plain names
    // written in this file.
    QString table;
    QString order;
};
// The order has to tell the rows apart, or two books with the same rows could list them
// differently and seem to differ. The history therefore needs both the entry and the version.
const InOrder entriesInOrder { u"entries"_s, u"id"_s };
const InOrder historyInOrder { u"entry_history"_s, u"entry_id, version"_s };
const InOrder accountsInOrder { u"accounts"_s, u"id"_s };
const InOrder trailInOrder { u"trail"_s, u"seq"_s };
const InOrder closesInOrder { u"closes"_s, u"id"_s };

// Asks the database for the columns of the table, builds a SELECT that names them all, and hands
// it to the other overload. A column added by a later schema step is compared without a change
// here.
Table rowsOf(Store &store, const InOrder &what)
{
    const QString statement = store.read([&](QSqlDatabase &db) {
        const QSqlRecord fields = db.record(what.table);
        QStringList selected;
        for (int i = 0; i < fields.count(); ++i) {
            const QString name = u'"' + fields.fieldName(i) + u'"';
            // Only text columns need the detour through bytes; numbers are selected as they stand.
            if (fields.field(i).metaType().id() != QMetaType::QString) {
                selected << name;
            } else {
                // Both forms give the driver a byte value, which the other overload decodes
                // itself. PostgreSQL has convert_to for this, SQLite the cast to BLOB.
                selected << (store.kind() == Store::Kind::Postgres ? u"convert_to(%1, 'UTF8')"_s.arg(name)
                                                                   : u"CAST(%1 AS BLOB)"_s.arg(name));
            }
        }
        // For entries on SQLite this gives a statement of the form: SELECT "id", CAST("title" AS
        // BLOB) FROM entries ORDER BY id, with the other columns in their places.
        return u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(selected.join(u", "_s), what.table, what.order);
    });
    return rowsOf(store, statement);
}

struct Run
{
    // Stays -1 for a run that has no exit code of its own: one that hung or one that crashed.
    int exitCode = -1;
    QString errors;
};

// Runs the server program to its end with these arguments and keeps its error output, which is
// where refusals are told. It suits backup, restore and the like, not a server that goes on
// serving.
Run velmoraServer(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_SERVER), arguments);
    // Three minutes; a run that takes longer is killed and waited for, so that it does not linger
    // into the next test.
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return { -1, u"did not finish"_s };
    }
    // After a crash the exit code means nothing, so it is replaced by -1 and cannot pass for a 0
    // or a 1.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardError()) };
}

} // namespace

// The backup tests share one path: fill the book through the service, back it up, restore the file
// into a target from emptyBook() or unusedBook(), and compare both books with rowsOf. Refusals are
// judged by exit code 1, the text on the error output and a target left as it was. Some tests then
// put a CashService on the restored book, to show that it can be worked with and not only read.
class ServerOpsTest : public QObject
{
    Q_OBJECT

    ServiceFixture f;
    // Numbers the files, books and directories made by the tests. One counter serves them all, so
    // no name comes up twice in a run.
    int m_books = 0;

    // A place for a book that does not exist yet: a new SQLite path, or the
    // spare PostgreSQL database emptied of every table.
    QString emptyBook()
    {
        if (f.dbSpec().startsWith(u"sqlite:")) {
            // Only a path is handed out; the file appears when something opens it as a book, and
            // noBookAt relies on that.
            return u"sqlite:"_s + f.dir().filePath(u"book-%1.sqlite"_s.arg(++m_books));
        }
        // Tests on PostgreSQL need this variable set. Every call gives the same database, emptied
        // again, so a test can hold only one such target at a time: a second call wipes the first.
        const QString spare = qEnvironmentVariable("VELMORA_TEST_SPARE_DB");
        Store store(spare);
        QSqlDatabase db = store.connection();
        // Dropping the schema takes the tables, triggers and sequences with it, whatever version
        // or program made them.
        sql(db, u"DROP SCHEMA public CASCADE"_s);
        sql(db, u"CREATE SCHEMA public"_s);
        return spare;
    }

    // A path that is free, such as "3-book.backup" for the third number, without making the file.
    // It carries no "sqlite:" prefix, so callers add that when they open it as a Store.
    QString newFile(const QString &name) { return f.dir().filePath(u"%1-%2"_s.arg(++m_books).arg(name)); }

    // Whether the book at `spec` is absent (SQLite) or holds no table (PostgreSQL).
    bool noBookAt(const QString &spec)
    {
        if (spec.startsWith(u"sqlite:")) {
            // Seven is the length of "sqlite:", so what remains is the path.
            return !QFile::exists(spec.mid(7));
        }
        Store store(spec);
        QSqlDatabase db = store.connection();
        // Even one table that is empty counts as a book, so a refused restore must not have made
        // its schema either.
        QSqlQuery q = sql(db, u"SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'"_s);
        return q.next() && q.value(0).toInt() == 0;
    }

    // A real backup of a small book (entries of every kind and state), then
    // changed by `statements` run on the file as anyone holding it could;
    // with `quietly`, with the file's triggers set aside meanwhile and put
    // back as they were, so that only the rows differ.
    QString changedBackup(const QStringList &statements, bool quietly = false)
    {
        // The two sessions play different parts: karim records entries, anika approves them and
        // keeps heads and budgets.
        const std::string karim = f.session("karim");
        const std::string anika = f.session("anika");
        const Json pending = f.createEntry(karim);
        const Json approved = f.createEntry(karim);
        f.createEntry(karim, "income");
        // An approval names the version it was given for, which is the one the creation answered
        // with.
        f.post("approve", Json { { "id", approved["id"] }, { "version", approved["version"] } }, anika);
        const Json gone = f.createEntry(karim);
        f.post("delete", Json { { "id", gone["id"] }, { "version", gone["version"] } }, karim);
        // This entry is left as it was made, so that the book also holds one that still waits for
        // its review.
        Q_UNUSED(pending);
        // Heads of account, an entry under one, and a budget.
        const Json travel = f.post("heads", Json { { "name", "যাতায়াত" }, { "kind", "expense" } }, anika).json;
        f.post("heads", Json { { "name", "সদস্য চাঁদা" }, { "kind", "income" } }, anika);
        // The data rows further down rely on this shape: one head of each kind, an entry and a
        // budget under the expense head, and nothing under the income head. The income head can
        // thus be changed without disturbing another row.
        Json underHead = ServiceFixture::newEntry();
        underHead["head"] = travel["id"];
        f.post("entries", underHead, karim);
        f.post("budget", Json { { "head", travel["id"] }, { "fiscal_year", 2026 }, { "amount", "5000" } }, anika);
        const QString file = newFile(u"changed.backup"_s);
        // Made by a call in this process and not by the command, since it is the restore that is
        // under test here.
        ops::backup(f.dbSpec(), file);
        // A backup is a SQLite file whichever database the book is in, so it can be opened and
        // changed here in the same way for both.
        Store changed(u"sqlite:"_s + file);
        QSqlDatabase db = changed.connection();
        Table triggers;
        if (quietly) {
            // sqlite_master keeps the CREATE TRIGGER text of each trigger, and running that text
            // again brings the trigger back exactly as it was.
            triggers = rowsOf(changed, u"SELECT name, sql FROM sqlite_master WHERE type = 'trigger'"_s);
            for (const QStringList &trigger : triggers) {
                // The append-only triggers would otherwise stop statements that rewrite the
                // history or the trail.
                sql(db, u"DROP TRIGGER "_s + trigger.value(0));
            }
        }
        // In the order given, since later statements build on earlier ones: a close, for example,
        // refers to the trail event inserted just before it.
        for (const QString &statement : statements) {
            sql(db, statement);
        }
        // Does nothing unless `quietly` filled the list. With the triggers back the schema is what
        // the service makes, so a refusal must come from the rows and not from a trigger that is
        // lacking.
        for (const QStringList &trigger : triggers) {
            sql(db, trigger.value(1));
        }
        return file;
    }

    // Restores `file` and expects it refused with every text of `reasons`,
    // and the target left as it was.
    void expectRefused(const QString &file, const QStringList &reasons)
    {
        // The target has to be made before `before` is read, because on PostgreSQL handing it out
        // wipes the spare database.
        const QString target = unusedBook();
        const bool toSqlite = target.startsWith(u"sqlite:");
        // Only PostgreSQL has something to compare; for SQLite the target is a path with no file,
        // which is checked by its absence.
        const QStringList before = toSqlite ? QStringList() : contentsOf(target);
        const Run refused = velmoraServer({ u"restore"_s, u"--from"_s, file, u"--db"_s, target });
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.errors.contains(u"restore refused: "_s), qPrintable(refused.errors));
        for (const QString &reason : reasons) {
            QVERIFY2(refused.errors.contains(reason), qPrintable(refused.errors));
        }
        if (toSqlite) {
            QVERIFY(noBookAt(target));
            // A restore into SQLite writes to a copy with "partial" in its name first, and a
            // refused one must have removed it.
            const QStringList left = QDir(f.dir().path()).entryList({ u"*partial*"_s });
            QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
        } else {
            // Nothing was made, filled or switched off: the append-only triggers are there and enabled.
            QCOMPARE(contentsOf(target), before);
            // O is what PostgreSQL shows for a trigger that is enabled in the ordinary way.
            // Looking for these two lines also guards the comparison above, which two empty lists
            // would pass.
            QVERIFY(before.contains(u"entry_history entry_history_append_only O"_s));
            QVERIFY(before.contains(u"trail trail_append_only O"_s));
        }
    }

    // The target a refused restore must leave as it was: a SQLite path with
    // nothing there, or a PostgreSQL database the service made but nobody used.
    QString unusedBook()
    {
        const QString spec = emptyBook();
        if (!spec.startsWith(u"sqlite:")) {
            // On PostgreSQL the schema is made ahead, so that a refused restore can be seen to
            // leave tables and triggers alone. A SQLite path stays without a file.
            Store made(spec);
            made.migrate();
        }
        return spec;
    }

    // What a PostgreSQL target holds: its tables and their rows, and its
    // triggers with whether each is enabled.
    QStringList contentsOf(const QString &spec)
    {
        Store store(spec);
        QStringList contents;
        // One line for each table, with its name and row count, such as "entries 0". A restore
        // that filled a table before it refused would change the number.
        for (const QStringList &row : rowsOf(store,
                 u"SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                 u"ORDER BY table_name"_s)) {
            contents << row.value(0) + u' ' + rowsOf(store, u"SELECT count(*) FROM "_s + row.value(0)).at(0).value(0);
        }
        // Internal triggers, such as those PostgreSQL makes for foreign keys, are left out. The
        // rest give lines such as "trail trail_append_only O".
        for (const QStringList &row : rowsOf(store,
                 u"SELECT c.relname, t.tgname, t.tgenabled FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                 u"WHERE NOT t.tgisinternal ORDER BY 1, 2"_s)) {
            contents << row.join(u' ');
        }
        return contents;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty text means that the start succeeded; otherwise it says what went wrong and
        // becomes the failure message.
        const QString failure = f.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { f.stop(); }
    // Qt Test calls this before every test function and before every data row, so each row begins
    // from a reset book.
    void init() { f.reset(); }

    void healthAnswersWithoutSessionOrData()
    {
        const HttpReply up = f.send("GET", "/velmora/health", "", {});
        QCOMPARE(up.status, 200);
        // Beside "ok", whether the closed days still match their seals; nothing of the book.
        QCOMPARE(QString::fromStdString(up.raw), u"{\"ok\":true,\"seals_intact\":true}"_s);
        QCOMPARE(f.send("HEAD", "/velmora/health", "", {}).status, 200);
        // The Origin is the right one here, so the refusal is about the method: 405.
        QCOMPARE(f.send("POST", "/velmora/health", "{}", { { "Origin", ServiceFixture::origin } }).status, 405);
        // The health path is not an API endpoint, nor the other way round.
        QCOMPARE(f.get("health").status, 404);
    }

    void healthIs503WhileTheBookDoesNotAnswer()
    {
        // With its table under another name the check's read fails, while the connection to the
        // database itself is fine.
        f.store().write(
            [](QSqlDatabase &db) { sql(db, u"ALTER TABLE velmora_schema RENAME TO velmora_schema_away"_s); });
        const HttpReply down = f.send("GET", "/velmora/health", "", {});
        // The table is named back before anything is compared: a failed comparison returns at once
        // and would leave the later tests without it.
        f.store().write(
            [](QSqlDatabase &db) { sql(db, u"ALTER TABLE velmora_schema_away RENAME TO velmora_schema"_s); });
        QCOMPARE(down.status, 503);
        QCOMPARE(QString::fromStdString(down.raw), u"{\"ok\":false}"_s);
        QCOMPARE(f.send("GET", "/velmora/health", "", {}).status, 200);
    }

    // Every request reads the book afresh: with the book's file gone, every
    // worker answers 503 (a worker's kept connection still holds the file it
    // opened, and would say 200), and 200 again once it is back.
    void healthReadsTheBookAfresh()
    {
        if (!f.dbSpec().startsWith(u"sqlite:"_s)) {
            QSKIP("a book file to take away is SQLite's");
        }
        const QString path = f.dbSpec().mid(7);
        // Every worker has read the book through its kept connection.
        for (int i = 0; i < 32; ++i) {
            QCOMPARE(f.send("GET", "/velmora/health", "", {}).status, 200);
        }
        QVERIFY(QFile::rename(path, path + u".away"_s));
        QList<int> statuses;
        // The statuses are only gathered here and compared after the file is back in place, so
        // that a failure cannot leave the book missing for the tests that follow.
        for (int i = 0; i < 32; ++i) {
            statuses << f.send("GET", "/velmora/health", "", {}).status;
        }
        QVERIFY(QFile::rename(path + u".away"_s, path));
        // All 32 have to be 503; a single worker answering from its open file would put a 200 in
        // the list.
        QCOMPARE(statuses, QList<int>(32, 503));
        QCOMPARE(f.send("GET", "/velmora/health", "", {}).status, 200);
    }

    void backupUnderWritesRestoresEveryAcknowledgedEntry()
    {
        const std::string karim = f.session("karim");
        const std::string anika = f.session("anika");
        std::set<std::int64_t> acknowledged;
        std::vector<Json> made;
        // Of these six the first is edited, the second approved and the third deleted below; the
        // other three keep their first version.
        for (int i = 0; i < 6; ++i) {
            made.push_back(f.createEntry(karim));
            QVERIFY(made.back().is_object());
            acknowledged.insert(made.back()["id"].get<std::int64_t>());
        }
        // Texts that begin as a byte-order mark would, kept as they were written.
        for (const char *title : { "\xEF\xBB\xBF\xE0\xA6\x9A\xE0\xA6\xBE", "\xEF\xBF\xBE\xE0\xA6\x9A\xE0\xA6\xBE" }) {
            Json entry = ServiceFixture::newEntry();
            entry["title"] = title;
            entry["notes"] = title;
            const HttpReply created = f.post("entries", entry, karim);
            QCOMPARE(created.status, 201);
            acknowledged.insert(created.json["id"].get<std::int64_t>());
        }
        // History beyond the first version: an edit, an approval, a deletion.
        Json edit = ServiceFixture::newEntry("expense", "99.00");
        // An edit sends the whole entry again, with the id and the version it was based on.
        edit["id"] = made[0]["id"];
        edit["version"] = made[0]["version"];
        QCOMPARE(f.post("edit", edit, karim).status, 200);
        QCOMPARE(
            f.post("approve", Json { { "id", made[1]["id"] }, { "version", made[1]["version"] } }, anika).status, 200);
        QCOMPARE(
            f.post("delete", Json { { "id", made[2]["id"] }, { "version", made[2]["version"] } }, karim).status, 200);

        // Entries go on being written, and acknowledged, all through the backup.
        std::mutex mutex;
        // `written` and `stop` are atomic, so that the two threads can watch them without the
        // mutex. The set of ids is not, and needs the lock while the writer runs.
        std::atomic<bool> stop { false };
        std::atomic<int> written { 0 };
        // The writer has an account of its own and counts an entry only when the service answered
        // with one.
        std::thread writer([&] {
            const std::string rahim = f.session("rahim");
            while (!stop) {
                const Json entry = f.createEntry(rahim, "income");
                if (entry.is_object()) {
                    std::lock_guard lock(mutex);
                    acknowledged.insert(entry["id"].get<std::int64_t>());
                    ++written;
                }
            }
        });
        // The backup starts only when the writer is known to be under way.
        while (written < 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A copy of what was acknowledged before the backup began. Only these ids are sure to be
        // in the file: entries written during the backup may have come too late for it.
        std::set<std::int64_t> beforeBackup;
        {
            std::lock_guard lock(mutex);
            beforeBackup = acknowledged;
        }
        const QString file = newFile(u"book.backup"_s);
        // Run as a separate process, as an operator would, while the service goes on writing to
        // the same book.
        const Run backup = velmoraServer({ u"backup"_s, u"--db"_s, f.dbSpec(), u"--to"_s, file });
        const int writtenByThen = written;
        // Waits for two more entries. One could have been on its way already when the backup
        // ended, but the second was begun afterwards, so the writer was still at work once the
        // backup was done.
        while (written < writtenByThen + 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        stop = true;
        writer.join();
        // Looked at only after the join, because returning from a failed check with the thread
        // running would end the test program.
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.errors));
        // The file holds the accounts and the whole book, so neither the group nor others may read
        // it.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        const QString target = emptyBook();
        const Run restore = velmoraServer({ u"restore"_s, u"--from"_s, file, u"--db"_s, target });
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.errors));

        Store restored(target);
        // The rows of the source by id. The restored book can lack the latest entries, so the
        // tables cannot be compared as a whole.
        std::map<QString, QStringList> sourceEntries;
        for (const QStringList &row : rowsOf(f.store(), entriesInOrder)) {
            sourceEntries[row.value(0)] = row;
        }
        std::set<std::int64_t> restoredIds;
        for (const QStringList &row : rowsOf(restored, entriesInOrder)) {
            // Each restored entry is exactly the entry in the book (none changed since).
            QCOMPARE(row, sourceEntries[row.value(0)]);
            restoredIds.insert(row.value(0).toLongLong());
        }
        for (const std::int64_t id : beforeBackup) {
            QVERIFY2(
                restoredIds.count(id), qPrintable(u"entry %1 acknowledged before the backup is missing"_s.arg(id)));
        }
        // The book keeps the history of entries that are gone (earlier tests
        // delete entries; the trail itself is never deleted): every state the
        // backup holds is one the book has, and each restored entry has its
        // whole history.
        const Table allSourceHistory = rowsOf(f.store(), historyInOrder);
        // A set, so that each restored state can be looked up among all the states of the source.
        const std::set<QStringList> sourceStates(allSourceHistory.begin(), allSourceHistory.end());
        // Both histories are cut down to the entries that were restored. They come in the same
        // order, by entry and version, so the two lists can then be compared directly.
        Table sourceHistory;
        for (const QStringList &row : allSourceHistory) {
            if (restoredIds.count(row.value(0).toLongLong())) {
                sourceHistory.push_back(row);
            }
        }
        Table restoredHistory;
        for (const QStringList &row : rowsOf(restored, historyInOrder)) {
            QVERIFY2(sourceStates.count(row), qPrintable(u"a restored state the book never had: "_s + row.join(u',')));
            if (restoredIds.count(row.value(0).toLongLong())) {
                restoredHistory.push_back(row);
            }
        }
        QCOMPARE(restoredHistory, sourceHistory);
        // Every entry has at least its first state, and the edit, the approval and the deletion
        // add one each. With the 8 entries made first and 3 by the writer that is at least 11 + 3
        // = 14 states. The check keeps the comparison above from passing on too little.
        QVERIFY(sourceHistory.size() >= beforeBackup.size() + 3);
        QCOMPARE(rowsOf(restored, accountsInOrder), rowsOf(f.store(), accountsInOrder));
        // The source had open sessions when the backup was taken; none of them may come along.
        QCOMPARE(rowsOf(restored, u"SELECT count(*) FROM sessions"_s), Table { { u"0"_s } });

        if (!target.startsWith(u"sqlite:")) {
            // The same backup moves the book from PostgreSQL to SQLite.
            const QString moved = u"sqlite:"_s + newFile(u"moved.sqlite"_s);
            ops::restore(file, moved);
            Store other(moved);
            QCOMPARE(rowsOf(other, entriesInOrder), rowsOf(restored, entriesInOrder));
            QCOMPARE(rowsOf(other, historyInOrder), rowsOf(restored, historyInOrder));
            QCOMPARE(rowsOf(other, accountsInOrder), rowsOf(restored, accountsInOrder));
        }
        // The restored book is served: its accounts sign in, new entries follow the restored ones.
        restored.migrate();
        // Works on the restored Store within this process, so its requests are handled without a
        // server or a connection.
        CashService service(restored, CashService::Settings { ServiceFixture::origin });
        const ServiceReply signedIn = ServiceFixture::signInDirect(service, "karim");
        QCOMPARE(signedIn.status, 200);
        const std::string token = Json::parse(*signedIn.body)["token"];
        // The fields are the method, the path, the origin, the authorization, the body and the
        // address of the caller.
        ServiceRequest create { "POST", "/velmora/api/entries", ServiceFixture::origin, "Bearer " + token,
            ServiceFixture::newEntry().dump(), "127.0.0.1" };
        const ServiceReply created = service.handle(create);
        QCOMPARE(created.status, 201);
        // The set is ordered, so rbegin is the highest restored id. A higher id for the new entry
        // shows that the numbering was carried on and did not start again.
        QVERIFY(Json::parse(*created.body)["id"].get<std::int64_t>() > *restoredIds.rbegin());
    }

    void restoreRefuses_data()
    {
        // `damage` names what is done to the file or the target and is told apart by name in the
        // test; `reason` is a part of the message the refusal must carry.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("garbage over a page") << u"page"_s << u"damaged"_s;
        QTest::newRow("cut short") << u"cut"_s << u"damaged"_s;
        QTest::newRow("not SQLite at all") << u"text"_s << u"damaged or not a Velmora book"_s;
        QTest::newRow("another program's SQLite") << u"foreign"_s << u"not a Velmora book"_s;
        QTest::newRow("a newer schema") << u"newer"_s
                                        << u"made by a newer velmora-server; this one knows versions up to %1"_s.arg(
                                               migrations::latest());
        // The backup itself is good in this row; the fault is that the target already holds a
        // book.
        QTest::newRow("a book already in place") << u"taken"_s << u"never replaces a book"_s;
        if (f.dbSpec().startsWith(u"sqlite:"_s)) {
            // Another book's rollback journal would be played into the new one when it is first opened.
            QTest::newRow("a journal left beside the target") << u"journal"_s << u"never replaces a book"_s;
        }
    }
    void restoreRefuses()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const std::string karim = f.session("karim");
        // Enough entries to give the file a body that can be overwritten in the middle or cut in
        // half.
        for (int i = 0; i < 40; ++i) {
            QVERIFY(f.createEntry(karim).is_object());
        }
        const QString file = newFile(u"book.backup"_s);
        ops::backup(f.dbSpec(), file);
        QFile backup(file);
        QVERIFY(backup.open(QIODevice::ReadWrite));
        const qint64 size = backup.size();
        // The branches here spoil the bytes of the file. The other kinds of damage match none of
        // them and leave the backup whole at this point.
        if (damage == u"page") {
            // Goes to the last multiple of 4096 at or below the middle. For a file of 102400 bytes
            // the middle is 51200, the remainder 2048, and the write starts at 49152, so it covers
            // one aligned block and leaves the header alone.
            backup.seek(size / 2 - (size / 2) % 4096);
            backup.write(QByteArray(4096, '\xa5'));
        } else if (damage == u"cut") {
            backup.resize(size / 2);
        } else if (damage == u"text") {
            backup.resize(0);
            backup.write(QByteArray(8192, 'x'));
        }
        backup.close();
        if (damage == u"foreign" || damage == u"newer") {
            // The backup goes away first, so that the Store below starts a new file at the same
            // path.
            QFile::remove(file);
            Store other(u"sqlite:"_s + file);
            QSqlDatabase db = other.connection();
            if (damage == u"foreign") {
                sql(db, u"CREATE TABLE notes (body TEXT)"_s);
            } else {
                other.migrate();
                // The schema is the current one in all but its number, so the refusal has to come
                // from the number alone.
                sql(db, u"UPDATE velmora_schema SET version = ?"_s, { migrations::latest() + 1 });
            }
        }
        const QString target = emptyBook();
        if (damage == u"taken") {
            // This first restore fills the target; the one under test then meets the book it left.
            ops::restore(file, target);
        }
        // SQLite looks for a rollback journal under this name. The variable is used only in the
        // journal row, which exists only when the books are SQLite files.
        QFile journal(target.mid(7) + u"-journal"_s);
        if (damage == u"journal") {
            QVERIFY(journal.open(QIODevice::WriteOnly));
            journal.write(QByteArray(4096, '\x11'));
            journal.close();
        }
        // The book in place was restored from this same source, so the accounts of the source are
        // what it has to hold still afterwards.
        const Table inPlace = damage == u"taken" ? rowsOf(f.store(), accountsInOrder) : Table();
        const Run refused = velmoraServer({ u"restore"_s, u"--from"_s, file, u"--db"_s, target });
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.errors.contains(u"restore refused: "_s) && refused.errors.contains(reason),
            qPrintable(refused.errors));
        if (damage == u"taken") {
            // The refused restore must not have touched the accounts of the book that was there.
            Store kept(target);
            QCOMPARE(rowsOf(kept, accountsInOrder), inPlace);
        } else {
            QVERIFY(noBookAt(target));
        }
        if (damage == u"journal") {
            // A file that was lying there is not the restore's to change or remove, so it still
            // has its full size.
            QCOMPARE(journal.size(), 4096);
            QVERIFY(journal.remove());
        }
        if (target.startsWith(u"sqlite:")) {
            // Nothing half-written is left beside the target.
            const QStringList left = QDir(f.dir().path()).entryList({ u"*partial*"_s });
            QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
        }
    }

    // A backup is outside input: whatever was done to the file, a restore
    // copies the book's rows into the service's own schema or refuses, and
    // the target is left as it was.
    void restoreRefusesWhatTheServiceNeverMade_data()
    {
        // `statements` are run on a good backup, and `reason` is a part of the refusal, which
        // names the object that is too many, changed or lacking.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("reason");
        // In a quoted name two quotes stand for one, so the table made from this text really has a
        // single quote after "accounts", as the expected message shows it.
        const QString injection
            = u"accounts\"\" WHERE false; COMMIT; CREATE TABLE injected AS SELECT current_user AS who; --"_s;
        QTest::newRow("a table named to end the statement it is put in")
            << QStringList { u"CREATE TABLE \"%1\" (x TEXT)"_s.arg(injection) }
            << u"holds the table \"accounts\" WHERE false; COMMIT; CREATE TABLE injected AS SELECT current_user AS "
               u"who; --\", which velmora-server never makes"_s;
        // An added column is reported as a change of its table, so the message names entries and
        // not the column.
        QTest::newRow("a column named to end the statement it is put in")
            << QStringList { u"ALTER TABLE entries ADD COLUMN \"x\"\") VALUES (1); DROP TABLE accounts; --\" TEXT"_s }
            << u"holds the table \"entries\" changed from what velmora-server makes"_s;
        QTest::newRow("a table of another program") << QStringList { u"CREATE TABLE notes (body TEXT)"_s }
                                                    << u"holds the table \"notes\", which velmora-server never makes"_s;
        // RAISE(IGNORE) makes SQLite skip the delete without an error, so with this trigger in
        // place a session would outlive its removal.
        QTest::newRow("a session kept by a trigger") << QStringList {
            u"CREATE TRIGGER keep_sessions BEFORE DELETE ON sessions BEGIN SELECT RAISE(IGNORE); END"_s
        } << u"holds the trigger \"keep_sessions\" on \"sessions\", which velmora-server never makes"_s;
        // Such a trigger would change rows while they are being copied in, after they had been
        // read.
        QTest::newRow("every expense approved by a trigger")
            << QStringList { u"CREATE TRIGGER approve_all AFTER INSERT ON entries BEGIN UPDATE entries SET status = "
                             u"'approved', reviewer = 'anika' WHERE id = NEW.id; END"_s }
            << u"holds the trigger \"approve_all\" on \"entries\", which velmora-server never makes"_s;
        // The same harmless-looking statement on tables of different kinds: a trigger the service
        // does not make is refused wherever it sits.
        for (const char *table : { "accounts", "entry_history", "trail", "book_state", "velmora_schema" }) {
            QTest::addRow("a trigger on %s", table)
                << QStringList { u"CREATE TRIGGER planted BEFORE INSERT ON %1 BEGIN SELECT RAISE(IGNORE); END"_s.arg(
                       QLatin1StringView(table)) }
                << u"holds the trigger \"planted\" on \"%1\", which velmora-server never makes"_s.arg(
                       QLatin1StringView(table));
        }
        // The table has to be dropped before a view can take its name. A query on trail would
        // still get an answer, so the kind of the object has to be looked at and not only its
        // name.
        QTest::newRow("the trail a view") << QStringList { u"DROP TABLE trail"_s,
            u"CREATE VIEW trail AS SELECT 1 AS seq, 0 AS at, '' AS actor, '' AS action, NULL AS entry_id, "
            u"NULL AS entry_version, NULL AS subject, NULL AS peer"_s }
                                          << u"holds the view \"trail\", which velmora-server never makes"_s;
        // The comparison goes both ways: what the service makes and the file lacks is refused like
        // something added.
        QTest::newRow("the append-only triggers dropped")
            << QStringList { u"DROP TRIGGER entry_history_no_update"_s }
            << u"lacks the trigger \"entry_history_no_update\" on \"entry_history\", which velmora-server makes"_s;
        QTest::newRow("an index of its own")
            << QStringList { u"CREATE INDEX by_title ON entries (title)"_s }
            << u"holds the index \"by_title\" on \"entries\", which velmora-server never makes"_s;
        // The line feed in the name is written as \x0a in the message, so a name from the file
        // cannot break the message into two lines.
        QTest::newRow("a name that breaks the log line")
            << QStringList { u"CREATE TABLE \"two\nlines\" (x TEXT)"_s } << u"holds the table \"two\\x0alines\""_s;
    }
    void restoreRefusesWhatTheServiceNeverMade()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, reason);
        // The triggers are not set aside here, as the statements themselves add or drop them.
        expectRefused(changedBackup(statements), { reason });
    }

    // Every row a restore writes passes the rules the service writes by, or
    // the restore is refused naming the table, the row and the rule.
    void restoreRefusesRowsTheServiceNeverWrites_data()
    {
        // `where` is the table and the kind of row the message has to name, and `rule` the rule
        // that was broken.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("rule");
        // Picks one entry, the one with the lowest id, so that a single row breaks the rule.
        const QString oneEntry = u" WHERE id = (SELECT min(id) FROM entries)"_s;
        // Ends before the number, since the ids differ from run to run.
        const QString entries = u"table entries, row id "_s;
        // Builds the common case, one UPDATE of one entry, from the part that sets the bad value.
        const auto entryRow = [&](const char *name, const QString &set, const QString &rule) {
            QTest::newRow(name) << QStringList { u"UPDATE entries SET "_s + set + oneEntry } << entries << rule;
        };
        entryRow(
            "a status outside the set", u"status = 'paid'"_s, u"the status is none of pending, approved, rejected"_s);
        entryRow("a kind outside the set", u"kind = 'loan'"_s, u"the kind is neither income nor expense"_s);
        // Has the form of a day, but February has no 30th, so a check of the pattern alone would
        // let it through.
        entryRow("an impossible day", u"day = '2025-02-30'"_s, u"the day is not a real date"_s);
        // Far enough ahead to be a day to come whenever the tests are run.
        entryRow("a day to come", u"day = '2999-01-01'"_s, u"the day is after today in Bangladesh"_s);
        entryRow("a day before the book", u"day = '1999-12-31'"_s, u"the day is before 2000-01-01"_s);
        // An ordinary SQLite column declared as a number still keeps a text or a fraction that
        // does not convert to one, so the type of the value has to be checked row by row.
        entryRow("an amount in letters", u"amount = 'abc'"_s, u"amount is not an integer"_s);
        entryRow("an amount with a fraction", u"amount = 12.5"_s, u"amount is not an integer"_s);
        entryRow("a negative amount", u"amount = -500"_s,
            u"the amount is not a whole number of paisa from 1 to 999999999999"_s);
        // The highest amount is 999999999999 paisa, which is 9999999999.99 taka with ten digits
        // before the point. This value is one paisa more.
        entryRow("an amount past ten digits of taka", u"amount = 1000000000000"_s,
            u"the amount is not a whole number of paisa from 1 to 999999999999"_s);
        // SQLite's printf with %.*c repeats a character as often as the number says, so the long
        // text need not be written out here.
        entryRow("a title of 10 MB", u"title = printf('%.*c', 10000000, 'x')"_s,
            u"the title is longer than 120 characters"_s);
        // One letter past the limit. The letter takes three bytes in UTF-8, so this is 363 bytes,
        // while the message counts characters.
        entryRow("a title of 121 Bengali letters", u"title = printf('%.*c', 121, 'ক')"_s,
            u"the title is longer than 120 characters"_s);
        entryRow("notes past 500 characters", u"notes = printf('%.*c', 501, 'n')"_s,
            u"the notes are longer than 500 characters"_s);
        // The cast makes a text of these bytes without checking them. C3 announces a second byte
        // of a kind that 28 is not, so the text is broken UTF-8.
        entryRow("a title of invalid UTF-8", u"title = CAST(X'C328' AS TEXT)"_s, u"title is not valid UTF-8"_s);
        entryRow(
            "a title of an encoded surrogate", u"title = CAST(X'EDA080' AS TEXT)"_s, u"title is not valid UTF-8"_s);
        entryRow(
            "a control character in a title", u"title = 'a' || char(7)"_s, u"the title holds a control character"_s);
        // The byte is a plain letter, but the value is stored as a blob, and the type is what is
        // refused.
        entryRow("notes as bytes", u"notes = X'41'"_s, u"notes is not a text"_s);
        entryRow("a title with white space at an end", u"title = title || ' '"_s,
            u"the title or the notes have white space at an end"_s);
        entryRow("a request id of 101 characters", u"request_id = printf('%.*c', 101, 'r')"_s,
            u"the request id is empty, longer than 100 characters or holds U+0000"_s);
        // The new amount is a valid one in itself. Only the comparison with the last state in
        // entry_history can find the change.
        entryRow("an entry changed behind its history", u"amount = amount + 100"_s,
            u"the entry is not the last state its history holds"_s);
        entryRow("an author that is no user name", u"author = 'no body'"_s, u"author or updated_by is no user name"_s);
        // Entry and history are changed alike, so they still agree with each other. What remains
        // to be noticed is that the first state of an expense has to be pending.
        QTest::newRow("an expense approved without a review")
            << QStringList { u"UPDATE entries SET status = 'approved', reviewer = 'anika' WHERE status = 'pending'"_s,
                   u"UPDATE entry_history SET status = 'approved', reviewer = 'anika' WHERE status = 'pending'"_s }
            << u"table entry_history, row entry_id "_s << u"a new expense is not pending"_s;
        // The reverse of a changed entry: here the history was altered. The message still names
        // the entry, as the one that no longer matches.
        QTest::newRow("a history rewritten")
            << QStringList { u"UPDATE entry_history SET amount = amount + 1 WHERE entry_id = "
                             u"(SELECT min(id) FROM entries WHERE status = 'pending' AND deleted_at IS NULL)"_s }
            << u"table entries, row id "_s << u"the entry is not the last state its history holds"_s;
        // Entries with a second state lose their first one, so their versions begin at 2.
        QTest::newRow("a state of the history cut out")
            << QStringList { u"DELETE FROM entry_history WHERE version = 1 AND entry_id IN "
                             u"(SELECT entry_id FROM entry_history WHERE version = 2)"_s }
            << u"table entry_history, row entry_id "_s << u"the versions of the entry do not run 1, 2, 3"_s;
        // Removes the latest event that belongs to an entry, and with it the trace of the state it
        // stood for.
        QTest::newRow("the trail silenced")
            << QStringList { u"DELETE FROM trail WHERE seq = (SELECT max(seq) FROM trail WHERE entry_id IS NOT NULL)"_s }
            << u"table entry_history, row entry_id "_s << u"the state has no event in the trail"_s;
        // The entry exists but has no version 99, so the event points at a state that never was.
        QTest::newRow("an approval the history never had")
            << QStringList { u"INSERT INTO trail (at, actor, action, entry_id, entry_version) "
                             u"SELECT 0, 'anika', 'approve', max(entry_id), 99 FROM entry_history"_s }
            << u"table trail, row seq "_s << u"the event is no state of the entry's history"_s;
        // In a sign-in the actor and the subject have to be the same person, which karim and anika
        // are not.
        QTest::newRow("a sign-in in another's name")
            << QStringList { u"INSERT INTO trail (at, actor, action, subject, peer) "
                             u"VALUES (0, 'karim', 'sign-in', 'anika', '10.0.0.7')"_s }
            << u"table trail, row seq "_s << u"the event names someone who cannot have done it"_s;
        QTest::newRow("an account event of no kind")
            << QStringList { u"INSERT INTO trail (at, actor, action, subject) VALUES (0, 'anika', 'erase', 'karim')"_s }
            << u"table trail, row seq "_s << u"the action is no account event"_s;
        const QString accounts = u"table accounts, row id "_s;
        QTest::newRow("a role outside the set")
            << QStringList { u"UPDATE accounts SET role = 'root' WHERE username = 'karim'"_s } << accounts
            << u"the role is neither accountant nor admin"_s;
        QTest::newRow("a password kept in clear")
            << QStringList { u"UPDATE accounts SET password_hash = 'correct horse battery' WHERE username = 'karim'"_s }
            << accounts << u"the password hash is not an argon2id hash"_s;
        QTest::newRow("an administrator switched off")
            << QStringList { u"UPDATE accounts SET active = 0 WHERE username = 'anika'"_s } << accounts
            << u"an administrator is switched off"_s;
        // The key has to be the name in lower case; this one is another name altogether.
        QTest::newRow("a name kept under another's key")
            << QStringList { u"UPDATE accounts SET username_key = 'anika2' WHERE username = 'anika'"_s } << accounts
            << u"username_key is not the user name in lower case"_s;
        // Name and key are changed together, so that the key still fits the name and the rule
        // about the name itself is reached.
        QTest::newRow("a user name that is no user name")
            << QStringList { u"UPDATE accounts SET username = 'a b', username_key = 'a b' WHERE username = 'karim'"_s }
            << accounts << u"the user name is not 1-64 English letters"_s;
        // sqlite_sequence is where SQLite keeps the last id given out for a table. The book has
        // several entries, so 1 is below the highest of them.
        QTest::newRow("an id counter behind the ids")
            << QStringList { u"UPDATE sqlite_sequence SET seq = 1 WHERE name = 'entries'"_s }
            << u"table sqlite_sequence, row entries"_s << u"the id counter is below the table's highest id"_s;
        const QString closes = u"table closes, row id "_s;
        // A close of no entries, whose balance is filled in by each row: 0 fits the zero income
        // and expense, any other number does not.
        const QString aClose = u"INSERT INTO closes (action, day, actor, at, entry_count, income, expense, balance, "
                               u"reason, trail_seq) VALUES ('close', '2026-01-01', 'anika', 5, 0, 0, 0, %1, '', "
                               u"(SELECT max(seq) FROM trail))"_s;
        // The event that belongs to aClose, with the same actor and the same time. It has to be
        // inserted first, as the close takes the highest seq of the trail for its own.
        const QString itsEvent = u"INSERT INTO trail (at, actor, action) VALUES (5, 'anika', 'close')"_s;
        // Without itsEvent the close refers to the last event of the trail, which was about
        // something else.
        QTest::newRow("a close with no event in the trail")
            << QStringList { aClose.arg(0) } << closes << u"the row has no event of its own in the trail"_s;
        QTest::newRow("a close event with no close")
            << QStringList { itsEvent } << u"table trail, row seq "_s << u"the close or re-open has no row in closes"_s;
        // The event is there and fits; a balance of 7 from an income of 0 less an expense of 0 is
        // the only fault.
        QTest::newRow("a seal that does not add up") << QStringList { itsEvent, aClose.arg(7) } << closes
                                                     << u"the seal's balance is not its income less its expense"_s;
        // A proper close comes first, so that there is something to re-open. The re-open has its
        // own event too, which leaves the empty reason as the fault.
        QTest::newRow("a re-open without a reason") << QStringList {
            itsEvent, aClose.arg(0), u"INSERT INTO trail (at, actor, action) VALUES (6, 'anika', 'reopen')"_s,
            u"INSERT INTO closes (action, day, actor, at, reason, trail_seq) VALUES ('reopen', NULL, 'anika', "
            u"6, '', (SELECT max(seq) FROM trail))"_s
        } << closes << u"a close has a reason, or a re-open none of 1 to 500 characters"_s;
        // The entries carry generations above 0, so setting the marker back to 0 puts them ahead
        // of the book.
        QTest::newRow("a change marker behind the entries")
            << QStringList { u"UPDATE book_state SET generation = 0"_s } << entries
            << u"its generation is past the book's change marker"_s;
        // Heads of account and budgets. The file's own foreign keys are not
        // what keeps a restore sound: they are off while it is changed.
        const QString keysOff = u"PRAGMA foreign_keys = OFF"_s;
        // Finds the one entry of changedBackup that was put under a head, and in entry_history its
        // state.
        const QString underHead = u" WHERE head_id IS NOT NULL"_s;
        // Entry and history name the same missing head, so they agree and the missing head is what
        // must be noticed.
        QTest::newRow("an entry under a head the book lacks")
            << QStringList { keysOff, u"UPDATE entries SET head_id = 999999"_s + underHead,
                   u"UPDATE entry_history SET head_id = 999999"_s + underHead }
            << entries << u"the head 999999 is not in the book"_s;
        // The incomes go under the expense head in both tables, so only the kinds are at odds.
        QTest::newRow("an income under an expense head")
            << QStringList { u"UPDATE entries SET head_id = (SELECT id FROM heads WHERE kind = 'expense') "
                             u"WHERE kind = 'income'"_s,
                   u"UPDATE entry_history SET head_id = (SELECT id FROM heads WHERE kind = 'expense') "
                   u"WHERE kind = 'income'"_s }
            << entries << u"the entry's kind does not fit its head's"_s;
        // The head is taken away in entries alone; that the history still names it shows the
        // change.
        QTest::newRow("an entry moved to another head behind its history")
            << QStringList { u"UPDATE entries SET head_id = NULL"_s + underHead } << entries
            << u"the entry is not the last state its history holds"_s;
        const QString heads = u"table heads, row id "_s;
        // One letter past the limit of 60. The key is changed along with the name, so that it is
        // not the key that gets refused.
        QTest::newRow("a head's name of 61 letters")
            << QStringList { u"UPDATE heads SET name = printf('%.*c', 61, 'ক'), name_key = printf('%.*c', 61, 'ক') "
                             u"WHERE kind = 'income'"_s }
            << heads << u"the head's name is longer than 60 characters"_s;
        QTest::newRow("a head's name with a line break")
            << QStringList { u"UPDATE heads SET name = 'a' || char(10) || 'b', name_key = 'a' || char(10) || 'b' "
                             u"WHERE kind = 'income'"_s }
            << heads << u"the head's name holds a control character"_s;
        QTest::newRow("a head's name kept under another's key")
            << QStringList { u"UPDATE heads SET name_key = 'x' WHERE kind = 'income'"_s } << heads
            << u"name_key is not the key of the name"_s;
        QTest::newRow("a head of no kind") << QStringList { u"UPDATE heads SET kind = 'loan' WHERE kind = 'income'"_s }
                                           << heads << u"the head's kind is none of income, expense, both"_s;
        // Has no WHERE, so both heads get the value 2.
        QTest::newRow("a head neither on nor off")
            << QStringList { u"UPDATE heads SET active = 2"_s } << heads << u"active is neither 0 nor 1"_s;
        const QString budgets = u"table budgets, row head_id "_s;
        QTest::newRow("a budget of a head the book lacks")
            << QStringList { keysOff, u"UPDATE budgets SET head_id = 999999"_s } << budgets
            << u"the head is not in the book"_s;
        // One below the lowest amount allowed.
        QTest::newRow("a budget of nothing") << QStringList { u"UPDATE budgets SET amount = 0"_s } << budgets
                                             << u"the amount is not a whole number of paisa from 1 to 999999999999"_s;
        QTest::newRow("a budget of a year before the book")
            << QStringList { u"UPDATE budgets SET fiscal_year = 1990"_s } << budgets
            << u"the fiscal year is out of range"_s;
        const QString trail = u"table trail, row seq "_s;
        // The name and the id come from a real head and the amount is given, so the year is all
        // that is missing.
        QTest::newRow("a budget's event without its year")
            << QStringList { u"INSERT INTO trail (at, actor, action, subject, head_id, amount) "
                             u"SELECT 0, 'anika', 'budget-set', name, id, 100 FROM heads WHERE kind = 'income'"_s }
            << trail << u"the fiscal year or the amount is missing"_s;
        // The actor is an empty text where the name of a person has to be.
        QTest::newRow("a head's event by nobody")
            << QStringList { u"INSERT INTO trail (at, actor, action, subject, head_id) "
                             u"SELECT 0, '', 'head-off', name, id FROM heads WHERE kind = 'income'"_s }
            << trail << u"the event names someone who cannot have done it"_s;
        QTest::newRow("a head's event of no kind")
            << QStringList { u"INSERT INTO trail (at, actor, action, subject, head_id) "
                             u"SELECT 0, 'anika', 'head-erase', name, id FROM heads WHERE kind = 'income'"_s }
            << trail << u"the action is no event of a head"_s;
        // An amount belongs to the event of a budget, which names a head. Here it stands beside an
        // account.
        QTest::newRow("an account event with a budget's amount")
            << QStringList { u"INSERT INTO trail (at, actor, action, subject, amount) "
                             u"VALUES (0, 'anika', 'account-on', 'karim', 100)"_s }
            << trail << u"the event has a fiscal year or an amount but names no head"_s;
        // changedBackup sets no organisation, so the rows below can insert the one row, with id 1,
        // themselves.
        const QString organisation = u"table organisation, row id 1"_s;
        QTest::newRow("an organisation of two lines")
            << QStringList { u"INSERT INTO organisation (id, name, address) VALUES (1, 'ক' || char(10) || 'খ', '')"_s }
            << organisation << u"the organisation's name holds a control character"_s;
        // A name that is only white space counts as empty.
        QTest::newRow("an organisation of no name")
            << QStringList { u"INSERT INTO organisation (id, name, address) VALUES (1, ' ', '')"_s } << organisation
            << u"the organisation's name is empty"_s;
        // The name is fine but for the space after its last letter.
        QTest::newRow("an organisation's name with a space at its end")
            << QStringList { u"INSERT INTO organisation (id, name, address) VALUES (1, 'সংস্থা ', '')"_s }
            << organisation << u"white space at an end"_s;
        QTest::newRow("an address with a tab")
            << QStringList { u"INSERT INTO organisation (id, name, address) VALUES (1, 'সংস্থা', 'ক' || char(9))"_s }
            << organisation << u"the organisation's address holds a control character"_s;
        // One character past the limit of 300.
        QTest::newRow("an address past 300 characters")
            << QStringList { u"INSERT INTO organisation (id, name, address) VALUES (1, 'সংস্থা', "
                             u"printf('%.*c', 301, 'ক'))"_s }
            << organisation << u"the organisation's address is longer than 300 characters"_s;
        QTest::newRow("the organisation's event naming an account")
            << QStringList { u"INSERT INTO trail (at, actor, action, subject) "
                             u"VALUES (0, 'anika', 'organisation-set', 'karim')"_s }
            << trail << u"the organisation's event names an entry, an account, an address or nobody"_s;
    }
    void restoreRefusesRowsTheServiceNeverWrites()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, where);
        QFETCH(QString, rule);
        // Quietly, so that the triggers are as the service made them and the refusal is about the
        // rows. The last text makes sure the operator is told that nothing was taken over.
        expectRefused(changedBackup(statements, true), { where, rule, u"nothing was restored"_s });
    }

    // Every account event the service writes is one a restore takes back:
    // a password reset by an administrator, an account switched off.
    void restoreKeepsTheAccountEvents()
    {
        const std::string anika = f.session("anika");
        QCOMPARE(f.post("password-reset", Json { { "username", "karim" } }, anika).status, 200);
        QCOMPARE(f.post("user-active", Json { { "id", f.accountId("rahim") }, { "active", false } }, anika).status, 200);
        const QString file = newFile(u"accounts.backup"_s);
        const Run backup = velmoraServer({ u"backup"_s, u"--db"_s, f.dbSpec(), u"--to"_s, file });
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.errors));
        const QString target = emptyBook();
        const Run restore = velmoraServer({ u"restore"_s, u"--from"_s, file, u"--db"_s, target });
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.errors));
        Store restored(target);
        QCOMPARE(rowsOf(restored, accountsInOrder), rowsOf(f.store(), accountsInOrder));
        const Table trail = rowsOf(restored, trailInOrder);
        QCOMPARE(trail, rowsOf(f.store(), trailInOrder));
        // Looks for a cell that is exactly this text, in any column of any row.
        const auto hasAction = [&](const QString &action) {
            return std::any_of(trail.begin(), trail.end(), [&](const QStringList &row) { return row.contains(action); });
        };
        // The two trails were found equal above, which they would also be if both lacked these
        // events. These checks rule that out.
        QVERIFY(hasAction(u"password-reset"_s));
        QVERIFY(hasAction(u"account-off"_s));
    }

    // Heads, switched off or not, budgets, entries under heads and the trail
    // of them all come back as they were, and the restored book goes on
    // numbering heads after the last one it had.
    void restoreKeepsHeadsAndBudgets()
    {
        const std::string anika = f.session("anika");
        const std::string karim = f.session("karim");
        const Json salary = f.post("heads", Json { { "name", "বেতন" }, { "kind", "expense" } }, anika).json;
        // Made after the other head, so its id is the higher one that the new head has to come
        // after.
        const Json fees = f.post("heads", Json { { "name", "সদস্য চাঁদা" }, { "kind", "both" } }, anika).json;
        Json body = ServiceFixture::newEntry("income");
        body["head"] = fees["id"];
        QCOMPARE(f.post("entries", body, karim).status, 201);
        // Switched off after an entry was put under it, so the restore has to take an entry whose
        // head is no longer in use.
        QCOMPARE(f.post("head-active", Json { { "id", fees["id"] }, { "active", false } }, anika).status, 200);
        QCOMPARE(
            f.post("budget", Json { { "head", salary["id"] }, { "fiscal_year", 2026 }, { "amount", "90000" } }, anika)
                .status,
            200);
        const QString file = newFile(u"heads.backup"_s);
        const Run backup = velmoraServer({ u"backup"_s, u"--db"_s, f.dbSpec(), u"--to"_s, file });
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.errors));
        const QString target = emptyBook();
        const Run restore = velmoraServer({ u"restore"_s, u"--from"_s, file, u"--db"_s, target });
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.errors));
        Store restored(target);
        // The trail is compared as well, since making a head, switching it off and setting a
        // budget leave events there.
        for (const InOrder &table :
            { InOrder { u"heads"_s, u"id"_s }, InOrder { u"budgets"_s, u"head_id"_s }, entriesInOrder, trailInOrder }) {
            QCOMPARE(rowsOf(restored, table), rowsOf(f.store(), table));
        }
        CashService service(restored, CashService::Settings { ServiceFixture::origin });
        const std::string token = Json::parse(*ServiceFixture::signInDirect(service, "anika").body)["token"];
        const ServiceReply made = service.handle({ "POST", "/velmora/api/heads", ServiceFixture::origin,
            "Bearer " + token, Json { { "name", "যাতায়াত" }, { "kind", "expense" } }.dump(), "127.0.0.1" });
        QCOMPARE(made.status, 201);
        // The new head has to be numbered after the last restored one; a counter that started
        // afresh would give a low id or one in use.
        QVERIFY(Json::parse(*made.body)["id"].get<std::int64_t>() > fees["id"].get<std::int64_t>());
    }

    // The organisation comes back as it was set, its address's lines kept,
    // with its event in the trail.
    void restoreKeepsTheOrganisation()
    {
        const std::string anika = f.session("anika");
        // The address has two lines and ends with a line break, all of which must survive the
        // backup and the restore.
        const Json organisation { { "name", "সবুজ স্বনির্ভর ক্ষুদ্রঋণ সংস্থা" }, { "address", "বাড়ি ১২\nঢাকা-১২০৫\n" } };
        QCOMPARE(f.post("organisation", organisation, anika).status, 200);
        const QString file = newFile(u"organisation.backup"_s);
        const Run backup = velmoraServer({ u"backup"_s, u"--db"_s, f.dbSpec(), u"--to"_s, file });
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.errors));
        const QString target = emptyBook();
        const Run restore = velmoraServer({ u"restore"_s, u"--from"_s, file, u"--db"_s, target });
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.errors));
        Store restored(target);
        const InOrder organisationRow { u"organisation"_s, u"id"_s };
        QCOMPARE(rowsOf(restored, organisationRow), rowsOf(f.store(), organisationRow));
        QCOMPARE(rowsOf(restored, trailInOrder), rowsOf(f.store(), trailInOrder));
        CashService service(restored, CashService::Settings { ServiceFixture::origin });
        const std::string token = Json::parse(*ServiceFixture::signInDirect(service, "karim").body)["token"];
        const ServiceReply got
            = service.handle({ "GET", "/velmora/api/organisation", "", "Bearer " + token, "", "127.0.0.1" });
        QCOMPARE(got.status, 200);
        // Compared as text, so the order of the fields and the line breaks in the address count
        // too.
        QCOMPARE(QString::fromStdString(*got.body), QString::fromStdString(organisation.dump()));
    }

    // The closes come back as they were, and their seals still match the
    // restored book: the closed days stay closed after a restore.
    void restoreKeepsTheClosesAndTheirSeals()
    {
        const std::string anika = f.session("anika");
        const std::string karim = f.session("karim");
        const QDate today = Protocol::bangladeshToday();
        // The day so many days before today in Bangladesh. Today would be 0 and yesterday 1, so a
        // larger number is an earlier day.
        const auto dayOf = [&](int back) { return today.addDays(-back).toString(u"yyyy-MM-dd"_s).toStdString(); };
        // Three incomes on different days, so that the closes and the re-open below fall between
        // or after them. Nothing is approved in this test before the days are closed.
        for (const int back : { 9, 6, 3 }) {
            Json body = ServiceFixture::newEntry("income", "12.34");
            body["day"] = dayOf(back);
            QCOMPARE(f.post("entries", body, karim).status, 201);
        }
        // The close, the re-open and the second close leave three rows in closes and as many
        // events in the trail, which the restore has to bring back together.
        QCOMPARE(f.post("close", Json { { "day", dayOf(2) } }, anika).status, 200);
        // The reason begins with a no-break space and ends with a line break, to see that it is
        // carried over as it was kept.
        QCOMPARE(f.post("reopen", Json { { "day", dayOf(5) }, { "reason", "\u00a0ভুল\n" } }, anika).status, 200);
        QCOMPARE(f.post("close", Json { { "day", dayOf(1) } }, anika).status, 200);
        const QString file = newFile(u"closes.backup"_s);
        const Run backup = velmoraServer({ u"backup"_s, u"--db"_s, f.dbSpec(), u"--to"_s, file });
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.errors));
        const QString target = emptyBook();
        const Run restore = velmoraServer({ u"restore"_s, u"--from"_s, file, u"--db"_s, target });
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.errors));
        Store restored(target);
        QCOMPARE(rowsOf(restored, closesInOrder), rowsOf(f.store(), closesInOrder));
        QCOMPARE(rowsOf(restored, trailInOrder), rowsOf(f.store(), trailInOrder));
        CashService service(restored, CashService::Settings { ServiceFixture::origin });
        // Works the seals out again from the restored entries, so it would notice an entry that
        // changed on the way, even though closes itself came back the same.
        QVERIFY(service.sealsIntact());
        // Still closed: a new entry in the closed days is refused on the restored book.
        const std::string token = Json::parse(*ServiceFixture::signInDirect(service, "karim").body)["token"];
        Json body = ServiceFixture::newEntry("income");
        // Four days back lies before the last close, which was through yesterday.
        body["day"] = dayOf(4);
        const ServiceReply refused = service.handle(
            { "POST", "/velmora/api/entries", ServiceFixture::origin, "Bearer " + token, body.dump(), "127.0.0.1" });
        // 409, as the request is sound in itself but conflicts with the state of the book.
        QCOMPARE(refused.status, 409);
        // And a new close gets an id of its own, after the restored ones.
        const std::string admin = Json::parse(*ServiceFixture::signInDirect(service, "anika").body)["token"];
        const ServiceReply closed = service.handle({ "POST", "/velmora/api/close", ServiceFixture::origin,
            "Bearer " + admin, Json { { "day", dayOf(0) } }.dump(), "127.0.0.1" });
        QCOMPARE(closed.status, 200);
        // The restored closes are all there still and one was added, so the new one took no id
        // that was in use.
        QCOMPARE(rowsOf(restored, closesInOrder).size(), rowsOf(f.store(), closesInOrder).size() + 1);
    }

    // Sessions are never restored, whatever the file holds: a token planted
    // in a backup does not sign in on the restored book.
    void restoredBookHasNoSession()
    {
        // The file gets only the hash of this token, which is how sessions are kept, while the
        // request below presents the token itself.
        const std::string token = "planted-token";
        // The time of last use lies far ahead, so a refusal could not be put down to a session
        // that had grown too old.
        const QString file
            = changedBackup({ u"INSERT INTO sessions (token_hash, account_id, created_at, last_used) "
                              u"SELECT '%1', id, 0, 4102444800 FROM accounts WHERE username = 'anika'"_s.arg(
                                  QString::fromStdString(secrets::tokenHash(token))) });
        // On PostgreSQL this target already has its tables, so the restore is also tried on a
        // schema that is in place.
        const QString target = unusedBook();
        const Run restored = velmoraServer({ u"restore"_s, u"--from"_s, file, u"--db"_s, target });
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.errors));
        Store book(target);
        QCOMPARE(rowsOf(book, u"SELECT count(*) FROM sessions"_s), Table { { u"0"_s } });
        CashService service(book, CashService::Settings { ServiceFixture::origin });
        const ServiceReply users
            = service.handle({ "GET", "/velmora/api/users", "", "Bearer " + token, "", "127.0.0.1" });
        // The account exists on the restored book, so 401 means that the session is not there.
        QCOMPARE(users.status, 401);
    }

    // A backup or restore killed midway leaves its unfinished copy; the next
    // one in that directory removes it, but never the copy of one still running.
    void leftCopiesOfKilledRunsGo()
    {
        // A directory of its own, so that the list of files at the end holds nothing from other
        // tests.
        QDir dir(f.dir().filePath(u"leftovers-%1"_s.arg(++m_books)));
        QVERIFY(dir.mkpath(u"."_s));
        // The form of a working copy is the name of the target, ".partial-" and six characters.
        const QString killed = dir.filePath(u"monday.sqlite.partial-a1B2c3"_s);
        const QString running = dir.filePath(u"tuesday.sqlite.partial-d4E5f6"_s);
        // Ends in ".partial" without the dash and the six characters, so it is somebody else's
        // file and has to stay.
        const QString notOurs = dir.filePath(u"notes.partial"_s);
        // The journal of the killed copy is made as well, since it must go together with the copy.
        for (const QString &path : { killed, killed + u"-journal"_s, running, notOurs }) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("half a book");
        }
        // The running one is locked as a running backup locks its copy.
        const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0);
        // A flock belongs to the open file, so the server, which opens the copy for itself, finds
        // it locked as it would by another run. LOCK_NB makes this call fail at once where it
        // would otherwise wait.
        QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
        const Run backup
            = velmoraServer({ u"backup"_s, u"--db"_s, f.dbSpec(), u"--to"_s, dir.filePath(u"wednesday.sqlite"_s) });
        ::close(held);
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.errors));
        QStringList left = dir.entryList(QDir::Files, QDir::Name);
        // Sorted by name, so the lists can be compared directly: the killed copy and its journal
        // are gone, and the new backup has its final name.
        QCOMPARE(left, (QStringList { u"notes.partial"_s, u"tuesday.sqlite.partial-d4E5f6"_s, u"wednesday.sqlite"_s }));
    }

    void backupRefusesToReplaceAFile()
    {
        const QString file = newFile(u"taken.backup"_s);
        QFile taken(file);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("an older backup");
        taken.close();
        const Run refused = velmoraServer({ u"backup"_s, u"--db"_s, f.dbSpec(), u"--to"_s, file });
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.errors.contains(u"never replaces a file"_s), qPrintable(refused.errors));
        QVERIFY(taken.open(QIODevice::ReadOnly));
        // The message alone would not do; the older backup must still have its content.
        QCOMPARE(taken.readAll(), QByteArray("an older backup"));
    }

    // A book of each earlier schema version, made here from its own migration
    // steps (never edited once released) and filled with rows in the columns
    // every version has, is brought to the current version and keeps them.
    void upgradeKeepsTheBook_data()
    {
        QTest::addColumn<int>("version");
        // Begins at 0, a book whose version table exists but is empty and which has no other table
        // yet.
        for (int version = 0; version < migrations::latest(); ++version) {
            QTest::addRow("from schema %d", version) << version;
        }
    }
    // The old book is built by running the first `version` steps by hand. For version 3, for
    // example, these are steps 0, 1 and 2, and 3 is written as its number. Its rows are read, a
    // second Store migrates the book, and the same rows are read again.
    void upgradeKeepsTheBook()
    {
        QFETCH(int, version);
        const QString spec = emptyBook();
        // A real hash, because Nadia signs in at the end. The other account does not, so its hash
        // can be any text.
        const std::string hash = secrets::hashPassword(ServiceFixture::password);
        // Entry 21 is live and was created and then approved, with both states in its history.
        // Entry 22 is deleted, so it must survive the upgrade without showing in the list. The
        // book's generation, 3, is the highest that an entry carries.
        const std::vector<QString> rows = {
            u"INSERT INTO accounts (id, username, username_key, role, active, must_change, password_hash, "
            u"created_at) VALUES (7, 'Nadia', 'nadia', 'admin', 1, 0, '%1', 1767225600)"_s.arg(
                QString::fromStdString(hash)),
            u"INSERT INTO accounts (id, username, username_key, role, active, must_change, password_hash, "
            u"created_at) VALUES (9, 'tanvir', 'tanvir', 'accountant', 0, 1, 'x', 1767225601)"_s,
            u"INSERT INTO entries (id, version, day, kind, title, notes, amount, status, author, reviewer, "
            u"rejection_reason, request_id, created_at, updated_at, updated_by, deleted_at, deleted_by, generation) "
            u"VALUES (21, 2, '2026-01-05', 'expense', 'চা', 'অফিস', 12550, 'approved', 'tanvir', 'Nadia', '', "
            u"'r-21', 1767225700, 1767225800, 'Nadia', NULL, NULL, 2)"_s,
            u"INSERT INTO entries (id, version, day, kind, title, notes, amount, status, author, reviewer, "
            u"rejection_reason, request_id, created_at, updated_at, updated_by, deleted_at, deleted_by, generation) "
            u"VALUES (22, 2, '2026-01-06', 'income', 'চাঁদা', '', 500000, 'approved', 'Nadia', NULL, '', NULL, "
            u"1767225900, 1767226000, 'Nadia', 1767226000, 'Nadia', 3)"_s,
            u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, reviewer, "
            u"rejection_reason, changed_by, changed_at) VALUES (21, 1, 'create', '2026-01-05', 'expense', 'চা', "
            u"'অফিস', 12550, 'pending', NULL, '', 'tanvir', 1767225700)"_s,
            u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, reviewer, "
            u"rejection_reason, changed_by, changed_at) VALUES (21, 2, 'approve', '2026-01-05', 'expense', 'চা', "
            u"'অফিস', 12550, 'approved', 'Nadia', '', 'Nadia', 1767225800)"_s,
            u"UPDATE book_state SET generation = 3 WHERE id = 1"_s,
        };
        // The columns are named one by one and not with a star, so that columns added by later
        // steps do not make the rows look different.
        const QString accounts = u"SELECT id, username, username_key, role, active, must_change, password_hash, "
                                 u"created_at FROM accounts ORDER BY id"_s;
        const QString entries = u"SELECT id, version, day, kind, title, notes, amount, status, author, reviewer, "
                                u"rejection_reason, request_id, created_at, updated_at, updated_by, deleted_at, "
                                u"deleted_by, generation FROM entries ORDER BY id"_s;
        const QString history = u"SELECT entry_id, version, action, day, kind, title, notes, amount, status, "
                                u"reviewer, rejection_reason, changed_by, changed_at FROM entry_history "
                                u"ORDER BY entry_id, version"_s;
        Table before[3];
        {
            Store old(spec);
            old.write([&](QSqlDatabase &db) {
                sql(db, u"CREATE TABLE velmora_schema (version INTEGER NOT NULL)"_s);
                for (int step = 0; step < version; ++step) {
                    // The steps differ between the databases; the second argument asks for those
                    // of SQLite.
                    for (const QString &statement : migrations::step(step, old.kind() == Store::Kind::Sqlite)) {
                        sql(db, statement);
                    }
                }
                // A book of version 0 has no tables to fill and no version row, which is how
                // migrate() has to find it.
                if (version > 0) {
                    sql(db, u"INSERT INTO velmora_schema (version) VALUES (?)"_s, { version });
                    // Taken as a copy, as the statement is changed below for PostgreSQL.
                    for (QString statement : rows) {
                        // PostgreSQL makes its ids itself unless told to take these.
                        if (old.kind() == Store::Kind::Postgres && !statement.contains(u"entry_history"_s)) {
                            statement.replace(u") VALUES ("_s, u") OVERRIDING SYSTEM VALUE VALUES ("_s);
                        }
                        sql(db, statement);
                    }
                    if (old.kind() == Store::Kind::Postgres) {
                        // Ids given by hand do not move the sequence on, so it is set past them.
                        // Otherwise ids it gives out later could meet 7, 9, 21 or 22.
                        sql(db, u"SELECT setval(pg_get_serial_sequence('accounts', 'id'), 100)"_s);
                        sql(db, u"SELECT setval(pg_get_serial_sequence('entries', 'id'), 100)"_s);
                    }
                }
            });
            if (version > 0) {
                before[0] = rowsOf(old, accounts);
                before[1] = rowsOf(old, entries);
                before[2] = rowsOf(old, history);
                // Makes sure that there is something to compare, as two empty tables would be
                // equal too.
                QCOMPARE(before[1].size(), std::size_t(2));
            }
        }
        // Opened after the first Store has gone out of scope, so the upgrade starts from what was
        // written to the book.
        Store upgraded(spec);
        upgraded.migrate();
        // One row with the current number: a version row left over from before would show up here
        // as a second one.
        QCOMPARE(rowsOf(upgraded, u"SELECT version FROM velmora_schema"_s),
            Table { { QString::number(migrations::latest()) } });
        // An empty book had no rows to keep, so reaching the current version is all there is to
        // check.
        if (version == 0) {
            return;
        }
        QCOMPARE(rowsOf(upgraded, accounts), before[0]);
        QCOMPARE(rowsOf(upgraded, entries), before[1]);
        QCOMPARE(rowsOf(upgraded, history), before[2]);
        // Every entry and state is under no head; there are no heads or budgets yet.
        QCOMPARE(rowsOf(upgraded, u"SELECT count(*) FROM entries WHERE head_id IS NOT NULL"_s), Table { { u"0"_s } });
        QCOMPARE(
            rowsOf(upgraded, u"SELECT count(*) FROM entry_history WHERE head_id IS NOT NULL"_s), Table { { u"0"_s } });
        QCOMPARE(rowsOf(upgraded, u"SELECT (SELECT count(*) FROM heads) + (SELECT count(*) FROM budgets)"_s),
            Table { { u"0"_s } });
        // The service works on it: the old administrator signs in and sees the live entry.
        CashService service(upgraded, CashService::Settings { ServiceFixture::origin });
        // The account was stored as 'Nadia'; the name is found through its key in lower case.
        const ServiceReply signedIn = ServiceFixture::signInDirect(service, "nadia");
        QCOMPARE(signedIn.status, 200);
        const std::string token = Json::parse(*signedIn.body)["token"];
        const ServiceReply list
            = service.handle({ "GET", "/velmora/api/entries", "", "Bearer " + token, "", "127.0.0.1" });
        QCOMPARE(list.status, 200);
        // An entry under no head reads as it did before heads were kept.
        QVERIFY(list.list);
        // The list comes as pages of text whose entries each follow a comma. Joined behind the
        // bracket they read "[,{...}", and with the character at position 1 taken out and the last
        // bracket added, "[{...}]".
        std::string text = "[";
        for (const auto &page : list.list->pages) {
            text += *page;
        }
        text.erase(1, 1); // the first page's leading comma
        const Json listed = Json::parse(text + "]");
        // Only entry 21, since 22 is deleted.
        QCOMPARE(listed.size(), std::size_t(1));
        // The field is left out altogether for an entry under no head, and not sent as null.
        QVERIFY(!listed[0].contains("head"));
        // The old entry can be put under a new head.
        const ServiceReply head = service.handle({ "POST", "/velmora/api/heads", ServiceFixture::origin,
            "Bearer " + token, Json { { "name", "চা-নাস্তা" }, { "kind", "expense" } }.dump(), "127.0.0.1" });
        QCOMPARE(head.status, 201);
        // Based on version 2, the one the old book held. "125.50" is the same amount as the 12550
        // paisa stored, so the head is the only thing that changes.
        Json edit { { "id", 21 }, { "version", 2 }, { "day", "2026-01-05" }, { "kind", "expense" }, { "title", "চা" },
            { "notes", "অফিস" }, { "amount", "125.50" }, { "head", Json::parse(*head.body)["id"] } };
        const ServiceReply edited = service.handle(
            { "POST", "/velmora/api/edit", ServiceFixture::origin, "Bearer " + token, edit.dump(), "127.0.0.1" });
        QCOMPARE(edited.status, 200);
        QVERIFY(Json::parse(*edited.body)["head"] == Json::parse(*head.body)["id"]);
        // Reviewed again after the edit, so that its day can be closed.
        const ServiceReply approved = service.handle({ "POST", "/velmora/api/approve", ServiceFixture::origin,
            "Bearer " + token, Json { { "id", 21 }, { "version", Json::parse(*edited.body)["version"] } }.dump(),
            "127.0.0.1" });
        QCOMPARE(approved.status, 200);
        // Nothing of an upgraded book is closed, and it can be closed.
        const ServiceReply closes
            = service.handle({ "GET", "/velmora/api/closes", "", "Bearer " + token, "", "127.0.0.1" });
        QCOMPARE(QString::fromStdString(*closes.body), u"{\"closed_through\":null,\"items\":[]}"_s);
        // Closes the days up to 2026-01-06, which takes in the days of both old entries.
        const ServiceReply closed = service.handle({ "POST", "/velmora/api/close", ServiceFixture::origin,
            "Bearer " + token, R"({"day":"2026-01-06"})", "127.0.0.1" });
        QCOMPARE(closed.status, 200);
        const Json seal = Json::parse(*closed.body);
        // The four numbers are written one after the other: count 1, income 0, expense 12550 and
        // balance -12550. The deleted income of 500000 has no part in them.
        QCOMPARE(QString::fromStdString(
                     seal["count"].dump() + seal["income"].dump() + seal["expense"].dump() + seal["balance"].dump()),
            u"1012550-12550"_s);
        QVERIFY(service.sealsIntact());
    }

    // A backup of every earlier schema version (a file made from that
    // version's own steps) restores into the current schema with its rows;
    // a book kept before the trail gets its history as the trail's events.
    void restoreBringsAnOlderBackupForward_data()
    {
        QTest::addColumn<int>("version");
        // Begins at 1, as a book of version 0 has no accounts or entries that could be in a
        // backup.
        for (int version = 1; version < migrations::latest(); ++version) {
            QTest::addRow("from schema %d", version) << version;
        }
    }
    // The file is written by hand in the form an older server would have left. Its rows have to
    // satisfy the rules a restore checks: history, entry and generation all fit each other.
    void restoreBringsAnOlderBackupForward()
    {
        QFETCH(int, version);
        const QString file = newFile(u"old.backup"_s);
        {
            Store old(u"sqlite:"_s + file);
            old.write([&](QSqlDatabase &db) {
                sql(db, u"CREATE TABLE velmora_schema (version INTEGER NOT NULL)"_s);
                for (int step = 0; step < version; ++step) {
                    // The SQLite form of the steps in any case, because a backup is a SQLite file
                    // even when the target is PostgreSQL.
                    for (const QString &statement : migrations::step(step, true)) {
                        sql(db, statement);
                    }
                }
                sql(db, u"INSERT INTO velmora_schema (version) VALUES (?)"_s, { version });
                sql(db,
                    u"INSERT INTO accounts (id, username, username_key, role, active, must_change, password_hash, "
                    u"created_at) VALUES (7, 'Nadia', 'nadia', 'admin', 1, 0, ?, 1767225600)"_s,
                    { QString::fromStdString(secrets::hashPassword(ServiceFixture::password)) });
                // The entry stands at version 2 and approved, so the history below needs a
                // creation and an approval with the same values.
                sql(db,
                    u"INSERT INTO entries (id, version, day, kind, title, notes, amount, status, author, reviewer, "
                    u"rejection_reason, request_id, created_at, updated_at, updated_by, generation) VALUES (21, 2, "
                    u"'2026-01-05', 'expense', 'চা', 'অফিস', 12550, 'approved', 'Nadia', 'Nadia', '', 'r-21', "
                    u"1767225700, 1767225800, 'Nadia', 2)"_s);
                sql(db,
                    u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, reviewer, "
                    u"rejection_reason, changed_by, changed_at) VALUES (21, 1, 'create', '2026-01-05', 'expense', 'চা', 'অফিস', "
                    u"12550, 'pending', NULL, '', 'Nadia', 1767225700)"_s);
                sql(db,
                    u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, reviewer, "
                    u"rejection_reason, changed_by, changed_at) VALUES (21, 2, 'approve', '2026-01-05', 'expense', 'চা', 'অফিস', "
                    u"12550, 'approved', 'Nadia', '', 'Nadia', 1767225800)"_s);
                // Equal to the generation of the entry; a lower marker would have the restore
                // refused.
                sql(db, u"UPDATE book_state SET generation = 2 WHERE id = 1"_s);
            });
            QSqlDatabase db = old.connection();
            // Puts everything into the one file, so that no write-ahead log is left beside it, as
            // befits a backup that is carried about alone.
            sql(db, u"PRAGMA journal_mode=DELETE"_s);
        }
        const QString target = unusedBook();
        const Run restored = velmoraServer({ u"restore"_s, u"--from"_s, file, u"--db"_s, target });
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.errors));
        Store book(target);
        QCOMPARE(
            rowsOf(book, u"SELECT version FROM velmora_schema"_s), Table { { QString::number(migrations::latest()) } });
        // The version stays 2: being brought into a newer schema is no change of the entry.
        QCOMPARE(rowsOf(book, u"SELECT id, version, status, reviewer FROM entries"_s),
            (Table { { u"21"_s, u"2"_s, u"approved"_s, u"Nadia"_s } }));
        QCOMPARE(rowsOf(book, u"SELECT count(*) FROM entry_history WHERE head_id IS NULL"_s), Table { { u"2"_s } });
        QCOMPARE(rowsOf(book, u"SELECT count(*) FROM entries WHERE head_id IS NULL"_s), Table { { u"1"_s } });
        // The file of a version before the trail has no events, so they are made from the history:
        // each state gives one, with its action, who made it, and the time of the change, not the
        // time of the restore.
        QCOMPARE(rowsOf(book, u"SELECT actor, action, entry_id, entry_version, at FROM trail ORDER BY seq"_s),
            (Table { { u"Nadia"_s, u"create"_s, u"21"_s, u"1"_s, u"1767225700"_s },
                { u"Nadia"_s, u"approve"_s, u"21"_s, u"2"_s, u"1767225800"_s } }));
        // New rows follow the restored ones.
        CashService service(book, CashService::Settings { ServiceFixture::origin });
        const ServiceReply signedIn = ServiceFixture::signInDirect(service, "nadia");
        QCOMPARE(signedIn.status, 200);
        // The two events from the history have the numbers 1 and 2. The sign-in just made has to
        // come after them, which shows that the numbering goes on.
        QCOMPARE(
            rowsOf(book, u"SELECT count(*) FROM trail WHERE seq > 2 AND action = 'sign-in'"_s), Table { { u"1"_s } });
    }

    void newerSchemaIsRefused()
    {
        const QString spec = emptyBook();
        {
            Store book(spec);
            book.migrate();
            book.write([](QSqlDatabase &db) {
                // Only the number is raised, so the book is one this program could otherwise read,
                // and the number has to be what stops it.
                sql(db, u"UPDATE velmora_schema SET version = ?"_s, { migrations::latest() + 1 });
            });
        }
        Store newer(spec);
        try {
            newer.migrate();
            // Reached only when migrate() did not throw; it ends the test as failed.
            QFAIL("a book of a newer schema was opened");
        } catch (const StoreError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(u"newer velmora-server"_s), e.what());
        }
        // The refusal must leave the number alone; set back to the current one, the book would
        // pass for an older one at the next start.
        QCOMPARE(rowsOf(newer, u"SELECT version FROM velmora_schema"_s),
            Table { { QString::number(migrations::latest() + 1) } });
    }
};

QTEST_GUILESS_MAIN(ServerOpsTest)
#include "tst_serverops.moc"
