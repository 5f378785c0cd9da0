// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The cash-book service over real HTTPS on loopback, on SQLite or PostgreSQL.
#include "ServiceFixture.h"

#include "HttpsServer.h"
#include "ServiceErrors.h"
#include "book/EntryRules.h"
#include "protocol/Limits.h"
#include "store/EntryTable.h"

#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Drives the service through its public requests and checks status, error text and reply body,
// going to the database where a reply cannot show the effect. One fixture lives for the whole run
// and is reset before each test function and each data row, so every row starts from the same
// accounts and may change them freely. Most tests open sessions by user name, send a request with
// the token, then read the list back to prove what was stored or left alone. The last test skips
// the requests and works on the store's writer directly, with threads queued in a fixed order.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Compares the JSON text, so a failure prints both values readably. Text is stricter than a value
// comparison: 1 and true differ, and so do members in another order. An expected value written
// with braces needs parentheses around it, because the preprocessor splits macro arguments at
// commas inside braces.
#define JCOMPARE(actual, expected) QCOMPARE(q(Json(actual).dump()), q(Json(expected).dump()))

// Returns the member names in the order the object holds them. Comparing the result with a fixed
// list therefore checks three things at once: no member missing, none extra, and the order
// unchanged.
std::vector<std::string> keys(const Json &object)
{
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        out.push_back(it.key());
    }
    return out;
}

// The complete set of members of an entry in a reply, in reply order. A member added to the
// service's entry has to be added here at the same place, and to the expected object in
// newEntryIsListedWithEveryMember.
const std::vector<std::string> entryKeys = { "id", "version", "day", "kind", "title", "notes", "amount", "status",
    "author", "reviewer", "rejection_reason" };

// Gives the zero-padded form that the service asks for in "day", for example 2024-03-05. The short
// form 2024-3-5 is refused, as entryValidation checks.
std::string dayText(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s).toStdString();
}

} // namespace

// QtTest runs each private slot as a test and takes its rows from the slot of the same name ending
// in _data. Inside a test, QFETCH must name the columns exactly as addColumn did, with the same
// type.
class ServiceApiTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests: started in initTestCase, reset in init, stopped in cleanupTestCase.
    // Tokens and ids taken in one row mean nothing in the next, so tests fetch them anew.
    ServiceFixture f;

    // A reply the client can read: JSON body with Content-Type application/json.
    void checkJson(const HttpReply &reply)
    {
        // Status 0 stands for a request that got no answer. It is checked first so that a
        // connection failure is reported as such and not as a wrong content type.
        QVERIFY2(reply.status != 0, "no reply");
        QCOMPARE(q(reply.contentType), u"application/json"_s);
        QVERIFY2(!reply.json.is_discarded(), reply.raw.c_str());
    }
    // Checks a refusal by both its status and its exact text, because several refusals share a
    // status: 403 alone can mean no permission, a foreign origin, a switched-off account or a
    // forced password change. The texts are UTF-8, hence fromUtf8. The QtTest macros return from
    // the function they stand in, so a failure here is recorded while the calling test goes on.
    void checkRefusal(const HttpReply &reply, int status, const char *text)
    {
        checkJson(reply);
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.error()), QString::fromUtf8(text));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // start() hands back the reason for a failure, or an empty string when the service is up.
        // A failure here makes QtTest skip the tests instead of failing each one on a dead
        // connection.
        const QString failure = f.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { f.stop(); }
    // Called by QtTest before every row, not just every test function. After the reset there are
    // four accounts: anika, an administrator, and the accountants karim, rahim and newbie, the
    // last with a temporary password. Tests that count accounts rely on that number.
    void init() { f.reset(); }

    // --- sign-in and sessions ---

    void signInRepliesWithTokenUserAndRole_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("mustChange");
        QTest::newRow("administrator") << u"anika"_s << u"admin"_s << false;
        QTest::newRow("accountant") << u"karim"_s << u"accountant"_s << false;
        QTest::newRow("temporary password") << u"newbie"_s << u"accountant"_s << true;
        // The name is trimmed and lowered before the lookup, so "  KARIM " signs in as karim and
        // the reply carries the normalised name.
        QTest::newRow("name typed in capitals and spaces") << u"  KARIM "_s << u"accountant"_s << false;
    }
    void signInRepliesWithTokenUserAndRole()
    {
        QFETCH(QString, user);
        QFETCH(QString, role);
        QFETCH(bool, mustChange);
        // The body is written out here so that the request also carries "remember", and so that
        // the name reaches the service with its spaces and capitals.
        const HttpReply reply = f.post("login",
            Json {
                { "username", user.toStdString() }, { "password", ServiceFixture::password }, { "remember", false } });
        checkJson(reply);
        QCOMPARE(reply.status, 200);
        QCOMPARE(keys(reply.json), (std::vector<std::string> { "token", "username", "role", "mustChangePassword" }));
        const std::string token = reply.json["token"];
        // Any client or table that stores the token has to hold 64 characters.
        QCOMPARE(token.size(), size_t(64));
        QCOMPARE(q(reply.json["username"]), user.trimmed().toLower());
        QCOMPARE(q(reply.json["role"]), role);
        JCOMPARE(reply.json["mustChangePassword"], Json(mustChange));
        // A temporary password does give a valid token. What it may do is limited: the list
        // answers 403 until the password is changed, and not 401 as it would for a bad token.
        QCOMPARE(f.get("entries", token).status, mustChange ? 403 : 200);
    }

    // Status and text must be the same in both cases, so that the reply does not tell whether a
    // user name exists.
    void wrongPasswordAndUnknownUserAreRefusedAlike()
    {
        const HttpReply wrong = f.signIn("karim", "not the password");
        const HttpReply unknown = f.signIn("nobody", "not the password");
        checkRefusal(wrong, 401, texts::wrongCredentials);
        checkRefusal(unknown, 401, texts::wrongCredentials);
    }

    void repeatedFailedSignInsAreRefusedForAWhile()
    {
        // Five wrong guesses still get the ordinary 401; the block begins with the sixth attempt,
        // whatever password it brings. The sixth is sent as "Rahim" to show that the count goes by
        // the normalised name, so changing the case does not start a new count.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(f.signIn("rahim", "guess number " + std::to_string(i)).status, 401);
        }
        // Now even the right password is turned away, and other users are not affected.
        checkRefusal(f.signIn("Rahim"), 429, texts::tooManyAttempts);
        QCOMPARE(f.signIn("karim").status, 200);
    }

    void switchingOffEndsSessionsAndSignIn()
    {
        // Both sessions have to be open before the switch: karim could not sign in afterwards, and
        // the test is about a session that was working a moment earlier.
        const std::string admin = f.session("anika");
        const std::string karim = f.session("karim");
        QCOMPARE(f.get("entries", karim).status, 200);

        const HttpReply off
            = f.post("user-active", Json { { "id", f.accountId("karim") }, { "active", false } }, admin);
        QCOMPARE(off.status, 200);
        // The request takes "active" as true or false, but the reply gives it as the number 0 or
        // 1. The text comparison would fail if the reply changed to a boolean.
        JCOMPARE(off.json,
            (Json {
                { "id", f.accountId("karim") }, { "username", "karim" }, { "role", "accountant" }, { "active", 0 } }));
        checkRefusal(f.get("entries", karim), 401, texts::sessionEnded);
        // The password sent here is the right one, so the refusal is for the account being off and
        // has its own text instead of the one for wrong credentials.
        checkRefusal(f.signIn("karim"), 403, texts::accountOff);

        QCOMPARE(f.post("user-active", Json { { "id", f.accountId("karim") }, { "active", true } }, admin).status, 200);
        QCOMPARE(f.signIn("karim").status, 200);
    }

    // Signing in twice gives one user two separate sessions. Logging out must go by the token and
    // not by the user, or the second device would be signed out too.
    void logoutEndsOnlyItsOwnSession()
    {
        const std::string first = f.session("karim");
        const std::string second = f.session("karim");
        const HttpReply reply = f.post("logout", Json::object(), first);
        checkJson(reply);
        QCOMPARE(reply.status, 200);
        checkRefusal(f.get("entries", first), 401, texts::sessionEnded);
        QCOMPARE(f.get("entries", second).status, 200);
    }

    void idleSessionExpires()
    {
        const std::string token = f.session("karim");
        // Moves the last use back by 46800 seconds instead of waiting. This holds only while the
        // idle limit is shorter than 13 hours; a longer limit needs a larger shift here and in
        // roleMatrix.
        f.store().write([](QSqlDatabase &db) { sql(db, u"UPDATE sessions SET last_used = last_used - 13 * 3600"_s); });
        checkRefusal(f.get("entries", token), 401, texts::sessionEnded);
        QSqlDatabase db = f.store().connection();
        // Looks into the table because the 401 alone does not show it: using an expired session
        // must also delete its row, not merely refuse it.
        QSqlQuery left = sql(db, u"SELECT COUNT(*) FROM sessions"_s);
        QVERIFY(left.next());
        QCOMPARE(left.value(0).toInt(), 0);
    }

    void malformedTokensAreRefused_data()
    {
        QTest::addColumn<QString>("authorization");
        // A null string means that no Authorization header is sent at all. The test asks isNull
        // and not isEmpty, so an empty header could be added as a row of its own.
        QTest::newRow("none") << QString();
        // This one has the right scheme and the right length of 64, so it gets past a check of the
        // form and fails because no session has it.
        QTest::newRow("unknown token") << u"Bearer "_s + QString(64, u'a');
        QTest::newRow("short") << u"Bearer abc"_s;
        QTest::newRow("other scheme") << u"Basic a2FyaW06eA=="_s;
    }
    void malformedTokensAreRefused()
    {
        QFETCH(QString, authorization);
        std::multimap<std::string, std::string> headers;
        if (!authorization.isNull()) {
            headers.emplace("Authorization", authorization.toStdString());
        }
        // Goes through send, which takes the headers as given, since the usual helpers take a bare
        // token and leave no way to choose another scheme.
        checkRefusal(f.send("GET", "/velmora/api/entries", {}, headers), 401, texts::sessionEnded);
    }

    // --- who may do what ---

    void roleMatrix_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("status");
        // A name starting with "GET " is a read; the others are POST endpoints. Each of the 25
        // names gives six rows, one per caller, so 150 in all. A new endpoint needs its name here,
        // its status in the map below and a branch in roleMatrix. Without the map entry the
        // expected status becomes 0, as QMap returns a default value for a missing key.
        const QStringList endpoints = { u"GET entries"_s, u"entries"_s, u"edit"_s, u"delete"_s, u"approve"_s,
            u"reject"_s, u"GET users"_s, u"users"_s, u"user-active"_s, u"logout"_s, u"change-password"_s,
            u"GET history"_s, u"GET activity"_s, u"password-reset"_s, u"GET heads"_s, u"heads"_s, u"head-edit"_s,
            u"head-active"_s, u"GET budgets"_s, u"budget"_s, u"GET closes"_s, u"close"_s, u"reopen"_s,
            u"GET organisation"_s, u"organisation"_s };
        // What success looks like for each endpoint. The three that create something, entries,
        // users and heads, answer 201, the others 200.
        const QMap<QString, int> admin = { { u"GET entries"_s, 200 }, { u"entries"_s, 201 }, { u"edit"_s, 200 },
            { u"delete"_s, 200 }, { u"approve"_s, 200 }, { u"reject"_s, 200 }, { u"GET users"_s, 200 },
            { u"users"_s, 201 }, { u"user-active"_s, 200 }, { u"logout"_s, 200 }, { u"change-password"_s, 200 },
            { u"GET history"_s, 200 }, { u"GET activity"_s, 200 }, { u"password-reset"_s, 200 },
            { u"GET heads"_s, 200 }, { u"heads"_s, 201 }, { u"head-edit"_s, 200 }, { u"head-active"_s, 200 },
            { u"GET budgets"_s, 200 }, { u"budget"_s, 200 }, { u"GET closes"_s, 200 }, { u"close"_s, 200 },
            { u"reopen"_s, 200 }, { u"GET organisation"_s, 200 }, { u"organisation"_s, 200 } };
        // Accountants start with the administrator's table and lose the endpoints listed below. An
        // endpoint added to the table is therefore expected to be open to accountants until it is
        // named in that list.
        QMap<QString, int> accountant = admin;
        for (const QString &e : { u"approve"_s, u"reject"_s, u"GET users"_s, u"users"_s, u"user-active"_s,
                 u"GET activity"_s, u"password-reset"_s, u"heads"_s, u"head-edit"_s, u"head-active"_s, u"budget"_s,
                 u"close"_s, u"reopen"_s, u"organisation"_s }) {
            accountant[e] = 403;
        }
        for (const QString &e : endpoints) {
            QTest::addRow("admin %s", qPrintable(e)) << u"admin"_s << e << admin[e];
            QTest::addRow("accountant %s", qPrintable(e)) << u"accountant"_s << e << accountant[e];
            // Without a live session the answer is 401 for every endpoint, also for those the
            // account could not use anyway. The session is thus judged before the role.
            for (const QString &out : { u"switched-off"_s, u"signed-out"_s, u"expired"_s }) {
                QTest::addRow("%s %s", qPrintable(out), qPrintable(e)) << out << e << 401;
            }
            // A user held on the forced change may do just two things: change the password or sign
            // out. Anything else, plain reading included, is 403.
            const bool allowed = e == u"logout" || e == u"change-password";
            QTest::addRow("must-change %s", qPrintable(e)) << u"must-change"_s << e << (allowed ? 200 : 403);
        }
    }
    void roleMatrix()
    {
        QFETCH(QString, caller);
        QFETCH(QString, endpoint);
        QFETCH(int, status);

        // The entry worked on belongs to the caller when it is an accountant,
        // to someone else for everybody else.
        const std::string writer = caller == u"accountant" ? "karim" : "rahim";
        // Made afresh for each row, because edit, delete, approve and reject use it up or raise
        // its version.
        const Json entry = f.createEntry(f.session(writer));
        QVERIFY(entry.is_object());
        // Set up by the administrator whoever the caller is, since head-edit, head-active and
        // budget need the id of an existing head. The "heads" endpoint below creates one with
        // another name.
        const HttpReply head = f.post("heads", Json { { "name", "বেতন" }, { "kind", "expense" } }, f.session("anika"));
        QCOMPARE(head.status, 201);

        // The callers admin, signed-out and expired all stand on the administrator's account. For
        // the last two this makes the missing session the sole reason for a refusal, never a
        // missing right.
        std::string user = "anika";
        if (caller == u"accountant") {
            user = "karim";
        } else if (caller == u"must-change") {
            user = "newbie";
        } else if (caller == u"switched-off") {
            user = "rahim";
        }
        // The session has to be opened before the account is switched off, because signing in is
        // refused from then on. A signed-out caller gets an empty token.
        std::string token = caller == u"signed-out" ? std::string() : f.session(user);
        if (caller == u"switched-off") {
            QCOMPARE(
                f.post("user-active", Json { { "id", f.accountId("rahim") }, { "active", false } }, f.session("anika"))
                    .status,
                200);
        } else if (caller == u"expired") {
            // Ages every open session, not just the caller's. Requests further down that prepare
            // something as the administrator still work, because f.session signs in again and gets
            // a new session.
            f.store().write([](QSqlDatabase &db) { sql(db, u"UPDATE sessions SET last_used = last_used - 50000"_s); });
        }

        // The least that a change to an entry needs: which entry, and the version the caller last
        // saw. Delete and approve send just this; reject adds a reason.
        const Json target { { "id", entry["id"] }, { "version", entry["version"] } };
        HttpReply reply;
        if (endpoint == u"GET entries") {
            reply = f.get("entries", token);
        } else if (endpoint == u"GET users") {
            reply = f.get("users", token);
        } else if (endpoint == u"GET history") {
            reply = f.get("history?id=" + entry["id"].dump(), token);
        } else if (endpoint == u"GET activity") {
            reply = f.get("activity", token);
        } else if (endpoint == u"entries") {
            reply = f.post("entries", ServiceFixture::newEntry(), token);
        } else if (endpoint == u"edit") {
            Json body = ServiceFixture::newEntry();
            // request_id belongs to creating an entry. An edit names its target by id and version
            // instead, so the tests that edit take it out of the stock body.
            body.erase("request_id");
            body["id"] = entry["id"];
            body["version"] = entry["version"];
            reply = f.post("edit", body, token);
        } else if (endpoint == u"reject") {
            Json body = target;
            body["reason"] = "রসিদ নেই";
            reply = f.post("reject", body, token);
        } else if (endpoint == u"users") {
            reply = f.post("users",
                Json { { "username", "new.user" }, { "password", "long enough password" }, { "role", "accountant" } },
                token);
        } else if (endpoint == u"user-active") {
            // Switches on an account that is on already. That is enough to test the right to do
            // it, and it disturbs nothing when the caller is karim himself.
            reply = f.post("user-active", Json { { "id", f.accountId("karim") }, { "active", true } }, token);
        } else if (endpoint == u"change-password") {
            reply = f.post("change-password",
                Json { { "currentPassword", ServiceFixture::password }, { "newPassword", "another long password" } },
                token);
        } else if (endpoint == u"logout") {
            reply = f.post("logout", Json::object(), token);
        } else if (endpoint == u"password-reset") {
            reply = f.post("password-reset", Json { { "username", "karim" } }, token);
        } else if (endpoint == u"GET heads") {
            reply = f.get("heads", token);
        } else if (endpoint == u"heads") {
            reply = f.post("heads", Json { { "name", "যাতায়াত" }, { "kind", "both" } }, token);
        } else if (endpoint == u"head-edit") {
            reply = f.post("head-edit",
                Json { { "id", head.json["id"] }, { "name", "বেতন ও ভাতা" }, { "kind", "expense" }, { "order", 2 } },
                token);
        } else if (endpoint == u"head-active") {
            reply = f.post("head-active", Json { { "id", head.json["id"] }, { "active", false } }, token);
        } else if (endpoint == u"GET budgets") {
            reply = f.get("budgets?fiscal_year=2026", token);
        } else if (endpoint == u"budget") {
            reply = f.post(
                "budget", Json { { "head", head.json["id"] }, { "fiscal_year", 2026 }, { "amount", "1000" } }, token);
        } else if (endpoint == u"GET closes") {
            reply = f.get("closes", token);
        } else if (endpoint == u"close") {
            // The book is closed through yesterday, so the entry made above, which is dated today,
            // stays outside the closed days.
            reply = f.post("close", Json { { "day", dayText(bangladeshToday().addDays(-1)) } }, token);
        } else if (endpoint == u"reopen") {
            // Something to open: the book closed through the day before yesterday.
            QCOMPARE(
                f.post("close", Json { { "day", dayText(bangladeshToday().addDays(-2)) } }, f.session("anika")).status,
                200);
            reply = f.post("reopen", Json { { "day", nullptr }, { "reason", "ভুল সংশোধন" } }, token);
        } else if (endpoint == u"GET organisation") {
            reply = f.get("organisation", token);
        } else if (endpoint == u"organisation") {
            reply = f.post("organisation", Json { { "name", "সবুজ সংস্থা" }, { "address", "ঢাকা" } }, token);
        } else {
            // Delete and approve end here. So does an endpoint that was added to the data without
            // its own branch, and it would then be sent nothing but an id and a version.
            reply = f.post(endpoint.toStdString(), target, token);
        }
        checkJson(reply);
        QCOMPARE(reply.status, status);
        // The texts differ from endpoint to endpoint, so the matrix checks only that a refusal
        // carries one. The exact wording is checked in the tests for each refusal.
        if (status >= 400) {
            QVERIFY(reply.json["error"].is_string());
        }
    }

    void accountantChangesOnlyOwnEntries_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("edit") << u"edit"_s;
        QTest::newRow("delete") << u"delete"_s;
    }
    void accountantChangesOnlyOwnEntries()
    {
        QFETCH(QString, endpoint);
        const Json entry = f.createEntry(f.session("rahim"));
        // Delete needs no more than id and version, while an edit sends the whole entry. Erasing
        // request_id from an empty object does nothing, so both cases share the lines below.
        Json body = endpoint == u"edit" ? ServiceFixture::newEntry() : Json::object();
        body.erase("request_id");
        body["id"] = entry["id"];
        body["version"] = entry["version"];
        const std::string karim = f.session("karim");
        checkRefusal(f.post(endpoint.toStdString(), body, karim), 403, texts::noPermission);
        // Karim can see Rahim's entry in the list even though he may not change it. It must be
        // identical to what was created, version included.
        JCOMPARE(f.listed(karim, entry["id"]), entry);
        // Administrators may change any entry.
        QCOMPARE(f.post(endpoint.toStdString(), body, f.session("anika")).status, 200);
    }

    // --- entries ---

    void newEntryIsListedWithEveryMember_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::newRow("expense waits for approval") << u"expense"_s << u"pending"_s;
        QTest::newRow("income is approved at once") << u"income"_s << u"approved"_s;
    }
    void newEntryIsListedWithEveryMember()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        const std::string token = f.session("karim");
        // The amount is given in Bengali digits with one decimal: 1250.5 is stored as 125050
        // paisa. Title and notes get spaces at both ends to show that these are cut off.
        Json body = ServiceFixture::newEntry(kind.toStdString(), "১২৫০.৫");
        body["title"] = "  বিদ্যুৎ বিল  ";
        body["notes"] = " মার্চ মাস ";
        const HttpReply created = f.post("entries", body, token);
        checkJson(created);
        QCOMPARE(created.status, 201);
        QCOMPARE(keys(created.json), entryKeys);
        // The whole object is spelled out, so each default is checked as well: version 1, no
        // reviewer and an empty reason. Income has no reviewer either, although it is approved at
        // once.
        const Json expected { { "id", created.json["id"] }, { "version", 1 }, { "day", body["day"] },
            { "kind", kind.toStdString() }, { "title", "বিদ্যুৎ বিল" }, { "notes", "মার্চ মাস" }, { "amount", 125050 },
            { "status", status.toStdString() }, { "author", "karim" }, { "reviewer", nullptr },
            { "rejection_reason", "" } };
        QCOMPARE(q(created.json.dump()), q(expected.dump()));
        const HttpReply list = f.get("entries", token);
        checkJson(list);
        QVERIFY(list.json.is_array());
        QCOMPARE(list.json.size(), size_t(1));
        // The list must give the same object as the reply to the creation, so that a client can
        // put that reply into its list without fetching again.
        QCOMPARE(q(list.json[0].dump()), q(expected.dump()));
    }

    void entriesAreListedByDayThenId()
    {
        const std::string token = f.session("karim");
        const QDate today = bangladeshToday();
        std::vector<std::int64_t> ids;
        // Days before today, in order of creation. The entries at index 1 and 3 share the oldest
        // day and keep the order of their ids, then comes index 2 from yesterday and index 0 from
        // today: 1, 3, 2, 0.
        for (int back : { 0, 2, 1, 2 }) {
            Json body = ServiceFixture::newEntry();
            body["day"] = dayText(today.addDays(-back));
            ids.push_back(f.post("entries", body, token).json["id"]);
        }
        const HttpReply list = f.get("entries", token);
        std::vector<std::int64_t> listed;
        for (const Json &e : list.json) {
            listed.push_back(e["id"]);
        }
        QCOMPARE(listed, (std::vector<std::int64_t> { ids[1], ids[3], ids[2], ids[0] }));
    }

    void editedAndDeletedEntriesMoveInTheList()
    {
        const std::string karim = f.session("karim");
        const QDate today = bangladeshToday();
        const Json a = f.createEntry(karim);
        Json bBody = ServiceFixture::newEntry();
        // Dated yesterday, so b comes before a although its id is the higher one. If the list went
        // by id alone, the first comparison would fail.
        bBody["day"] = dayText(today.addDays(-1));
        const Json b = f.post("entries", bBody, karim).json;
        // Fetches the list again at every call, so each comparison sees the state after the change
        // just made.
        auto ids = [&] {
            std::vector<std::int64_t> out;
            for (const Json &e : f.get("entries", karim).json) {
                out.push_back(e["id"]);
            }
            return out;
        };
        QCOMPARE(ids(), (std::vector<std::int64_t> { b["id"], a["id"] }));

        Json edit = ServiceFixture::newEntry();
        edit.erase("request_id");
        // Moves a from today to two days ago, past b. The order turns round only if the list
        // follows the new day and not the one given at creation.
        edit["day"] = dayText(today.addDays(-2));
        edit["id"] = a["id"];
        edit["version"] = a["version"];
        QCOMPARE(f.post("edit", edit, karim).status, 200);
        QCOMPARE(ids(), (std::vector<std::int64_t> { a["id"], b["id"] }));

        // The version from b's creation is still good, as editing a does not touch the version of
        // b.
        QCOMPARE(f.post("delete", Json { { "id", b["id"] }, { "version", b["version"] } }, karim).status, 200);
        QCOMPARE(ids(), (std::vector<std::int64_t> { a["id"] }));
    }

    void concurrentWritesKeepEachOther()
    {
        // Writes that arrive together may share one transaction: a refused
        // one must undo only itself.
        const std::string karim = f.session("karim");
        const Json victim = f.createEntry(karim);
        // The threads only count, and the comparisons wait until all have been joined, because a
        // QtTest macro in a thread would leave just that thread's function. The counters are
        // atomic as four threads raise them.
        std::atomic<int> created { 0 };
        std::atomic<int> refused { 0 };
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 10; ++i) {
                    // Counts new entries only. It relies on newEntry giving a fresh request_id at
                    // each call: with a repeated one the service would answer 200 or 409 instead
                    // of 201.
                    if (f.post("entries", ServiceFixture::newEntry(), karim).status == 201) {
                        ++created;
                    }
                    // Versions 1000 to 1003 can never match the victim, which stays at version 1,
                    // so each of these deletes is refused while creations run beside it.
                    Json stale { { "id", victim["id"] }, { "version", 1000 + t } };
                    if (f.post("delete", stale, karim).status == 409) {
                        ++refused;
                    }
                }
            });
        }
        for (auto &thread : threads) {
            thread.join();
        }
        QCOMPARE(created.load(), 40);
        QCOMPARE(refused.load(), 40);
        // Four threads with ten rounds give 40 new entries, and the victim makes 41. A refused
        // delete that took a neighbour's creation down with it would leave fewer.
        QCOMPARE(f.get("entries", karim).json.size(), size_t(41));
    }

    void repeatedRequestIdMakesOneEntry()
    {
        const std::string karim = f.session("karim");
        // Built once and sent unchanged, so that the same request_id goes out each time, as when a
        // client repeats a request whose answer it lost.
        const Json body = ServiceFixture::newEntry();
        const HttpReply first = f.post("entries", body, karim);
        const HttpReply again = f.post("entries", body, karim);
        QCOMPARE(first.status, 201);
        // 200 instead of 201 tells the client that the entry existed already. The body is that of
        // the first reply.
        QCOMPARE(again.status, 200);
        JCOMPARE(again.json, first.json);
        QCOMPARE(f.get("entries", karim).json.size(), size_t(1));
        // Another author's identifiers are their own.
        QCOMPARE(f.post("entries", body, f.session("rahim")).status, 201);
        // Two, because the list shows the entries of all authors and not just the caller's own.
        QCOMPARE(f.get("entries", karim).json.size(), size_t(2));
    }

    // The same request id with another body is another request: refused,
    // and the entry made the first time stays as it was. The same body
    // written another way (Bengali digits, white space the title loses) is
    // the same request.
    void requestIdAgainWithAnotherBody_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("status");
        // The stock entry is an expense of 125.50 dated today, so 126.50 differs from it while the
        // Bengali 125.5 further down comes to the same 12550 paisa. If the stock values change,
        // these rows have to follow.
        QTest::newRow("another amount") << u"amount"_s << u"126.50"_s << 409;
        QTest::newRow("another title") << u"title"_s << u"অন্য খরচ"_s << 409;
        QTest::newRow("other notes") << u"notes"_s << u"নতুন নোট"_s << 409;
        QTest::newRow("another day") << u"day"_s << u"2024-01-02"_s << 409;
        QTest::newRow("another kind") << u"kind"_s << u"income"_s << 409;
        QTest::newRow("the amount in Bengali digits") << u"amount"_s << u"১২৫.৫"_s << 200;
        QTest::newRow("the title with white space around it") << u"title"_s << u"  চা  "_s << 200;
    }
    void requestIdAgainWithAnotherBody()
    {
        QFETCH(QString, member);
        QFETCH(QString, value);
        QFETCH(int, status);
        const std::string karim = f.session("karim");
        Json body = ServiceFixture::newEntry();
        // Fixes the title to the word that the white-space row wraps in spaces; with the stock
        // title that row would be a real difference.
        body["title"] = "চা";
        const HttpReply first = f.post("entries", body, karim);
        QCOMPARE(first.status, 201);
        body[member.toStdString()] = value.toStdString();
        const HttpReply again = f.post("entries", body, karim);
        QCOMPARE(again.status, status);
        if (status == 409) {
            QCOMPARE(again.error(),
                std::string("এই অনুরোধে আগেই অন্য তথ্য দিয়ে একটি এন্ট্রি তৈরি হয়েছে। তালিকা আবার দেখে "
                            "নিয়ে এন্ট্রিটি সম্পাদনা করুন।"));
        } else {
            JCOMPARE(again.json, first.json);
        }
        // Checked for both outcomes: whether the repetition was accepted or refused, there is one
        // entry and it equals the first reply.
        const Json list = f.get("entries", karim).json;
        QCOMPARE(list.size(), size_t(1));
        JCOMPARE(list[0], first.json);
    }

    void editRaisesVersionAndAsksForApprovalAgain()
    {
        const std::string karim = f.session("karim");
        const std::string admin = f.session("anika");
        const Json entry = f.createEntry(karim);
        // Approval counts as a change and raises the version from 1 to 2. The edit below must
        // therefore send the version from this reply; the one in entry is out of date by then.
        const HttpReply approved
            = f.post("approve", Json { { "id", entry["id"] }, { "version", entry["version"] } }, admin);
        QCOMPARE(approved.status, 200);
        JCOMPARE(approved.json["status"], "approved");
        JCOMPARE(approved.json["reviewer"], "anika");
        JCOMPARE(approved.json["version"], 2);

        Json body = ServiceFixture::newEntry("expense", "99.99");
        body.erase("request_id");
        body["title"] = "নতুন বিবরণ";
        body["id"] = entry["id"];
        body["version"] = approved.json["version"];
        const HttpReply edited = f.post("edit", body, karim);
        checkJson(edited);
        QCOMPARE(edited.status, 200);
        JCOMPARE(edited.json["version"], 3);
        // Editing an approved expense takes the approval back and clears the reviewer, so an
        // amount that nobody has reviewed cannot stand as approved.
        JCOMPARE(edited.json["status"], "pending");
        JCOMPARE(edited.json["reviewer"], nullptr);
        // 99.99 comes back as the whole number 9999, in paisa.
        JCOMPARE(edited.json["amount"], 9999);
        JCOMPARE(edited.json["title"], "নতুন বিবরণ");
        JCOMPARE(f.listed(karim, entry["id"]), edited.json);
    }

    // The kind decides whether an entry needs approval: income is approved at once. The refusal
    // must leave the stored entry as it was, version included.
    void editCannotChangeTheKind()
    {
        const std::string karim = f.session("karim");
        const Json entry = f.createEntry(karim, "income");
        Json body = ServiceFixture::newEntry("expense");
        body.erase("request_id");
        body["id"] = entry["id"];
        body["version"] = entry["version"];
        checkRefusal(f.post("edit", body, karim), 400, texts::kindFixed);
        JCOMPARE(f.listed(karim, entry["id"]), entry);
    }

    void staleVersionIsRefusedAndNothingOverwritten_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("edit") << u"edit"_s;
        QTest::newRow("delete") << u"delete"_s;
        QTest::newRow("approve") << u"approve"_s;
        QTest::newRow("reject") << u"reject"_s;
    }
    void staleVersionIsRefusedAndNothingOverwritten()
    {
        QFETCH(QString, endpoint);
        const std::string admin = f.session("anika");
        const Json entry = f.createEntry(f.session("karim"));
        // Someone else rejects it first: version 2.
        const Json changed
            = f.post("reject", Json { { "id", entry["id"] }, { "version", 1 }, { "reason", "প্রথম কারণ" } }, admin).json;
        // A rejected expense may still be edited, deleted or reviewed. That leaves the old version
        // as the only reason why the second request can fail, and entryChanged as the text to
        // expect.
        JCOMPARE(changed["version"], 2);

        Json body = endpoint == u"edit" ? ServiceFixture::newEntry() : Json::object();
        body.erase("request_id");
        body["id"] = entry["id"];
        body["version"] = 1;
        // Reject gets a reason of its own, different from the first one, so that the comparison
        // below would notice if it had been overwritten.
        if (endpoint == u"reject") {
            body["reason"] = "দ্বিতীয় কারণ";
        }
        checkRefusal(f.post(endpoint.toStdString(), body, admin), 409, texts::entryChanged);
        // Compares with the state after the first rejection: the first reason and version 2 must
        // both have survived.
        JCOMPARE(f.listed(admin, entry["id"]), changed);
    }

    // No entry has this id. The version sent does not matter, as the missing entry is found out
    // first and gives 404 rather than 409.
    void missingEntryIsNotFound()
    {
        checkRefusal(f.post("delete", Json { { "id", 987654 }, { "version", 1 } }, f.session("anika")), 404,
            texts::entryNotFound);
    }

    void deletedEntryLeavesTheListButIsKept()
    {
        const std::string karim = f.session("karim");
        const Json entry = f.createEntry(karim);
        const HttpReply deleted
            = f.post("delete", Json { { "id", entry["id"] }, { "version", entry["version"] } }, karim);
        checkJson(deleted);
        QCOMPARE(deleted.status, 200);
        // listed() gives null when the id is not in the list.
        QVERIFY(f.listed(karim, entry["id"]).is_null());
        JCOMPARE(f.get("entries", karim).json, Json::array());

        QSqlDatabase db = f.store().connection();
        // Read from the table because no request shows the entry any more. fromValue is used since
        // std::int64_t may be long, for which QVariant has no constructor of its own.
        QSqlQuery row = sql(db, u"SELECT title, deleted_by, deleted_at FROM entries WHERE id = ?"_s,
            { QVariant::fromValue(entry["id"].get<std::int64_t>()) });
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), u"অফিসের কাগজ কেনা"_s);
        QCOMPARE(row.value(1).toString(), u"karim"_s);
        QVERIFY(row.value(2).toLongLong() > 0);
        // A second delete with the old version changes nothing.
        QCOMPARE(f.post("delete", Json { { "id", entry["id"] }, { "version", entry["version"] } }, karim).status, 404);
    }

    void reviewRecordsReviewerAndReason()
    {
        const std::string admin = f.session("anika");
        const Json entry = f.createEntry(f.session("karim"));
        // Has spaces at both ends on purpose. Title and notes lose theirs, a reason does not.
        const std::string reason = "  রসিদ সংযুক্ত নেই ";
        const HttpReply rejected = f.post(
            "reject", Json { { "id", entry["id"] }, { "version", entry["version"] }, { "reason", reason } }, admin);
        checkJson(rejected);
        QCOMPARE(rejected.status, 200);
        JCOMPARE(rejected.json["status"], "rejected");
        JCOMPARE(rejected.json["reviewer"], "anika");
        JCOMPARE(rejected.json["rejection_reason"], reason); // kept exactly as typed

        // A rejection is not final: the reviewer may approve the same expense later, using the
        // version that the rejection returned. Approving empties the reason, so an approved entry
        // never shows an old one here.
        const HttpReply approved
            = f.post("approve", Json { { "id", entry["id"] }, { "version", rejected.json["version"] } }, admin);
        QCOMPARE(approved.status, 200);
        JCOMPARE(approved.json["status"], "approved");
        JCOMPARE(approved.json["rejection_reason"], "");

        // Only pending or rejected expenses are reviewed.
        checkRefusal(f.post("approve", Json { { "id", entry["id"] }, { "version", approved.json["version"] } }, admin),
            409, texts::notAwaitingReview);
        // Income is approved on creation and so was never waiting for a review. Its current
        // version is sent, which leaves the status as the only cause for the 409.
        const Json income = f.createEntry(admin, "income");
        checkRefusal(f.post("reject",
                         Json { { "id", income["id"] }, { "version", income["version"] }, { "reason", "" } }, admin),
            409, texts::notAwaitingReview);
    }

    void entryValidation_data()
    {
        QTest::addColumn<QString>("member");
        // Holding JSON text rather than a plain string lets a row send null or a number. A string
        // needs its quotes inside the value: an empty amount is the two characters "" and not an
        // empty value, which would leave the member out.
        QTest::addColumn<QString>("value"); // JSON text; empty: member left out
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("paisa"); // stored amount on success, -1 to skip

        const QString badAmount = QString::fromUtf8(texts::badAmount);
        // Zero is refused in every way of writing it, with one or more digits, with decimals, in
        // Bengali digits and in a mix of both.
        for (const char *zero : { "0", "00", "0.0", "0.00", "০", "০.০০", "0০.০" }) {
            QTest::addRow("amount zero %s", zero)
                << u"amount"_s << u"\"%1\""_s.arg(QString::fromUtf8(zero)) << 400 << badAmount << qint64(-1);
        }
        // Eleven digits before the point, three after it, a bare point at either end, separators,
        // signs, letters and exponents are all refused. The last one is in Arabic digits: only
        // Western and Bengali digits count.
        for (const char *bad : { "12345678901", "1.234", "1.", ".5", "1,000", "-5", "+5", "", "১২ক", "1e3", "١٢" }) {
            QTest::addRow("amount %s", bad)
                << u"amount"_s << u"\"%1\""_s.arg(QString::fromUtf8(bad)) << 400 << badAmount << qint64(-1);
        }
        // Adds a row that must succeed and also names the stored amount in paisa. The mixed
        // "১2.5", for example, is 12.5 and gives 1250.
        const auto good = [](const char *name, const char *text, qint64 paisa) {
            QTest::newRow(name) << u"amount"_s << u"\"%1\""_s.arg(QString::fromUtf8(text)) << 201 << QString() << paisa;
        };
        good("amount one paisa", "0.01", 1);
        good("amount one paisa in Bengali", "০.০১", 1);
        good("amount in Bengali digits", "১২৫০.৫০", 125050);
        good("amount mixed digits", "১2.5", 1250);
        good("amount with spaces", "  42 ", 4200);
        // The largest amount: 9999999999.99 becomes 999999999999 paisa, far beyond 32 bits, which
        // is why the column is qint64.
        good("amount ten digits and paisa", "9999999999.99", 999999999999);
        // Amounts travel as strings. A JSON number is treated like a member that is not there, so
        // the text is not the one for a bad amount.
        QTest::newRow("amount as a number")
            << u"amount"_s << u"12"_s << 400 << QString::fromUtf8(texts::missingMember) << qint64(-1);

        // The limit is the date in Bangladesh, not the date on the machine that runs the test.
        // Around midnight the two can differ.
        const QDate today = bangladeshToday();
        const auto day = [](const char *name, const QString &text, int status, const char *error) {
            QTest::newRow(name) << u"day"_s << u"\"%1\""_s.arg(text) << status
                                << (error ? QString::fromUtf8(error) : QString()) << qint64(-1);
        };
        day("today in Bangladesh", today.toString(u"yyyy-MM-dd"_s), 201, nullptr);
        day("tomorrow in Bangladesh", today.addDays(1).toString(u"yyyy-MM-dd"_s), 400, texts::futureDay);
        // The lower limit is inclusive: the first day of 2000 is accepted and the day before it is
        // refused.
        day("first day", u"2000-01-01"_s, 201, nullptr);
        day("before 2000", u"1999-12-31"_s, 400, texts::dayTooEarly);
        // Well formed, but 2023 was no leap year, so the date has to be checked against the
        // calendar and not just against a pattern.
        day("no such date", u"2023-02-29"_s, 400, texts::badDay);
        day("short form", u"2024-3-5"_s, 400, texts::badDay);
        // Unlike an amount, a day must be written in Western digits.
        day("Bengali digits", u"২০২৪-০৩-০৫"_s, 400, texts::badDay);

        QTest::newRow("kind other") << u"kind"_s << u"\"transfer\""_s << 400 << QString::fromUtf8(texts::badKind)
                                    << qint64(-1);
        QTest::newRow("title spaces") << u"title"_s << u"\"   \""_s << 400 << QString::fromUtf8(texts::noTitle)
                                      << qint64(-1);
        // The limit counts letters, not bytes: 120 times this letter is 360 bytes in UTF-8 and
        // must still be accepted.
        QTest::newRow("title 120 Bengali letters")
            << u"title"_s << u"\"%1\""_s.arg(QString(120, u'ক')) << 201 << QString() << qint64(-1);
        QTest::newRow("title 121 letters") << u"title"_s << u"\"%1\""_s.arg(QString(121, u'ক')) << 400
                                           << QString::fromUtf8(texts::titleTooLong) << qint64(-1);
        QTest::newRow("notes 500") << u"notes"_s << u"\"%1\""_s.arg(QString(500, u'খ')) << 201 << QString()
                                   << qint64(-1);
        QTest::newRow("notes 501") << u"notes"_s << u"\"%1\""_s.arg(QString(501, u'খ')) << 400
                                   << QString::fromUtf8(texts::notesTooLong) << qint64(-1);
        const QString missing = QString::fromUtf8(texts::missingMember);
        // Every member must be present, notes included, although notes may be empty. Leaving a
        // member out and sending null are refused with the same text.
        for (const char *member : { "day", "kind", "title", "notes", "amount", "request_id" }) {
            QTest::addRow("%s missing", member)
                << QString::fromUtf8(member) << QString() << 400 << missing << qint64(-1);
            QTest::addRow("%s null", member) << QString::fromUtf8(member) << u"null"_s << 400 << missing << qint64(-1);
        }
        QTest::newRow("title a number") << u"title"_s << u"5"_s << 400 << missing << qint64(-1);
    }
    void entryValidation()
    {
        QFETCH(QString, member);
        QFETCH(QString, value);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(qint64, paisa);
        const std::string karim = f.session("karim");
        Json body = ServiceFixture::newEntry();
        // An empty value means that the member is taken out of the body; otherwise the text is
        // parsed, so that null and numbers arrive as such.
        if (value.isEmpty()) {
            body.erase(member.toStdString());
        } else {
            body[member.toStdString()] = Json::parse(value.toStdString());
        }
        const HttpReply reply = f.post("entries", body, karim);
        checkJson(reply);
        QCOMPARE(reply.status, status);
        if (status >= 400) {
            QCOMPARE(q(reply.error()), error);
            // A refused entry must leave nothing behind. The count of 0 holds because the row
            // starts with an empty book.
            QCOMPARE(f.get("entries", karim).json.size(), size_t(0));
        } else if (paisa >= 0) {
            QCOMPARE(reply.json["amount"].get<qint64>(), paisa);
        }
    }

    void longReasonIsRefused()
    {
        const std::string admin = f.session("anika");
        const Json entry = f.createEntry(admin);
        const Json base { { "id", entry["id"] }, { "version", entry["version"] } };
        Json body = base;
        // One letter over the limit. The same entry and version are then used with exactly 500, so
        // that request also shows that the refusal changed nothing.
        body["reason"] = std::string(501, 'x');
        checkRefusal(f.post("reject", body, admin), 400, texts::reasonTooLong);
        body["reason"] = std::string(500, 'x');
        QCOMPARE(f.post("reject", body, admin).status, 200);
    }

    void unreadableBodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString unreadable = QString::fromUtf8(texts::unreadableRequest);
        QTest::newRow("empty") << QByteArray() << 400 << unreadable;
        QTest::newRow("not JSON") << QByteArray("day=2024-01-01") << 400 << unreadable;
        QTest::newRow("array") << QByteArray("[]") << 400 << unreadable;
        // Complete and well formed apart from the title, whose two bytes cannot occur in UTF-8. It
        // is refused as unreadable as a whole instead of storing a damaged text.
        QTest::newRow("invalid UTF-8 in a text")
            << QByteArray("{\"day\":\"2024-01-01\",\"kind\":\"expense\",\"title\":\"\xff\xfe\",\"notes\":\"\","
                          "\"amount\":\"5\",\"request_id\":\"r1\"}")
            << 400 << unreadable;
        QTest::newRow("truncated") << QByteArray("{\"day\":") << 400 << unreadable;
        // One byte over the largest body, taken from the server's own limits so that the row
        // follows if they change. The status is 413, and the client still gets a JSON reply that
        // it can show.
        QTest::newRow("huge") << QByteArray(qsizetype(http::HttpLimits {}.maxBodyBytes + 1), ' ') << 413
                              << QString::fromUtf8(texts::tooLarge);
    }
    void unreadableBodiesAreRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        const std::string karim = f.session("karim");
        // Sent as raw bytes, because most of these bodies could not be produced from a Json value.
        const HttpReply reply = f.postRaw("/velmora/api/entries", body.toStdString(), karim);
        checkJson(reply);
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.error()), error);
        QCOMPARE(f.get("entries", karim).json.size(), size_t(0));
    }

    void foreignOriginIsRefused_data()
    {
        QTest::addColumn<QString>("origin"); // empty: no Origin header
        QTest::addColumn<QString>("endpoint");
        // Sign-in is in the list as well, so the origin is checked even for requests that need no
        // session.
        for (const char *endpoint : { "login", "entries", "heads", "head-edit", "head-active", "budget" }) {
            QTest::addRow("none %s", endpoint) << QString() << QString::fromLatin1(endpoint);
            QTest::addRow("other site %s", endpoint) << u"https://evil.example"_s << QString::fromLatin1(endpoint);
            // The rows below differ from an accepted origin only in the scheme or by a slash at
            // the end. The comparison is exact, with no tidying up beforehand.
            QTest::addRow("plain http %s", endpoint) << u"http://velmora.test"_s << QString::fromLatin1(endpoint);
            QTest::addRow("trailing slash %s", endpoint) << u"https://velmora.test/"_s << QString::fromLatin1(endpoint);
            QTest::addRow("null %s", endpoint) << u"null"_s << QString::fromLatin1(endpoint);
        }
    }
    void foreignOriginIsRefused()
    {
        QFETCH(QString, origin);
        QFETCH(QString, endpoint);
        const std::string karim = f.session("karim");
        const std::string originText = origin.toStdString();
        // The login body would be accepted with the right origin. The other endpoints all get an
        // entry, which does not suit heads or budget; that the refusal still names the origin
        // shows that it is checked before the body.
        const Json body = endpoint == u"login"
            ? Json { { "username", "karim" }, { "password", ServiceFixture::password } }
            : ServiceFixture::newEntry();
        // A null pointer leaves the header out, which is not the same as sending the word "null".
        // The text is kept in a variable because c_str() must stay valid during the call.
        const HttpReply reply
            = f.post(endpoint.toStdString(), body, karim, origin.isEmpty() ? nullptr : originText.c_str());
        checkRefusal(reply, 403, texts::foreignOrigin);
        QCOMPARE(f.get("entries", karim).json.size(), size_t(0));
        QCOMPARE(f.get("heads", karim).json["items"].size(), size_t(0));
    }

    // --- accounts ---

    void accountsAreListedAndCreated()
    {
        const std::string admin = f.session("anika");
        const HttpReply created = f.post("users",
            Json { { "username", " salma.k " }, { "password", "  twelve chars " }, { "role", "admin" } }, admin);
        checkJson(created);
        QCOMPARE(created.status, 201);
        const HttpReply list = f.get("users", admin);
        checkJson(list);
        // The four accounts of the fixture and the new one, which comes last.
        QCOMPARE(list.json.size(), size_t(5));
        for (const Json &account : list.json) {
            // Comparing the full list of names also makes sure that no password hash slips into
            // the reply.
            QCOMPARE(keys(account), (std::vector<std::string> { "id", "username", "role", "active" }));
        }
        JCOMPARE(list.json[0],
            (Json { { "id", f.accountId("anika") }, { "username", "anika" }, { "role", "admin" }, { "active", 1 } }));
        JCOMPARE(list.json[4],
            (Json {
                { "id", f.accountId("salma.k") }, { "username", "salma.k" }, { "role", "admin" }, { "active", 1 } }));

        // The new account signs in with the password exactly as typed and must change it.
        const HttpReply login = f.signIn("salma.k", "  twelve chars ");
        QCOMPARE(login.status, 200);
        JCOMPARE(login.json["mustChangePassword"], true);
        JCOMPARE(login.json["role"], "admin");
    }

    void badAccountsAreRefused_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString good = u"long enough password"_s;
        // The name is lowered before it is compared with the existing ones, so KARIM collides with
        // karim. This is a conflict, 409, while a malformed name is 400.
        QTest::newRow("taken, other case")
            << u"KARIM"_s << good << u"accountant"_s << 409 << QString::fromUtf8(texts::userNameTaken);
        QTest::newRow("empty name") << QString() << good << u"accountant"_s << 400
                                    << QString::fromUtf8(texts::badUserName);
        QTest::newRow("Bengali name") << u"করিম"_s << good << u"accountant"_s << 400
                                      << QString::fromUtf8(texts::badUserName);
        QTest::newRow("name with space") << u"a b"_s << good << u"accountant"_s << 400
                                         << QString::fromUtf8(texts::badUserName);
        QTest::newRow("eleven characters")
            << u"salma"_s << u"12345678901"_s << u"accountant"_s << 400 << QString::fromUtf8(texts::passwordTooShort);
        QTest::newRow("other role") << u"salma"_s << good << u"owner"_s << 400 << QString::fromUtf8(texts::badRole);
    }
    void badAccountsAreRefused()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, role);
        QFETCH(int, status);
        QFETCH(QString, error);
        const std::string admin = f.session("anika");
        const HttpReply reply = f.post("users",
            Json { { "username", username.toStdString() }, { "password", password.toStdString() },
                { "role", role.toStdString() } },
            admin);
        checkJson(reply);
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.error()), error);
        // Still the four accounts of the fixture: nothing was created along the way.
        QCOMPARE(f.get("users", admin).json.size(), size_t(4));
    }

    void onlyAccountantsAreSwitched()
    {
        const std::string admin = f.session("anika");
        // An administrator cannot be switched off, not even by herself. This is 403, whereas an id
        // that does not exist is 404.
        checkRefusal(f.post("user-active", Json { { "id", f.accountId("anika") }, { "active", false } }, admin), 403,
            texts::onlyAccountantsSwitch);
        checkRefusal(
            f.post("user-active", Json { { "id", 999999 }, { "active", false } }, admin), 404, texts::accountNotFound);
        // A number is refused although replies show the state as 0 or 1. A client must not send
        // back the value from the list as it is.
        checkRefusal(f.post("user-active", Json { { "id", f.accountId("karim") }, { "active", 0 } }, admin), 400,
            texts::missingMember);
    }

    // --- passwords ---

    void forcedChangeFlow()
    {
        const HttpReply login = f.signIn("newbie");
        JCOMPARE(login.json["mustChangePassword"], true);
        const std::string token = login.json["token"];
        checkRefusal(f.get("entries", token), 403, texts::mustChangePassword);
        // A wrong current password is 403 and not 401, as the session is still good. The next two
        // requests use the same token and depend on that.
        checkRefusal(
            f.post("change-password",
                Json { { "currentPassword", "wrong password!" }, { "newPassword", "a brand new password" } }, token),
            403, texts::wrongCurrentPassword);
        checkRefusal(
            f.post("change-password",
                Json { { "currentPassword", ServiceFixture::password }, { "newPassword", "too short" } }, token),
            400, texts::passwordTooShort);
        const HttpReply changed = f.post("change-password",
            Json { { "currentPassword", ServiceFixture::password }, { "newPassword", "a brand new password" } }, token);
        checkJson(changed);
        QCOMPARE(changed.status, 200);
        // The change also ends the session that made it, so the user has to sign in again with the
        // new password.
        checkRefusal(f.get("entries", token), 401, texts::sessionEnded);
        QCOMPARE(f.signIn("newbie").status, 401);
        const HttpReply again = f.signIn("newbie", "a brand new password");
        QCOMPARE(again.status, 200);
        JCOMPARE(again.json["mustChangePassword"], false);
        QCOMPARE(f.get("entries", again.json["token"].get<std::string>()).status, 200);
    }

    void passwordChangeEndsEverySessionOfTheUser()
    {
        // Two sessions of the same user and one of another. The change is made in the first, and
        // must end the second as well without touching Rahim's.
        const std::string first = f.session("karim");
        const std::string second = f.session("karim");
        const std::string other = f.session("rahim");
        QCOMPARE(
            f.post("change-password",
                 Json { { "currentPassword", ServiceFixture::password }, { "newPassword", "karim's new password" } },
                 first)
                .status,
            200);
        QCOMPARE(f.get("entries", first).status, 401);
        QCOMPARE(f.get("entries", second).status, 401);
        QCOMPARE(f.get("entries", other).status, 200);
    }

    // An administrator gives another account, an accountant's or an
    // administrator's, a temporary password: the old password and every
    // session of that account are dead, and the temporary one signs in held on
    // the forced change until it is replaced.
    void passwordResetGivesATemporaryPassword_data()
    {
        QTest::addColumn<QString>("user"); // as the card sends it
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("switchedOff");
        QTest::newRow("accountant") << u"karim"_s << u"accountant"_s << false;
        QTest::newRow("name in other case") << u"Karim"_s << u"accountant"_s << false;
        QTest::newRow("another administrator") << u"salma"_s << u"admin"_s << false;
        QTest::newRow("accountant switched off") << u"karim"_s << u"accountant"_s << true;
    }
    void passwordResetGivesATemporaryPassword()
    {
        QFETCH(QString, user);
        QFETCH(QString, role);
        QFETCH(bool, switchedOff);
        const std::string admin = f.session("anika");
        if (role == u"admin") {
            QCOMPARE(
                f.post("users",
                     Json { { "username", "salma" }, { "password", ServiceFixture::password }, { "role", "admin" } },
                     admin)
                    .status,
                201);
            // As if the first password had been changed already.
            f.store().write([](QSqlDatabase &db) { sql(db, u"UPDATE accounts SET must_change = 0"_s); });
        }
        // Accounts are stored in lower case. The tests' own lookups use this form, while the reset
        // is sent the name as the row spells it.
        const std::string name = user.toLower().toStdString();
        const std::string first = f.session(name);
        const std::string second = f.session(name);
        const std::string other = f.session("rahim");
        // Only after the sessions have been opened, since an account that is off cannot sign in.
        if (switchedOff) {
            QCOMPARE(
                f.post("user-active", Json { { "id", f.accountId(name) }, { "active", false } }, admin).status, 200);
        }

        const HttpReply reset = f.post("password-reset", Json { { "username", user.toStdString() } }, admin);
        checkJson(reset);
        QCOMPARE(reset.status, 200);
        QCOMPARE(keys(reset.json), (std::vector<std::string> { "username", "temporaryPassword" }));
        JCOMPARE(reset.json["username"], name);
        const std::string temporary = reset.json["temporaryPassword"];
        // Four groups of four, without look-alikes (0/O, 1/l/I), within the password rule.
        QVERIFY2(QRegularExpression(u"^[a-km-np-zA-HJ-NP-Z2-9]{4}(-[a-km-np-zA-HJ-NP-Z2-9]{4}){3}$"_s)
                     .match(q(temporary))
                     .hasMatch(),
            temporary.c_str());
        QVERIFY(qsizetype(temporary.size()) >= Protocol::minPasswordLength);

        // Only its argon2id hash is kept.
        {
            // The block closes the query before the next requests write to the same database.
            QSqlDatabase db = f.store().connection();
            QSqlQuery row
                = sql(db, u"SELECT password_hash, must_change FROM accounts WHERE username = ?"_s, { q(name) });
            QVERIFY(row.next());
            QVERIFY(row.value(0).toString().startsWith(u"$argon2id$"_s));
            QVERIFY(!row.value(0).toString().contains(q(temporary)));
            QCOMPARE(row.value(1).toInt(), 1);
        }

        // Every session of the account is over, no one else's.
        checkRefusal(f.get("entries", first), 401, texts::sessionEnded);
        checkRefusal(f.get("entries", second), 401, texts::sessionEnded);
        QCOMPARE(f.get("entries", other).status, 200);
        QCOMPARE(f.get("entries", admin).status, 200);
        // The temporary password is correct here, so the text must be the one for an account that
        // is off. It is then switched on again so that the rest of the test holds for this row
        // too.
        if (switchedOff) {
            // Still off: the reset switches nothing on.
            checkRefusal(f.signIn(name, temporary), 403, texts::accountOff);
            QCOMPARE(
                f.post("user-active", Json { { "id", f.accountId(name) }, { "active", true } }, admin).status, 200);
        }

        // The old password is dead; the temporary one signs in held on the change.
        checkRefusal(f.signIn(name), 401, texts::wrongCredentials);
        const HttpReply login = f.signIn(name, temporary);
        QCOMPARE(login.status, 200);
        JCOMPARE(login.json["mustChangePassword"], true);
        JCOMPARE(login.json["role"], role.toStdString());
        const std::string token = login.json["token"];
        checkRefusal(f.get("entries", token), 403, texts::mustChangePassword);
        // The temporary password cannot be kept by giving it as the new one, which would lift the
        // forced change without replacing anything. The session survives this refusal and makes
        // the real change next.
        checkRefusal(
            f.post("change-password", Json { { "currentPassword", temporary }, { "newPassword", temporary } }, token),
            400, texts::samePassword);
        QCOMPARE(f.post("change-password",
                      Json { { "currentPassword", temporary }, { "newPassword", "a password of my own" } }, token)
                     .status,
            200);
        const HttpReply again = f.signIn(name, "a password of my own");
        QCOMPARE(again.status, 200);
        JCOMPARE(again.json["mustChangePassword"], false);
        QCOMPARE(f.get("entries", again.json["token"].get<std::string>()).status, 200);
    }

    void everyResetGivesAnotherPassword()
    {
        const std::string admin = f.session("anika");
        // Neither password is used in between: the second reset must replace the first even if
        // nobody has signed in with it.
        const HttpReply one = f.post("password-reset", Json { { "username", "karim" } }, admin);
        const HttpReply two = f.post("password-reset", Json { { "username", "karim" } }, admin);
        QCOMPARE(one.status, 200);
        QCOMPARE(two.status, 200);
        QVERIFY(one.json["temporaryPassword"] != two.json["temporaryPassword"]);
        // Only the last one signs in.
        checkRefusal(f.signIn("karim", one.json["temporaryPassword"]), 401, texts::wrongCredentials);
        QCOMPARE(f.signIn("karim", two.json["temporaryPassword"]).status, 200);
    }

    void passwordResetRefusals_data()
    {
        QTest::addColumn<QString>("caller");
        // Raw bytes, because a Json object could not hold the same member twice, as one of the
        // rows needs.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("origin"); // empty: the service's own
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString own = QString::fromUtf8(texts::ownPasswordReset);
        const QString notFound = QString::fromUtf8(texts::accountNotFound);
        const QString missing = QString::fromUtf8(texts::missingMember);
        // Administrators change their own password with the current one.
        QTest::newRow("own account") << u"anika"_s << QByteArray(R"({"username":"anika"})") << QString() << 403 << own;
        // The name is normalised before it is compared with the caller's, so spaces and capitals
        // do not get round the rule.
        QTest::newRow("own account, other case")
            << u"anika"_s << QByteArray(R"({"username":" ANIKA "})") << QString() << 403 << own;
        QTest::newRow("accountant") << u"karim"_s << QByteArray(R"({"username":"rahim"})") << QString() << 403
                                    << QString::fromUtf8(texts::noPermission);
        // The role is judged first: an accountant is told that the permission is missing, not that
        // one's own password is changed elsewhere.
        QTest::newRow("accountant, own") << u"karim"_s << QByteArray(R"({"username":"karim"})") << QString() << 403
                                         << QString::fromUtf8(texts::noPermission);
        QTest::newRow("unknown user") << u"anika"_s << QByteArray(R"({"username":"ghost"})") << QString() << 404
                                      << notFound;
        // Such a name would be 400 when creating an account. Here it simply matches nobody and is
        // 404, like any unknown name.
        QTest::newRow("name no account can have")
            << u"anika"_s << QByteArray(R"({"username":"করিম"})") << QString() << 404 << notFound;
        QTest::newRow("no name") << u"anika"_s << QByteArray("{}") << QString() << 400 << missing;
        QTest::newRow("name a number") << u"anika"_s << QByteArray(R"({"username":7})") << QString() << 400 << missing;
        // The second name exists and could be reset. The body must be refused as a whole instead
        // of letting one of the two names win.
        QTest::newRow("name twice") << u"anika"_s << QByteArray(R"({"username":"ghost","username":"karim"})")
                                    << QString() << 400 << QString::fromUtf8(texts::unreadableRequest);
        QTest::newRow("foreign origin") << u"anika"_s << QByteArray(R"({"username":"karim"})")
                                        << u"https://evil.example"_s << 403 << QString::fromUtf8(texts::foreignOrigin);
    }
    void passwordResetRefusals()
    {
        QFETCH(QString, caller);
        QFETCH(QByteArray, body);
        QFETCH(QString, origin);
        QFETCH(int, status);
        QFETCH(QString, error);
        const std::string token = f.session(caller.toStdString());
        const std::string karim = f.session("karim");
        // Takes a picture of all accounts. The stored hash includes its salt, so even setting the
        // same password again would show up. Ordering by id keeps the two lists comparable.
        const auto accounts = [this] {
            QSqlDatabase db = f.store().connection();
            QSqlQuery rows = sql(db, u"SELECT username, password_hash, must_change FROM accounts ORDER BY id"_s);
            QStringList out;
            while (rows.next()) {
                out << rows.value(0).toString() + u' ' + rows.value(1).toString() + u' ' + rows.value(2).toString();
            }
            return out;
        };
        const QStringList before = accounts();
        const std::string originText = origin.isEmpty() ? std::string(ServiceFixture::origin) : origin.toStdString();
        const HttpReply reply = f.postRaw("/velmora/api/password-reset", body.toStdString(), token, originText.c_str());
        checkJson(reply);
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.error()), error);
        // Nothing changed: every password and forced change as it was, the sessions live on.
        QCOMPARE(accounts(), before);
        // A reset ends the sessions of its account, so live sessions for the caller and for Karim
        // are a second sign that none took place.
        QCOMPARE(f.get("entries", token).status, 200);
        QCOMPARE(f.get("entries", karim).status, 200);
    }

    void bootstrapMakesTheFirstAdministratorOnly()
    {
        // The fixture's store has accounts already, so nothing may be created there.
        QVERIFY(!f.service().bootstrapAdmin(u"boss"_s, "long enough password"));
        // A separate, empty SQLite file, whichever database the fixture runs on. migrate() has to
        // create the tables before the service can look for accounts.
        Store empty(u"sqlite:"_s + f.dir().filePath(u"empty.sqlite"_s));
        empty.migrate();
        CashService service(empty, {});
        QVERIFY(service.bootstrapAdmin(u"boss"_s, "long enough password"));
        // Another name on purpose: the refusal comes from an account being there and not from the
        // name being taken. The last check confirms that boss is the only row.
        QVERIFY(!service.bootstrapAdmin(u"boss2"_s, "long enough password"));
        QSqlDatabase db = empty.connection();
        QSqlQuery row = sql(db, u"SELECT username, role, must_change, password_hash FROM accounts"_s);
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), u"boss"_s);
        QCOMPARE(row.value(1).toString(), u"admin"_s);
        // The first administrator also has to replace the password given at the start.
        QCOMPARE(row.value(2).toInt(), 1);
        QVERIFY(row.value(3).toString().startsWith(u"$argon2id$"_s));
        QVERIFY(!row.next());
    }

    // --- the protocol's edges ---

    void unknownPathsAndMethodsAnswerJson_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown endpoint") << u"GET"_s << u"/velmora/api/ledger"_s << 404;
        QTest::newRow("outside the API") << u"GET"_s << u"/index.html"_s << 404;
        // A known path with the wrong method is 405, an unknown path is 404.
        QTest::newRow("GET of a POST endpoint") << u"GET"_s << u"/velmora/api/login"_s << 405;
        QTest::newRow("PUT") << u"PUT"_s << u"/velmora/api/entries"_s << 405;
        QTest::newRow("DELETE") << u"DELETE"_s << u"/velmora/api/entries"_s << 405;
    }
    void unknownPathsAndMethodsAnswerJson()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        // Sent as an administrator and with the right origin, so that neither the session nor the
        // origin can be the reason for the refusal.
        const HttpReply reply = f.send(method.toStdString(), path.toStdString(), {},
            { { "Authorization", "Bearer " + f.session("anika") }, { "Origin", ServiceFixture::origin } });
        checkJson(reply);
        QCOMPARE(reply.status, status);
        QVERIFY(reply.json["error"].is_string());
    }

    // --- the writer's batches ---

    // Writes that reach the writer together run in one transaction: a failing
    // one is undone alone, and the kept ones share one raise of the change marker.
    void writesCommittedInOneBatch_data()
    {
        QTest::addColumn<QString>("jobs"); // in batch order: g a good write, f one that fails
        QTest::newRow("good, failing, good: both good writes kept") << u"gfg"_s;
        QTest::newRow("a lone failing write keeps nothing") << u"f"_s;
        // The marker raised by the failing write is undone with it. The next write must raise it
        // anew and not take it as done for this batch.
        QTest::newRow("a failing write that raised the marker first") << u"fgg"_s;
        QTest::newRow("several writes share one change marker") << u"ggg"_s;
    }
    void writesCommittedInOneBatch()
    {
        QFETCH(QString, jobs);
        Store &store = f.store();
        // A scratch table of the writer's own connection, where every write below runs.
        store.write([](QSqlDatabase &db) {
            // A temporary table is visible to the connection that made it and to no other, so the
            // rows are also read back through write. The table may still be there from an earlier
            // row, hence IF NOT EXISTS and the delete.
            sql(db, u"CREATE TEMPORARY TABLE IF NOT EXISTS batch_probe (tag TEXT NOT NULL)"_s);
            sql(db, u"DELETE FROM batch_probe"_s);
        });
        // Taken after the scratch table is ready and before any job runs, so that a difference at
        // the end comes from the jobs alone.
        const std::int64_t before = store.read([](QSqlDatabase &db) { return EntryTable::generation(db); });

        // One write holds the writer until every job waits behind it, so that
        // the jobs make up the writer's next batch, in the order they queued.
        std::promise<void> holding, release;
        std::shared_future<void> released = release.get_future().share();
        std::thread holder([&] {
            // Tells the test that it is running, then blocks inside the writer until released.
            // Without the first signal the jobs could arrive before it and be run one at a time.
            store.write([&](QSqlDatabase &) {
                holding.set_value();
                released.wait();
            });
        });
        holding.get_future().wait();
        // Sized in advance, with one slot for each thread, so the threads need no lock. A slot
        // that stays empty means that the write threw.
        std::vector<std::optional<std::int64_t>> markers(jobs.size());
        std::vector<std::thread> writers;
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            const bool fails = jobs[i] == u'f';
            // i and fails are copied, because the loop goes on while the thread runs. The store
            // and the markers outlive the threads, which are joined below.
            writers.emplace_back([&store, &markers, i, fails] {
                try {
                    markers[i] = store.write([&](QSqlDatabase &db) {
                        // Done before the failure, so a write that fails has both a raised marker
                        // and an inserted row to be undone.
                        const std::int64_t marker = EntryTable::raiseMarker(db);
                        sql(db, u"INSERT INTO batch_probe (tag) VALUES (?)"_s, { int(i) });
                        if (fails) {
                            throw StoreError("refused by the test");
                        }
                        return marker;
                    });
                } catch (const StoreError &) {
                }
            });
            // The next thread starts only when this job is in the queue, which fixes the order.
            // The holder is already running and is not counted, so after job 0 one write is
            // waiting.
            QTRY_COMPARE_WITH_TIMEOUT(store.waitingWrites(), std::size_t(i + 1), 60000);
        }
        release.set_value();
        holder.join();
        for (std::thread &writer : writers) {
            writer.join();
        }

        std::vector<int> expectedKept;
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            // Each caller must learn its own outcome: a good write returns its marker even if its
            // neighbour failed, and a failing one gets its exception.
            QCOMPARE(markers[i].has_value(), jobs[i] == u'g');
            if (jobs[i] == u'g') {
                expectedKept.push_back(int(i));
            }
        }
        // Read through the writer, as no other connection sees this table. For "gfg" the tags left
        // are 0 and 2.
        const auto kept = store.write([](QSqlDatabase &db) {
            std::vector<int> tags;
            QSqlQuery rows = sql(db, u"SELECT tag FROM batch_probe ORDER BY tag"_s);
            while (rows.next()) {
                tags.push_back(rows.value(0).toInt());
            }
            return tags;
        });
        QCOMPARE(kept, expectedKept);
        const std::int64_t after = store.read([](QSqlDatabase &db) { return EntryTable::generation(db); });
        // However many writes were kept, the marker rises by one: "ggg" goes from, say, 7 to 8 and
        // not to 10. If none was kept it stays where it was.
        QCOMPARE(after, expectedKept.empty() ? before : before + 1);
        for (const auto &marker : markers) {
            if (marker) {
                // Each kept write was handed the value that is now stored, so a caller can rely on
                // the marker it got even though the batch was shared.
                QCOMPARE(*marker, after);
            }
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(ServiceApiTest)
#include "tst_serviceapi.moc"
