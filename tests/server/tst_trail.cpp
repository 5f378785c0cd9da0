// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The book's trail over real HTTPS, on SQLite or PostgreSQL: the history of an
// entry, the activity, account events, and the append-only rule in the database.
#include "ServiceFixture.h"

#include "ServiceErrors.h"
#include "store/Migrations.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <set>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Decodes as UTF-8, so the Bengali titles and reasons compare as text and stay readable in the
// output of a failed QCOMPARE.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Compares the serialised form, so type counts as well as value: the number 12550 and the string
// "12550" differ, because the string keeps its quotes. A mismatch prints both sides as JSON.
#define JCOMPARE(actual, expected) QCOMPARE(q(Json(actual).dump()), q(Json(expected).dump()))

// The members of one history state. Order matters too, because the test compares this list element
// by element with what keys() returns.
const std::vector<std::string> stateKeys = { "version", "action", "by", "at", "day", "kind", "title", "notes", "amount",
    "status", "reviewer", "rejection_reason" };
// The members of one activity item. Entry events and account events share this shape; what does
// not apply to an event is null, not left out.
const std::vector<std::string> itemKeys
    = { "action", "by", "at", "id", "version", "day", "title", "username", "peer", "amount" };

// Member names in the order the object iterates them, so comparing the result with a fixed list
// catches a missing, extra or moved member.
std::vector<std::string> keys(const Json &object)
{
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        out.push_back(it.key());
    }
    return out;
}

// A state or an item in one line: "version action by status reviewer reason amount title".
QString summary(const Json &s)
{
    // Null becomes "-", a string loses its JSON quotes, and a number is dumped as it is. A null
    // reviewer therefore reads "-", while an empty rejection reason reads "[]" and a null one
    // would read "[-]".
    const auto text
        = [](const Json &v) { return v.is_null() ? u"-"_s : q(v.is_string() ? v.get<std::string>() : v.dump()); };
    // The texts go in through one arg() call, which fills the places in a single pass, so a title
    // that held "%1" would not be filled in again.
    return u"%1 %2 %3 %4 %5 [%6] %7 %8"_s.arg(text(s["version"]), text(s["action"]), text(s["by"]), text(s["status"]),
        text(s["reviewer"]), text(s["rejection_reason"]), text(s["amount"]), text(s["title"]));
}

// Standard error, where the service writes its log, sent to a file while
// it lives, and the file's text.
class StandardErrorCapture
{
public:
    // If the file cannot be opened or the descriptor cannot be moved, m_saved stays or returns to
    // -1 and started() tells the test so.
    StandardErrorCapture()
    {
        if (!m_file.open()) {
            return;
        }
        // Text still buffered from before the capture goes to the real standard error, not into
        // the file.
        std::fflush(stderr);
        // This copy is the only way back to the original standard error once dup2 has put the file
        // in its place.
        m_saved = ::dup(STDERR_FILENO);
        if (m_saved >= 0 && ::dup2(m_file.handle(), STDERR_FILENO) < 0) {
            ::close(m_saved);
            // Nothing was redirected, so stop() must find nothing to restore.
            m_saved = -1;
        }
    }
    // Restores standard error even when a failed QVERIFY returns from the test early.
    ~StandardErrorCapture() { stop(); }
    [[nodiscard]] bool started() const { return m_saved >= 0; }
    /// What was written so far.
    [[nodiscard]] QString text()
    {
        // C stdio may still hold the latest text; without the flush the file could lag behind what
        // was written.
        std::fflush(stderr);
        // Opened a second time by name: the redirected descriptor shares its file position with
        // m_file, so reading through m_file would move the place where the next log text lands.
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    /// Gives standard error back; returns what was written.
    QString stop()
    {
        // Read before the descriptor is given back, since text() flushes and that flush must still
        // reach the file.
        const QString written = text();
        // A second call, such as the destructor's after an explicit stop(), skips the restore and
        // just reads the file again.
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
        return written;
    }

private:
    // Removed from disk when the capture is destroyed, which happens after the destructor body has
    // put standard error back.
    QTemporaryFile m_file;
    // Copy of the original standard error while capturing, -1 otherwise.
    int m_saved = -1;
};

} // namespace

// One service, started in initTestCase, serves the whole run, and init() resets the fixture before
// each test and each data row. Qt Test calls the _data functions after initTestCase, which is why
// some of them can ask the running store which database it is on and choose their rows by that.
class TrailTest : public QObject
{
    Q_OBJECT

private:
    ServiceFixture f;

    // Returns the reply unchecked, because some callers expect a 404 here.
    HttpReply history(std::int64_t id, const std::string &token)
    {
        return f.get("history?id=" + std::to_string(id), token);
    }

    // Every item of the activity for `query`, page by page of `limit`, until
    // `stop` says an item is older than what the test looks at.
    std::vector<Json> walk(const std::string &query, int limit, const std::function<bool(const Json &)> &stop,
        const std::function<void()> &betweenPages = {})
    {
        // Items gather newest first, as the activity sends them. Callers that want the order of
        // events read the result backwards.
        std::vector<Json> out;
        // The cursor of the next page, empty for the first one. It is passed back just as "next"
        // gave it.
        std::string before;
        const std::string admin = f.session("anika");
        // The bound ends the walk even if the service kept handing out cursors without reaching
        // the end.
        for (int page = 0; page < 1000; ++page) {
            // `query` is appended after the limit, so a filter has to begin with "&": limit 3 and
            // "&user=karim" give "activity?limit=3&user=karim".
            std::string path = "activity?limit=" + std::to_string(limit) + query;
            if (!before.empty()) {
                path += "&before=" + before;
            }
            const HttpReply reply = f.get(path, admin);
            // A bad page gives an empty result, not a partial one, so the caller's comparison with
            // its expected items fails; the warning shows the reply itself.
            if (reply.status != 200 || !reply.json["items"].is_array()) {
                qWarning() << reply.status << q(reply.raw);
                return {};
            }
            if (int(reply.json["items"].size()) > limit) {
                qWarning() << "page over its limit";
                return {};
            }
            for (const Json &item : reply.json["items"]) {
                // The item that stops the walk is not part of the result.
                if (stop(item)) {
                    return out;
                }
                out.push_back(item);
            }
            // A null cursor marks the last page.
            if (reply.json["next"].is_null()) {
                return out;
            }
            before = reply.json["next"].get<std::string>();
            // Runs only between two pages, after the cursor was taken and before it is used, so
            // whatever it writes falls exactly where paging could slip.
            if (betweenPages) {
                betweenPages();
            }
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty text means the service started. A failure here keeps Qt Test from running the
        // test functions at all.
        const QString failure = f.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { f.stop(); }
    // Qt Test calls this for each data row too, not only once per test function.
    void init() { f.reset(); }

    // --- the history of an entry ---

    void historyKeepsEveryState_data()
    {
        QTest::addColumn<QStringList>("steps"); // "user action" after karim's create
        // One line in the form of summary() for each state, so there is always one more than there
        // are steps: the create comes first.
        QTest::addColumn<QStringList>("states");
        const QString title = u"অফিসের কাগজ কেনা"_s;
        // Amounts are kept in paisa: the edit sends "200" and the history shows 20000. Approval
        // changes the status and the reviewer but repeats the content of the edit.
        QTest::newRow("create, edit, approve") << QStringList { u"karim edit"_s, u"anika approve"_s }
                                               << QStringList { u"1 create karim pending - [] 12550 "_s + title,
                                                      u"2 edit karim pending - [] 20000 কাগজ ও কালি"_s,
                                                      u"3 approve anika approved anika [] 20000 কাগজ ও কালি"_s };
        // Editing a rejected entry puts it back to pending and clears both reviewer and reason,
        // while state 2 still holds them. The spaces inside the brackets belong to the reason as
        // it was sent: it is kept untrimmed.
        QTest::newRow("create, reject, edit, approve")
            << QStringList { u"anika reject"_s, u"karim edit"_s, u"anika approve"_s }
            << QStringList { u"1 create karim pending - [] 12550 "_s + title,
                   u"2 reject anika rejected anika [ রসিদ নেই ] 12550 "_s + title,
                   u"3 edit karim pending - [] 20000 কাগজ ও কালি"_s,
                   u"4 approve anika approved anika [] 20000 কাগজ ও কালি"_s };
        // A deletion adds a state of its own. It repeats the content and status of the last one,
        // so the history still shows what was deleted.
        QTest::newRow("create, delete") << QStringList { u"karim delete"_s }
                                        << QStringList { u"1 create karim pending - [] 12550 "_s + title,
                                               u"2 delete karim pending - [] 12550 "_s + title };
        // The state names who made the edit, anika, not the entry's author. An administrator's
        // edit does not approve the entry: it stays pending with no reviewer.
        QTest::newRow("administrator edits an accountant's entry")
            << QStringList { u"anika edit"_s }
            << QStringList { u"1 create karim pending - [] 12550 "_s + title,
                   u"2 edit anika pending - [] 20000 কাগজ ও কালি"_s };
    }
    void historyKeepsEveryState()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, states);
        Json entry = f.createEntry(f.session("karim"));
        QVERIFY(entry.is_object());
        const std::int64_t id = entry["id"].get<std::int64_t>();
        // Each change has to name the version it is based on, so this follows the entry: 1 after
        // the create, then one more for each accepted step.
        std::int64_t version = entry["version"].get<std::int64_t>();
        for (const QString &step : steps) {
            const std::string user = step.section(u' ', 0, 0).toStdString();
            const QString action = step.section(u' ', 1, 1);
            // Enough for approve and delete; reject adds a reason, and edit replaces the body
            // altogether.
            Json body { { "id", id }, { "version", version } };
            if (action == u"edit") {
                // An edit sends the whole entry, so it starts from a fresh body and id and version
                // are put in again below. request_id goes out because the edit body is sent
                // without it.
                body = ServiceFixture::newEntry("expense", "200");
                body.erase("request_id");
                body["title"] = "কাগজ ও কালি";
                body["id"] = id;
                body["version"] = version;
            } else if (action == u"reject") {
                // The spaces around the reason are deliberate: the expected state holds them too.
                body["reason"] = " রসিদ নেই ";
            }
            const HttpReply reply = f.post(action.toStdString(), body, f.session(user));
            QVERIFY2(reply.status == 200, reply.raw.c_str());
            ++version;
        }

        // Read as the administrator, because an accountant gets a 404 for the history of a deleted
        // entry and one of the rows ends in a deletion.
        const HttpReply reply = history(id, f.session("anika"));
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.json.is_array());
        QStringList got;
        std::string lastAt;
        // UTC to the whole second with a fixed width for each part, for example
        // 2024-01-02T03:04:05Z. That fixed form lets the plain string comparison below stand for a
        // comparison of times.
        const QRegularExpression instant(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"_s);
        for (const Json &state : reply.json) {
            QVERIFY(keys(state) == stateKeys);
            got << summary(state);
            const std::string at = state["at"].get<std::string>();
            QVERIFY2(instant.match(q(at)).hasMatch(), at.c_str());
            // Equal times are allowed, since several steps can fall within one second.
            QVERIFY(at >= lastAt); // oldest first
            lastAt = at;
            // No step changes the day or the kind, so each state has to show those of the new
            // entry.
            JCOMPARE(state["day"], ServiceFixture::newEntry()["day"]);
            JCOMPARE(state["kind"], "expense");
        }
        // Compared as whole lists, so a missing, extra or misplaced state shows up along with its
        // neighbours.
        QCOMPARE(got, states);
    }

    void historyIsReadByWhoeverMaySeeTheEntry_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("status");
        QTest::newRow("accountant, own entry") << u"karim"_s << false << 200;
        QTest::newRow("accountant, another's entry") << u"rahim"_s << false << 200;
        QTest::newRow("administrator") << u"anika"_s << false << 200;
        // Once deleted, an entry is gone even for the accountant who wrote it; the administrator
        // can still read its history.
        QTest::newRow("accountant, deleted entry") << u"karim"_s << true << 404;
        QTest::newRow("administrator, deleted entry") << u"anika"_s << true << 200;
    }
    void historyIsReadByWhoeverMaySeeTheEntry()
    {
        QFETCH(QString, reader);
        QFETCH(bool, deleted);
        QFETCH(int, status);
        const std::string karim = f.session("karim");
        const Json entry = f.createEntry(karim);
        if (deleted) {
            // Deleted by its author with the version from the create reply, which is still the
            // current one.
            QCOMPARE(
                f.post("delete", Json { { "id", entry["id"] }, { "version", entry["version"] } }, karim).status, 200);
        }
        const HttpReply reply = history(entry["id"].get<std::int64_t>(), f.session(reader.toStdString()));
        QCOMPARE(reply.status, status);
        // The same text as for an id that never existed, so the reply does not tell the accountant
        // that a deleted entry was there.
        if (status == 404) {
            QCOMPARE(q(reply.json["error"].get<std::string>()), QString::fromUtf8(texts::entryNotFound));
        } else {
            // The create alone gives one state; the deletion adds the second.
            QCOMPARE(reply.json.size(), deleted ? 2u : 1u);
        }
    }

    void badHistoryQueriesAreRefused_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // An id that cannot be read as one positive number gets the same 400 and text, whatever is
        // wrong with it. Only a well-formed id gets as far as the 404.
        const QString missing = QString::fromUtf8(texts::missingMember);
        QTest::newRow("no id") << u"history"_s << 400 << missing;
        QTest::newRow("empty id") << u"history?id="_s << 400 << missing;
        QTest::newRow("zero") << u"history?id=0"_s << 400 << missing;
        QTest::newRow("negative") << u"history?id=-3"_s << 400 << missing;
        QTest::newRow("letters") << u"history?id=abc"_s << 400 << missing;
        // Twenty digits, above the signed 64-bit limit of 9223372036854775807: it must be refused,
        // not wrapped or cut to some other id.
        QTest::newRow("over 64 bits") << u"history?id=99999999999999999999"_s << 400 << missing;
        // A repeated id is refused; the service does not pick one of the two.
        QTest::newRow("twice") << u"history?id=1&id=2"_s << 400 << missing;
        QTest::newRow("broken escape") << u"history?id=%2"_s << 400 << missing;
        // Too large for 32 bits but well within 64, so it is a valid id and reaches the lookup,
        // which finds nothing.
        QTest::newRow("never existed") << u"history?id=9000000000"_s << 404 << QString::fromUtf8(texts::entryNotFound);
    }
    void badHistoryQueriesAreRefused()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QString, text);
        // Asked by the administrator, who may read deleted entries too, so the 404 can only mean
        // that there is no such entry.
        const HttpReply reply = f.get(query.toStdString(), f.session("anika"));
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.error()), text);
    }

    // --- the activity ---

    void activityPagesNeitherSkipNorRepeatAcrossWrites()
    {
        const std::string karim = f.session("karim");
        std::vector<Json> made;
        for (int i = 0; i < 10; ++i) {
            made.push_back(f.createEntry(karim));
        }
        // The oldest of the ten. The walk stops at ids below it, which keeps entries from before
        // this test out of the result.
        const std::int64_t first = made.front()["id"].get<std::int64_t>();
        // Between pages new entries are made and old ones edited: they are
        // newer than every page still to come, so they never show in it.
        int written = 0;
        // Each call adds a new create at the front of the activity and edits one of the ten. Every
        // call takes the next entry, so the version from its create reply is still current. If the
        // QCOMPARE fails it leaves only this lambda, but Qt Test still counts the test as failed.
        const auto write = [&] {
            f.createEntry(karim);
            Json body = ServiceFixture::newEntry();
            body.erase("request_id");
            body["id"] = made[written]["id"];
            body["version"] = made[written]["version"];
            QCOMPARE(f.post("edit", body, karim).status, 200);
            ++written;
        };
        // Ten creates in pages of 3 come as 3, 3, 3 and 1, so `write` runs at least three times.
        // Pages counted by offset would shift by one with each new create and repeat an item;
        // pages that go on from a cursor do not. The edits are left out by action=create.
        const std::vector<Json> seen = walk(
            "&user=karim&action=create", 3,
            [first](const Json &item) { return item["id"].get<std::int64_t>() < first; }, write);
        // Without writes between the pages the comparison below would prove nothing about paging.
        QVERIFY(written >= 3);
        std::vector<std::int64_t> ids;
        for (const Json &item : seen) {
            ids.push_back(item["id"].get<std::int64_t>());
        }
        // The ten ids from last made to first, the order the activity is expected in.
        std::vector<std::int64_t> expected;
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            expected.push_back((*it)["id"].get<std::int64_t>());
        }
        QCOMPARE(ids, expected); // newest first, each exactly once
    }

    void activityNamesTheEntryAsItWas()
    {
        const std::string karim = f.session("karim");
        const Json entry = f.createEntry(karim);
        // Title, day and amount all differ from the entry as created, so an item that showed the
        // current entry in place of the recorded version would be noticed.
        Json body = ServiceFixture::newEntry("expense", "300");
        body.erase("request_id");
        body["title"] = "নতুন নাম";
        body["day"] = "2024-03-05";
        body["id"] = entry["id"];
        body["version"] = entry["version"];
        QCOMPARE(f.post("edit", body, karim).status, 200);
        // karim's two latest events are the edit and the create, and the activity sends the newest
        // first: items[0] is the edit and items[1] the create.
        const HttpReply reply = f.get("activity?user=karim&limit=2", f.session("anika"));
        QCOMPARE(reply.status, 200);
        // The extra parentheses keep the preprocessor from taking the comma inside the braces as
        // one between macro arguments.
        QCOMPARE(keys(reply.json), (std::vector<std::string> { "items", "next" }));
        const Json &items = reply.json["items"];
        QCOMPARE(items.size(), 2u);
        for (const Json &item : items) {
            QVERIFY(keys(item) == itemKeys);
        }
        JCOMPARE(items[0]["action"], "edit");
        JCOMPARE(items[0]["title"], "নতুন নাম");
        JCOMPARE(items[0]["day"], "2024-03-05");
        // The amount as it was then too, in paisa, so a deleted entry can be audited.
        JCOMPARE(items[0]["amount"], 30000);
        // The create still shows the first amount, 12550, after the edit raised the entry to
        // 30000.
        JCOMPARE(items[1]["amount"], 12550);
        JCOMPARE(items[0]["version"], 2);
        JCOMPARE(items[1]["action"], "create");
        JCOMPARE(items[1]["title"], "অফিসের কাগজ কেনা");
        JCOMPARE(items[1]["id"], entry["id"]);
        JCOMPARE(items[1]["by"], "karim");
        // Null on events about an entry; account events use this member for the account concerned.
        JCOMPARE(items[1]["username"], nullptr);
    }

    void activityQueriesAreChecked_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown action") << u"activity?action=drop"_s << 400 << QString::fromUtf8(texts::unknownAction);
        QTest::newRow("limit zero") << u"activity?limit=0"_s << 400 << QString::fromUtf8(texts::missingMember);
        QTest::newRow("cursor not a number")
            << u"activity?before=abc"_s << 400 << QString::fromUtf8(texts::missingMember);
        // %0A decodes to a line feed. The text is valid UTF-8, so it is the control character that
        // is refused.
        QTest::newRow("user with a control character")
            << u"activity?user=a%0Ab"_s << 400 << QString::fromUtf8(texts::missingMember);
        // The byte FF occurs nowhere in UTF-8, so the name cannot be decoded.
        QTest::newRow("user not UTF-8") << u"activity?user=%FF"_s << 400 << QString::fromUtf8(texts::missingMember);
        // Too large a limit is cut down to the largest page, while a limit of zero is an error.
        QTest::newRow("over the largest page is the largest page")
            << u"activity?limit=100000"_s << 200 << u"<no error>"_s;
        // A filter that matches nobody is a valid question with an empty answer, not a 404.
        QTest::newRow("unknown user has no activity") << u"activity?user=nobody"_s << 200 << u"<no error>"_s;
    }
    void activityQueriesAreChecked()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QString, text);
        const HttpReply reply = f.get(query.toStdString(), f.session("anika"));
        QCOMPARE(reply.status, status);
        // The successful rows expect "<no error>", which is what error() gives for a reply without
        // an error text.
        QCOMPARE(q(reply.error()), text);
        if (status == 200) {
            // An upper bound only, since the activity may hold fewer items than a full page.
            QVERIFY(reply.json["items"].size() <= 200);
        }
    }

    // --- account events ---

    void accountEventsAreKeptWithoutSecrets()
    {
        const std::string admin = f.session("anika");
        const std::string secret = "a temporary password";
        QCOMPARE(
            f.post("users", Json { { "username", "salma" }, { "password", secret }, { "role", "accountant" } }, admin)
                .status,
            201);
        // Relies on the list of users ending with the one just made.
        const Json salma = f.get("users", admin).json.back();
        QCOMPARE(f.post("user-active", Json { { "id", salma["id"] }, { "active", false } }, admin).status, 200);
        QCOMPARE(f.post("user-active", Json { { "id", salma["id"] }, { "active", true } }, admin).status, 200);
        // salma is a known name, so this failed attempt is kept, unlike the one for "ghost" below.
        QCOMPARE(f.signIn("salma", "not the password").status, 401);
        // The name is typed in capitals, yet the trail is expected to show "salma": the event
        // carries the account's own name.
        const HttpReply in = f.signIn("SALMA", secret);
        QCOMPARE(in.status, 200);
        const std::string next = "the new secret phrase";
        QCOMPARE(f.post("change-password", Json { { "currentPassword", secret }, { "newPassword", next } },
                      in.json["token"].get<std::string>())
                     .status,
            200);
        // An unknown name is not kept: it may be a password typed in the wrong field.
        QCOMPARE(f.signIn("ghost", "whatever it is").status, 401);

        // Walks back to the creation of the account, which ends the walk and is itself left out;
        // it is checked separately further down.
        const std::vector<Json> seen = walk(
            "", 50, [](const Json &item) { return item["action"] == "account-create" && item["username"] == "salma"; });
        QStringList got;
        // Read backwards to get the events in the order they happened.
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            const Json &item = *it;
            got << q(item["action"].get<std::string>() + " " + item["by"].get<std::string>() + " "
                + (item["username"].is_null() ? "-" : item["username"].get<std::string>()) + " "
                + (item["peer"].is_null() ? "-" : item["peer"].get<std::string>()));
        }
        // Each line is "action by username peer". For a failed sign-in the "by" is the client's
        // address, because nobody has proved to be salma; the sign-in that succeeded is by salma.
        // "ghost" must not appear at all.
        QCOMPARE(got,
            (QStringList { u"account-off anika salma -"_s, u"account-on anika salma -"_s,
                u"sign-in-failed 127.0.0.1 salma 127.0.0.1"_s, u"sign-in salma salma 127.0.0.1"_s,
                u"password-change salma salma -"_s }));
        // A stranger's guess at salma's password is no act of hers, nor kept as one.
        const HttpReply hers = f.get("activity?user=salma&limit=200", admin);
        for (const Json &item : hers.json["items"]) {
            QVERIFY2(item["action"] != "sign-in-failed", item.dump().c_str());
        }
        // The same must hold when both filters ask for it directly, not only when the events are
        // listed and searched.
        QCOMPARE(f.get("activity?user=salma&action=sign-in-failed", admin).json["items"].size(), size_t(0));
        JCOMPARE(f.get("activity?action=sign-in-failed&limit=1", admin).json["items"][0]["by"], "127.0.0.1");
        {
            // The address shown as "by" is not stored as the actor: in the table the row names no
            // actor, so a filter on a user does not find it.
            QSqlDatabase db = f.store().connection();
            QSqlQuery failed = sql(db, u"SELECT actor FROM trail WHERE action = 'sign-in-failed' ORDER BY seq DESC"_s);
            QVERIFY(failed.next());
            QCOMPARE(failed.value(0).toString(), QString());
        }
        const HttpReply created = f.get("activity?action=account-create&limit=1", admin);
        JCOMPARE(created.json["items"][0]["by"], "anika");
        JCOMPARE(created.json["items"][0]["username"], "salma");

        // Nothing secret anywhere in the trail's tables.
        QSqlDatabase db = f.store().connection();
        // Each column of each row is read as text, so a secret would be found even in a column
        // where nobody expects one.
        for (const QString &table : { u"trail"_s, u"entry_history"_s }) {
            QSqlQuery rows = sql(db, u"SELECT * FROM "_s + table);
            while (rows.next()) {
                for (int i = 0; i < rows.record().count(); ++i) {
                    const QString value = rows.value(i).toString();
                    // Besides both passwords this looks for the guess and the name from the
                    // "ghost" attempt, and for "argon2", the start of an encoded Argon2 hash, so
                    // that no password hash is kept in the trail either.
                    QVERIFY(!value.contains(q(secret)) && !value.contains(q(next)) && !value.contains(u"whatever"_s)
                        && !value.contains(u"argon2"_s) && !value.contains(u"ghost"_s));
                }
            }
        }
    }

    // A reset is kept with who did it and whose password it was; the
    // temporary password is in the reply alone: not in the trail, the
    // accounts' table or the service's log.
    void passwordResetIsKeptWithoutThePassword()
    {
        // Started before the first request, so the log lines of the whole exchange fall into the
        // file.
        StandardErrorCapture log;
        QVERIFY2(log.started(), "cannot capture standard error");
        const std::string admin = f.session("anika");
        // Capitals again: the event below must name the account as "karim".
        const HttpReply reset = f.post("password-reset", Json { { "username", "KARIM" } }, admin);
        QCOMPARE(reset.status, 200);
        const std::string temporary = reset.json["temporaryPassword"];
        // Shows that the temporary password really works, so the searches below look for a live
        // secret.
        const HttpReply in = f.signIn("karim", temporary);
        QCOMPARE(in.status, 200);
        const std::string next = "karim's own new password";
        QCOMPARE(f.post("change-password", Json { { "currentPassword", temporary }, { "newPassword", next } },
                      in.json["token"].get<std::string>())
                     .status,
            200);
        // Each line is written once its reply has gone: wait for the last one.
        QTRY_VERIFY(log.text().contains(u"POST /velmora/api/change-password 200"_s));
        const QString written = log.stop();
        // Proves that the capture saw the reset request. Without it, an empty log would pass the
        // two checks that follow.
        QVERIFY(written.contains(u"POST /velmora/api/password-reset 200"_s));
        QVERIFY(!written.contains(q(temporary)));
        QVERIFY(!written.contains(q(next)));

        const HttpReply page = f.get("activity?action=password-reset&limit=1", admin);
        QCOMPARE(page.status, 200);
        QCOMPARE(page.json["items"].size(), size_t(1));
        const Json &item = page.json["items"][0];
        QCOMPARE(keys(item), itemKeys);
        JCOMPARE(item["action"], "password-reset");
        JCOMPARE(item["by"], "anika");
        JCOMPARE(item["username"], "karim");
        // The sign-in events in these tests carry the client's address; a reset by an
        // administrator does not.
        JCOMPARE(item["peer"], nullptr);
        // The event concerns an account, not an entry, so there is no entry id.
        JCOMPARE(item["id"], nullptr);
        // In the order it happened: what came after it.
        const std::vector<Json> after = walk(
            "", 10, [](const Json &item) { return item["action"] == "password-reset" && item["username"] == "karim"; });
        QStringList got;
        for (auto it = after.rbegin(); it != after.rend(); ++it) {
            got << q((*it)["action"].get<std::string>());
        }
        QCOMPARE(got, (QStringList { u"sign-in"_s, u"password-change"_s }));

        QSqlDatabase db = f.store().connection();
        // Also reads the accounts and their sessions, where a password kept in plain text would be
        // most likely to turn up.
        for (const QString &table : { u"trail"_s, u"entry_history"_s, u"accounts"_s, u"sessions"_s }) {
            QSqlQuery rows = sql(db, u"SELECT * FROM "_s + table);
            while (rows.next()) {
                for (int i = 0; i < rows.record().count(); ++i) {
                    const QString value = rows.value(i).toString();
                    // On failure only the table is named; the value that held the password is not
                    // printed.
                    QVERIFY2(!value.contains(q(temporary)) && !value.contains(q(next)), qPrintable(table));
                }
            }
        }
    }

    // --- append-only below the service ---

    void trailRefusesChangeByHand_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("update history") << u"UPDATE entry_history SET changed_by = 'someone'"_s;
        QTest::newRow("delete history") << u"DELETE FROM entry_history"_s;
        // Matches a row because the test deletes its entry first, which gives it a second state. A
        // trigger that works row by row does not fire when no row matches.
        QTest::newRow("delete one state") << u"DELETE FROM entry_history WHERE version = 2"_s;
        QTest::newRow("update trail") << u"UPDATE trail SET actor = 'someone'"_s;
        QTest::newRow("delete trail") << u"DELETE FROM trail"_s;
        // SQLite has no TRUNCATE. In PostgreSQL row triggers do not fire for it, so it needs a
        // refusal of its own and a test of its own.
        if (f.store().kind() == Store::Kind::Postgres) {
            QTest::newRow("truncate history") << u"TRUNCATE entry_history"_s;
            QTest::newRow("truncate trail") << u"TRUNCATE trail"_s;
        }
        // A state or an event written again in place of the one kept.
        const QString states = u"SELECT entry_id, version, action, day, kind, title, notes, amount + 1, status, "
                               u"reviewer, rejection_reason, 'aaaa', changed_at, head_id FROM entry_history "
                               u"WHERE true"_s;
        const QString events = u"SELECT seq, at, 'aaaa', action, entry_id, entry_version, subject, peer FROM trail "
                               u"WHERE true"_s;
        const QString eventColumns = u"trail (seq, at, actor, action, entry_id, entry_version, subject, peer)"_s;
        QTest::newRow("upsert history") << u"INSERT INTO entry_history %1 ON CONFLICT (entry_id, version) DO UPDATE "
                                           u"SET amount = excluded.amount, changed_by = excluded.changed_by"_s.arg(
                                               states);
        // REPLACE exists only in SQLite. It removes the old row without firing delete triggers
        // unless recursive triggers are on, so refusing UPDATE and DELETE alone would not cover
        // it.
        if (f.store().kind() == Store::Kind::Sqlite) {
            QTest::newRow("replace history") << u"REPLACE INTO entry_history "_s + states;
            QTest::newRow("insert or replace history") << u"INSERT OR REPLACE INTO entry_history "_s + states;
            QTest::newRow("replace trail") << u"REPLACE INTO %1 %2"_s.arg(eventColumns, events);
            QTest::newRow("insert or replace trail") << u"INSERT OR REPLACE INTO %1 %2"_s.arg(eventColumns, events);
            QTest::newRow("upsert trail")
                << u"INSERT INTO %1 %2 ON CONFLICT (seq) DO UPDATE SET actor = excluded.actor"_s.arg(
                       eventColumns, events);
            // Refused as well, although it would leave the kept rows as they are: adding rows that
            // are already there counts as an attempt to write them again.
            QTest::newRow("upsert trail doing nothing")
                << u"INSERT INTO %1 %2 ON CONFLICT DO NOTHING"_s.arg(eventColumns, events);
        } else {
            // PostgreSQL takes an explicit value for a GENERATED ALWAYS identity column only with
            // OVERRIDING SYSTEM VALUE. Otherwise the statement could fail for that reason, without
            // the append-only message the test looks for.
            QTest::newRow("upsert trail")
                << u"INSERT INTO %1 OVERRIDING SYSTEM VALUE %2 ON CONFLICT (seq) DO UPDATE SET actor = excluded.actor"_s
                       .arg(eventColumns, events);
        }
    }
    void trailRefusesChangeByHand()
    {
        QFETCH(QString, statement);
        const std::string karim = f.session("karim");
        const Json entry = f.createEntry(karim);
        // Creating and deleting leaves two states and two events, so the statements have rows to
        // work on.
        QCOMPARE(f.post("delete", Json { { "id", entry["id"] }, { "version", entry["version"] } }, karim).status, 200);
        // The number of rows and the smallest name, for example "2 karim". The count shows rows
        // lost or added; the name shows rows rewritten in place, since 'aaaa' sorts before the
        // users' names.
        const auto count = [this](const QString &table) {
            QSqlDatabase db = f.store().connection();
            QSqlQuery rows = sql(
                db, u"SELECT COUNT(*), MIN(%1) FROM %2"_s.arg(table == u"trail" ? u"actor"_s : u"changed_by"_s, table));
            rows.next();
            return u"%1 %2"_s.arg(rows.value(0).toLongLong()).arg(rows.value(1).toString());
        };
        const QString historyBefore = count(u"entry_history"_s);
        const QString trailBefore = count(u"trail"_s);

        // As an operator would, on a connection of its own outside the service's writer.
        QSqlDatabase db = f.store().connection();
        QSqlQuery query(db);
        QVERIFY(!query.exec(statement));
        // Failing is not enough, since a mistake in the SQL would fail too: the error must come
        // from the append-only rule.
        QVERIFY2(query.lastError().text().contains(u"append-only"_s), qPrintable(query.lastError().text()));
        QCOMPARE(count(u"entry_history"_s), historyBefore);
        QCOMPARE(count(u"trail"_s), trailBefore);
        // Through the service the entry still has both states, the create and the delete.
        QCOMPARE(history(entry["id"].get<std::int64_t>(), f.session("anika")).json.size(), 2u);
    }

    // The service serves no book whose trail has lost a trigger that keeps
    // it append-only, or has one switched off.
    void bookWithoutAppendOnlyTriggersIsRefused_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("table");
        // On SQLite each kind of change has a trigger of its own, so each is removed in its own
        // row; on PostgreSQL one append-only trigger per table is tested.
        if (f.store().kind() == Store::Kind::Sqlite) {
            for (const char *trigger : { "entry_history_in_trail", "entry_history_no_update", "entry_history_no_delete",
                     "entry_history_no_replace" }) {
                QTest::newRow(trigger) << QString::fromLatin1(trigger) << u"entry_history"_s;
            }
            for (const char *trigger : { "trail_no_update", "trail_no_delete", "trail_no_replace" }) {
                QTest::newRow(trigger) << QString::fromLatin1(trigger) << u"trail"_s;
            }
        } else {
            QTest::newRow("entry_history_in_trail") << u"entry_history_in_trail"_s << u"entry_history"_s;
            QTest::newRow("entry_history_append_only") << u"entry_history_append_only"_s << u"entry_history"_s;
            QTest::newRow("trail_append_only") << u"trail_append_only"_s << u"trail"_s;
        }
    }
    void bookWithoutAppendOnlyTriggersIsRefused()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, table);
        const bool sqlite = f.store().kind() == Store::Kind::Sqlite;
        // SQLite: a book of its own without the trigger; PostgreSQL: this book with it switched off, then on again.
        const QString spec = sqlite ? u"sqlite:"_s + f.dir().filePath(u"without-%1.sqlite"_s.arg(trigger)) : f.dbSpec();
        {
            // The book is first complete and accepted, so the missing trigger is the only thing
            // the second migrate() can object to. The inner scope ends this Store before the book
            // is opened again.
            Store book(spec);
            book.migrate();
            book.write([&](QSqlDatabase &db) {
                sql(db,
                    sqlite ? u"DROP TRIGGER "_s + trigger : u"ALTER TABLE %1 DISABLE TRIGGER %2"_s.arg(table, trigger));
            });
        }
        // Runs however the test ends, including the early return of QFAIL. Without it the tests
        // that follow would use a PostgreSQL book with the trigger still off. The SQLite file is
        // not used again and needs no repair.
        const auto restore = qScopeGuard([&] {
            if (!sqlite) {
                f.store().write(
                    [&](QSqlDatabase &db) { sql(db, u"ALTER TABLE %1 ENABLE TRIGGER %2"_s.arg(table, trigger)); });
            }
        });
        Store book(spec);
        try {
            // migrate() is where the check happens: it must throw even though the tables are
            // already there.
            book.migrate();
            QFAIL("a book without its append-only trigger was taken");
        } catch (const StoreError &e) {
            const QString why = QString::fromUtf8(e.what());
            // The message has to name the trigger, so a StoreError with another cause does not
            // pass, and an operator learns what to put back.
            QVERIFY2(why.contains(u"not append-only"_s) && why.contains(trigger), e.what());
        }
    }

    // --- a book kept before the trail ---

    void bookBeforeTheTrailKeepsItsHistory()
    {
        if (f.store().kind() != Store::Kind::Sqlite) {
            QSKIP("an older book is made from scratch on SQLite only");
        }
        const QString path = f.dir().filePath(u"old-book.sqlite"_s);
        {
            // Builds the book by hand from the first migration step and never calls migrate() on
            // it, so it has the tables as they were before the trail.
            Store old(u"sqlite:"_s + path);
            QSqlDatabase db = old.connection();
            for (const QString &statement : migrations::step(0, true)) {
                sql(db, statement);
            }
            // Marks the book as being at version 1, so migrate() later goes on from there and does
            // not create the first tables again.
            sql(db, u"CREATE TABLE velmora_schema (version INTEGER NOT NULL)"_s);
            sql(db, u"INSERT INTO velmora_schema (version) VALUES (1)"_s);
            // The first row in an empty table, so it gets id 1, which the two history rows below
            // refer to. Its version 2, approved by anika at 200, agrees with the last of them.
            sql(db,
                u"INSERT INTO entries (version, day, kind, title, notes, amount, status, author, reviewer, "
                u"rejection_reason, created_at, updated_at, updated_by) VALUES (2, '2024-01-02', 'expense', 'চা', '', "
                u"500, 'approved', 'karim', 'anika', '', 100, 200, 'anika')"_s);
            // The values go in by position, so they must match the columns of the first step's
            // table, which has no head_id yet.
            sql(db,
                u"INSERT INTO entry_history VALUES (1, 1, 'create', '2024-01-02', 'expense', 'চা', '', 500, "
                u"'pending', NULL, '', 'karim', 100)"_s);
            sql(db,
                u"INSERT INTO entry_history VALUES (1, 2, 'approve', '2024-01-02', 'expense', 'চা', '', 500, "
                u"'approved', 'anika', '', 'anika', 200)"_s);
        }
        Store upgraded(u"sqlite:"_s + path);
        upgraded.migrate();
        QSqlDatabase db = upgraded.connection();
        // The upgrade has to make events for states written before the trail existed. Ordering by
        // seq checks that they were added in the order of the history.
        QSqlQuery rows = sql(db, u"SELECT action, actor, entry_id, entry_version, at FROM trail ORDER BY seq"_s);
        QStringList trail;
        while (rows.next()) {
            trail << u"%1 %2 %3/%4 %5"_s.arg(rows.value(0).toString(), rows.value(1).toString())
                         .arg(rows.value(2).toLongLong())
                         .arg(rows.value(3).toLongLong())
                         .arg(rows.value(4).toLongLong());
        }
        // Each old state becomes one event with its own author, entry/version and time: version 1
        // gives "create karim 1/1 100", with 100 being the time stored in the history and not that
        // of the upgrade.
        QCOMPARE(trail, (QStringList { u"create karim 1/1 100"_s, u"approve anika 1/2 200"_s }));
        QSqlQuery refused(db);
        // The upgraded book must refuse changes just as a new one does, including to the rows that
        // were there before the upgrade.
        QVERIFY(!refused.exec(u"DELETE FROM entry_history"_s));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_GUILESS_MAIN(TrailTest)
#include "tst_trail.moc"
