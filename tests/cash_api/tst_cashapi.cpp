// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The service client against a real HTTPS server on loopback.
#include "cash_api/CashApi.h"
#include "cash_api/Records.h"
#include "cash_api/ReplyDecoding.h"
#include "protocol/Wire.h"

#include "AwaitTask.h"
#include "Coding.h"
#include "HttpsTestServer.h"

#include "cash_api/HttpClient.h"
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Scripts replies on a local test server, makes calls through CashApi, and compares both what the
// caller gets and the requests the server recorded. Every test and every data row gets a new
// server and a new, signed-out client. Replies are queued before the call that consumes them,
// while a handler answers requests by code. The helpers turn values and failures into text, so one
// comparison covers both. The tests go from the entry list, with its codings, tags and deltas,
// through the other endpoints and failures to connections, time limits and abandoned calls.
Q_DECLARE_METATYPE(TestReply)

namespace {

// The outcome of a call: the failure text, or "ok".
template<typename T> QString outcome(QCoro::Task<T> task)
{
    // A RecordError gets a prefix, so a reply of the wrong shape cannot pass for an ApiFailure
    // with the same text. An exception of another type is not caught and reaches the test itself.
    try {
        awaitTask(std::move(task));
        return u"ok"_s;
    } catch (const ApiFailure &failure) {
        return failure.error();
    } catch (const RecordError &error) {
        return u"RecordError: "_s + error.text();
    }
}

// Everything a reader can get from an entry list.
std::string describe(const EntryList &list)
{
    // Besides the record it writes out the values kept beside it: flags, day key, amount and
    // search text. Two lists thus compare equal only if these agree as well. An empty list gives
    // an empty text.
    std::string out;
    for (const Entry &entry : list) {
        out += list.record(entry).dump() + " flags " + std::to_string(entry.flags) + " day "
            + std::to_string(entry.dayKey) + " amount " + std::to_string(entry.amount) + " search "
            + std::string(list.searchText(entry)) + '\n';
    }
    return out;
}

// The list described, or the failure that refused it.
template<typename Decode> std::string listOutcome(Decode decode)
{
    // Used for the expected and the actual side alike, so a body that the decoder refuses is
    // compared by its refusal and needs no special case.
    try {
        return describe(decode());
    } catch (const RecordError &error) {
        return "RecordError: " + error.text().toStdString();
    } catch (const ApiFailure &failure) {
        return "ApiFailure: " + failure.error().toStdString();
    }
}

// Awaits the entry list and keeps its outcome, if one ever comes back.
QCoro::Task<> watchList(CashApi *api, std::optional<std::string> *outcome)
{
    // `outcome` stays empty for as long as the call has not come back, which is what the tests of
    // abandoned calls look for. Both pointers are plain, so the text must outlive the coroutine.
    try {
        const EntryList list = co_await api->entryList();
        *outcome = describe(list);
    } catch (const ApiFailure &failure) {
        *outcome = "ApiFailure: " + failure.error().toStdString();
    }
}

// A book of `count` usual records, with a few texts of every kind.
QByteArray entriesText(int count)
{
    // The records vary by index: every third is income, every fifth pending, and every seventh has
    // an escaped quote in its notes. Days run from 10 to 28 and start again, so a long list is not
    // in day order. The Bengali titles put characters of several bytes throughout the text.
    QByteArray text = "[";
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + QByteArray(R"({"id":)") + QByteArray::number(i + 1)
            + R"(,"version":1,"day":"2024-03-)" + QByteArray::number(10 + i % 19) + R"(","kind":")"
            + (i % 3 == 0 ? "income" : "expense") + R"(","title":"খাতা )" + QByteArray::number(i)
            + (i % 7 == 0 ? "\",\"notes\":\"n\\\"q\",\"amount\":" : "\",\"notes\":\"n\",\"amount\":")
            + QByteArray::number(i * 125) + R"(,"status":")" + (i % 5 == 0 ? "pending" : "approved")
            + R"(","author":"rahim","reviewer":null,"rejection_reason":""})";
    }
    return text + "]";
}

// A zstd frame per run of about 17 kB, as the service sends its list.
QByteArray zstdFrames(const QByteArray &text)
{
    QByteArray out;
    // The text is cut every 17408 bytes without regard to records or characters, so a frame may
    // end inside either and the decoder has to carry the rest over. The last frame is shorter, and
    // an empty text gives no frame at all.
    for (qsizetype at = 0; at < text.size(); at += 17 * 1024) {
        out += TestCoding::zstd(text.mid(at, 17 * 1024));
    }
    return out;
}

// Awaits a call and notes whether anything at all (value or failure) came back.
QCoro::Task<> watch(CashApi *api, bool *reached)
{
    // Catches everything, since the tests using it ask whether the call came back at all and not
    // how.
    try {
        co_await api->entries();
    } catch (...) {
    }
    *reached = true;
}

// An entry record as the service writes it.
QByteArray record(int id, const char *day, const char *title = "t", int version = 1)
{
    // The title goes into the JSON without escaping, so it must hold no quote or backslash. The
    // day and the title are filled in by one call, so a percent sign in one cannot be taken for
    // the other's place.
    return QStringLiteral(R"({"id":%1,"version":%2,"day":"%3","kind":"expense","title":"%4","notes":"",)"
                          R"("amount":100,"status":"pending","author":"a","reviewer":null,"rejection_reason":""})")
        .arg(id)
        .arg(version)
        .arg(QString::fromLatin1(day), QString::fromUtf8(title))
        .toUtf8();
}

QByteArray array(const QList<QByteArray> &records)
{
    // An empty list gives "[]".
    return '[' + records.join(',') + ']';
}

// A list reply with its tag and generation.
TestReply tagged(const QByteArray &body, const QByteArray &tag, const QByteArray &generation)
{
    TestReply reply = TestReply::json(200, body);
    // The assignment replaces the whole header list; more headers, such as Content-Encoding, have
    // to be appended afterwards.
    reply.headers = { { "ETag", tag }, { Protocol::Header::generation, generation } };
    return reply;
}

// A delta reply: the changes since `base`, bringing the list to `tag` and `generation`.
TestReply delta(const QByteArray &body, const QByteArray &base, const QByteArray &tag, const QByteArray &generation)
{
    TestReply reply = tagged(body, tag, generation);
    // This header is what sets a delta apart from a whole list: it names the generation the
    // changes start from, which must be the one the client holds.
    reply.headers.append({ Protocol::Header::delta, base });
    return reply;
}

} // namespace

class CashApiTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<CashApi> m_api;

    // Replaces the client, and the session goes with the old one; a test that needs both calls
    // this first and signs in afterwards.
    CashApi *makeApi(const QString &origin, std::chrono::milliseconds timeout = CashApi::defaultTimeout)
    {
        m_api = std::make_unique<CashApi>(origin, new HttpClient, nullptr, timeout);
        return m_api.get();
    }

    // Signs in through a scripted "login" reply.
    void signIn(const QByteArray &token = "tok-1")
    {
        m_server->enqueue(TestReply::json(200, R"({"token":")" + token + R"(","role":"accountant"})"));
        // In a helper, a failed QCOMPARE returns from the helper only; the test is marked as
        // failed but its next lines still run.
        QCOMPARE(outcome(m_api->login(u"rahim"_s, u"secret"_s)), u"ok"_s);
        QVERIFY(m_api->signedIn());
        // Forgets the sign-in request, so that constFirst() in a test is the first request the
        // test itself made. The count of connections is not reset: exchangesShareAKeptConnection
        // counts the sign-in's too.
        m_server->clearRequests();
    }

private Q_SLOTS:
    // Runs once, before the first test, so that the clients accept the test server's certificate.
    void initTestCase() { HttpsTestServer::trustTestCa(); }

    // Qt Test runs this before each test and before each data row, so no queued reply, session or
    // held list passes from one row to the next.
    void init()
    {
        m_server = std::make_unique<HttpsTestServer>();
        makeApi(m_server->origin());
    }

    // The client goes first, so it does not see its connections break as the server is destroyed.
    void cleanup()
    {
        m_api.reset();
        m_server.reset();
    }

    void entriesIsABareGetOfTheEndpointAddress()
    {
        // No sign-in comes before this call, which is why no authorization header is expected
        // below. The two records have different members: entries() hands them over as they are and
        // fills nothing in.
        m_server->enqueue(TestReply::json(200, R"([{"id":2,"title":"খাতা"},{"id":1}])"));
        const RecordList records = awaitTask(m_api->entries());
        QCOMPARE(records.size(), 2);
        // The text comes back byte for byte: members in the order sent, and Bengali letters not
        // turned into escapes.
        QCOMPARE(records.at(0).dump(), std::string(R"({"id":2,"title":"খাতা"})"));
        QVERIFY(records.at(1).at("id") == Json(1));

        QCOMPARE(m_server->requests().size(), 1);
        const TestRequest &request = m_server->requests().constFirst();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.path, "/velmora/api/entries");
        QCOMPARE(request.header("accept"), "application/json");
        QVERIFY(!request.hasHeader("authorization"));
        QVERIFY(!request.hasHeader("content-type"));
        QVERIFY(!request.hasHeader("origin"));
        QVERIFY(request.body.isEmpty());
    }

    // The entry list asked for compressed: every coding decodes to the same
    // records as the plain reply; a body that cannot be decoded is unreadable.
    void codedEntryLists_data()
    {
        QTest::addColumn<QByteArray>("coding"); // empty: no Content-Encoding
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        const QByteArray text = R"([{"id":2,"version":1,"day":"2024-03-05","kind":"expense","title":"খাতা",)"
                                R"("notes":"","amount":12550,"status":"pending","author":"rahim","reviewer":null,)"
                                R"("rejection_reason":""},{"id":1,"version":3,"day":"2024-03-06","kind":"income",)"
                                R"("title":"চাঁদা","notes":"n","amount":5,"status":"approved","author":"karim",)"
                                R"("reviewer":null,"rejection_reason":""}])";
        // A gzip header without optional fields takes ten bytes, so byte 12 lies in the compressed
        // data: the reply still looks like gzip and fails only while being decoded.
        QByteArray corrupt = TestCoding::gzip(text);
        corrupt[12] = char(corrupt[12] ^ 0x40);
        const QString ok = u"ok"_s;
        const QString unreadable = CashApi::unreadableReplyText();
        QTest::newRow("identity") << QByteArray() << text << ok;
        QTest::newRow("gzip") << QByteArray("gzip") << TestCoding::gzip(text) << ok;
        QTest::newRow("zstd") << QByteArray("zstd") << TestCoding::zstd(text) << ok;
        QTest::newRow("corrupt gzip") << QByteArray("gzip") << corrupt << unreadable;
        // Everything up to the cut is sound, so the decoder must notice that the frame never
        // finished and not accept what it has so far.
        QTest::newRow("zstd cut short") << QByteArray("zstd") << TestCoding::zstd(text).chopped(4) << unreadable;
        // The body is readable JSON, so it is the unknown coding's name alone that gets it
        // refused.
        QTest::newRow("a coding never asked for") << QByteArray("br") << text << unreadable;
    }
    void codedEntryLists()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        signIn();
        // Builds the same reply afresh for both calls. The header is left out for an empty coding,
        // since an empty Content-Encoding would be another case.
        const auto reply = [&] {
            TestReply r = TestReply::json(200, body);
            if (!coding.isEmpty()) {
                r.headers.append({ "Content-Encoding", coding });
            }
            return r;
        };
        m_server->enqueue(reply());
        try {
            const EntryList list = awaitTask(m_api->entryList());
            // Reached only if the list was decoded, so a row that expects a failure fails here.
            QCOMPARE(u"ok"_s, outcome);
            QCOMPARE(list.size(), 2);
            QVERIFY(list.record(list.at(0)).at("title") == Json("খাতা"));
            QVERIFY(list.record(list.at(1)).at("amount") == Json(5));
        } catch (const ApiFailure &failure) {
            QCOMPARE(failure.error(), outcome);
        }
        // The client names the codings it can decode, zstd first.
        QCOMPARE(m_server->requests().constFirst().header("accept-encoding"), "zstd, gzip");
        // The record list of the same reply, too.
        m_server->enqueue(reply());
        // The fetched column hides the helper of the same name, hence the `::`.
        QCOMPARE(::outcome(m_api->entries()), outcome);
        QVERIFY(m_api->signedIn());
    }

    // The entry list is decoded as its body arrives: the list, or the failure,
    // is that of decoding the whole body, whatever the coding and framing.
    void entryListDecodedAsItArrives_data()
    {
        QTest::addColumn<TestReply>("reply");
        QTest::addColumn<QByteArray>("text"); // the body decoded, whose whole decode is expected
        QTest::addColumn<QString>("failure"); // set: the failure expected instead
        QTest::addColumn<bool>("held"); // a tagged list is fetched first and held
        using Framing = TestReply::Framing;
        // Builds a reply with the given coding and framing: a stated length, chunks, or a body
        // that ends when the connection closes.
        const auto reply = [](int status, QByteArray body, QByteArray coding = {}, Framing framing = Framing::Length) {
            TestReply r = TestReply::json(status, std::move(body));
            if (!coding.isEmpty()) {
                r.headers.append({ "Content-Encoding", coding });
            }
            r.framing = framing;
            return r;
        };
        const QByteArray text = entriesText(8000); // past what is decoded before the worker takes over
        // The first amount is 2^64, one more than an unsigned 64-bit integer holds, and the second
        // record has the member "kind" twice.
        const QByteArray lenient
            = R"([{"id":1,"amount":18446744073709551616},{"kind":"income","id":2,"title":"t","kind":"expense"}])";
        const QString unreadable = CashApi::unreadableReplyText();
        const QString none;

        QTest::newRow("plain, length") << reply(200, text) << text << none << false;
        QTest::newRow("plain, chunked") << reply(200, text, {}, Framing::Chunked) << text << none << false;
        QTest::newRow("plain, framed by the close") << reply(200, text, {}, Framing::Close) << text << none << false;
        QTest::newRow("zstd frames, length") << reply(200, zstdFrames(text), "zstd") << text << none << false;
        QTest::newRow("zstd frames, chunked")
            << reply(200, zstdFrames(text), "zstd", Framing::Chunked) << text << none << false;
        QTest::newRow("gzip, framed by the close")
            << reply(200, TestCoding::gzip(text), "gzip", Framing::Close) << text << none << false;

        // Cut in the middle of a record: framed by the close, the body ends
        // there; with a length, the exchange failed.
        const QByteArray cut = text.left(text.size() / 2 + 7);
        // The expected outcome is worked out from the same cut text, so the row asks that decoding
        // on arrival agrees with decoding the whole, whatever that gives.
        QTest::newRow("plain, cut mid-record by the close")
            << reply(200, cut, {}, Framing::Close) << cut << none << false;
        // Here the cut falls in the compressed bytes, so the coding itself is incomplete and no
        // text is there to compare with.
        QTest::newRow("zstd, cut mid-record by the close")
            << reply(200, zstdFrames(text).left(zstdFrames(text).size() / 2), "zstd", Framing::Close) << text
            << unreadable << false;
        // The stated length promises the whole body but only half is sent. The exchange has
        // failed, so the connection's text is expected and not the unreadable reply's.
        TestReply lost = reply(200, zstdFrames(text), "zstd");
        lost.cutAfter = lost.body.size() / 2;
        QTest::newRow("zstd, connection lost within the length")
            << lost << text << CashApi::connectionFailureText() << false;

        // The frames before the damaged one decode well, so records may have been read already;
        // none of them may be handed out.
        QByteArray corrupt = zstdFrames(text);
        corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
        QTest::newRow("zstd, a corrupt frame in the middle")
            << reply(200, corrupt, "zstd") << text << unreadable << false;
        // Spaces inside the list, far past the most a body may decode to.
        const QByteArray spaces = TestCoding::zstd(QByteArray(16 * 1024 * 1024, ' '));
        // Decodes to 36 times 16 MiB, or 576 MiB, of spaces between two brackets. That is valid
        // JSON for an empty list, so only the limit on the decoded size can refuse it, while the
        // body sent stays small.
        const QByteArray bomb = TestCoding::zstd("[") + spaces.repeated(36) + TestCoding::zstd("]");
        QTest::newRow("zstd, decoding past the limit") << reply(200, bomb, "zstd") << text << unreadable << false;

        // Records only the lenient parser reads: the whole body decides.
        QTest::newRow("lenient records, plain") << reply(200, lenient) << lenient << none << false;
        QTest::newRow("lenient records, zstd")
            << reply(200, TestCoding::zstd(lenient), "zstd", Framing::Chunked) << lenient << none << false;
        const QByteArray wrongShape = R"([{"id":1},2,{"id":3}])";
        QTest::newRow("an element not an object")
            << reply(200, TestCoding::zstd(wrongShape), "zstd") << wrongShape << none << false;
        // Compared with the whole decode, like the rows above: the client must refuse or accept it
        // in the same words.
        QTest::newRow("not a list") << reply(200, R"({"id":1})") << QByteArray(R"({"id":1})") << none << false;
        QTest::newRow("empty body") << reply(200, {}) << QByteArray() << none << false;

        // An error's text is read whole, as ever, coded or not.
        const QByteArray error = R"({"error":"অনুমতি নেই"})";
        QTest::newRow("error status, JSON error") << reply(403, error) << text << u"অনুমতি নেই"_s << false;
        QTest::newRow("error status, zstd JSON error")
            << reply(403, TestCoding::zstd(error), "zstd", Framing::Chunked) << text << u"অনুমতি নেই"_s << false;
        QTest::newRow("error status, not JSON") << reply(500, "<html>oops</html>") << text << unreadable << false;

        TestReply notModified { 304 };
        notModified.headers = { { "ETag", "\"v7-zstd\"" } };
        // The same 304 is used twice: with nothing held it stands for no list, and with the list
        // held it stands for `text`.
        QTest::newRow("304 without a list held") << notModified << text << unreadable << false;
        QTest::newRow("304 with a list held") << notModified << text << none << true;
    }
    void entryListDecodedAsItArrives()
    {
        QFETCH(TestReply, reply);
        QFETCH(QByteArray, text);
        QFETCH(QString, failure);
        QFETCH(bool, held);
        signIn();
        if (held) {
            // Carries the tag that the 304 of this row repeats, so the client has a list to answer
            // from.
            TestReply full = TestReply::json(200, zstdFrames(text));
            full.headers = { { "Content-Encoding", "zstd" }, { "ETag", "\"v7-zstd\"" } };
            m_server->enqueue(full);
            QCOMPARE(outcome(m_api->entryList()), u"ok"_s);
        }
        m_server->enqueue(reply);
        // A null `failure` means that the outcome is the one of decoding `text` in one piece; the
        // rows pass a null string for that, not an empty one.
        const std::string expected = failure.isNull()
            ? listOutcome([&] { return ReplyDecoding::decodeEntryList(text); })
            : "ApiFailure: " + failure.toStdString();
        QCOMPARE(listOutcome([&] { return awaitTask(m_api->entryList()); }), expected);
        QCOMPARE(m_api->signedIn(), true);
        // The client is left as it was: the next fetch works.
        m_server->enqueue(TestReply::json(200, "[]"));
        QCOMPARE(outcome(m_api->entryList()), u"ok"_s);
    }

    // A list fetch that ends while its body is still arriving, and being
    // decoded: the outcome is the exchange's, as ever, and nothing is left
    // decoding behind it.
    void listFetchEndsMidBody_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("time-out") << u"time-out"_s;
        QTest::newRow("closed") << u"closed"_s;
        QTest::newRow("client destroyed") << u"destroyed"_s;
        QTest::newRow("signed out meanwhile") << u"signed out"_s;
    }
    void listFetchEndsMidBody()
    {
        QFETCH(QString, end);
        // Only the time-out row gets a short limit. In the others the test itself ends the call,
        // and a limit running out first would spoil them.
        makeApi(m_server->origin(), end == u"time-out"_s ? 400ms : CashApi::defaultTimeout);
        signIn();
        // The head at once, then the body a byte at a time.
        const QByteArray text = entriesText(2);
        m_server->enqueue(TestReply { .status = 200, .body = text, .trickle = 1ms });
        // Declared before the task so that it is destroyed after it, since the coroutine writes
        // through a pointer to it.
        std::optional<std::string> outcome;
        QCoro::Task<> call = watchList(m_api.get(), &outcome);
        // At one byte a millisecond, 150 ms is too short for the body of well over 300 bytes: the
        // head has come and the list is half read.
        QTest::qWait(150);
        QVERIFY(!outcome);
        if (end == u"time-out"_s) {
            QTRY_VERIFY(outcome);
            QCOMPARE(*outcome, "ApiFailure: " + CashApi::connectionFailureText().toStdString());
        } else if (end == u"closed"_s || end == u"destroyed"_s) {
            if (end == u"closed"_s) {
                m_api->close();
            } else {
                m_api.reset();
            }
            // Long enough for the rest of the body. Neither a value nor a failure may arrive:
            // closing or destroying the client leaves the call suspended for good.
            QTest::qWait(300);
            QVERIFY(!outcome);
            QVERIFY(!call.isReady());
        } else {
            // Dropping the session does not cancel the exchange, so the list still arrives whole.
            // The wait is generous because the rest of the body keeps trickling in.
            m_api->dropSession();
            QTRY_VERIFY_WITH_TIMEOUT(outcome, 10000);
            QCOMPARE(*outcome, describe(ReplyDecoding::decodeEntryList(text)));
        }
    }

    // The list kept with its tag: asked again with If-None-Match, a 304 gives
    // back the very list held; without a list held a 304 is unreadable.
    void unchangedListComesFromTheOneHeld()
    {
        signIn();
        const QByteArray text
            = R"([{"id":1,"version":1,"day":"2024-03-05","kind":"income","title":"t","notes":"",)"
              R"("amount":100,"status":"approved","author":"a","reviewer":null,"rejection_reason":""}])";
        // The tag belongs to this coded reply and is opaque to the client, which has to send it
        // back unchanged, quotes included.
        TestReply full = TestReply::json(200, TestCoding::zstd(text));
        full.headers = { { "Content-Encoding", "zstd" }, { "ETag", "\"v7-zstd\"" } };
        TestReply notModified { 304 };
        notModified.headers = { { "ETag", "\"v7-zstd\"" } };

        // A 304 before any list: nothing to stand for.
        m_server->enqueue(notModified);
        // Without a list the client sends no If-None-Match, so a 304 answers a question it never
        // asked.
        QCOMPARE(outcome(m_api->entryList()), CashApi::unreadableReplyText());
        QVERIFY(!m_server->requests().constLast().hasHeader("if-none-match"));

        m_server->enqueue(full);
        const EntryList first = awaitTask(m_api->entryList());
        m_server->enqueue(notModified);
        const EntryList again = awaitTask(m_api->entryList());
        QCOMPARE(m_server->requests().constLast().header("if-none-match"), "\"v7-zstd\"");
        // Sharing shows that the list was handed out again and not decoded or copied; equal
        // contents alone would not prove that.
        QVERIFY(again.isSharedWith(first));
        QCOMPARE(again.record(again.at(0)).dump(), first.record(first.at(0)).dump());
        // Unchanged again and again: the held list is handed out, never given away.
        for (int round = 0; round < 2; ++round) {
            m_server->enqueue(notModified);
            const EntryList still = awaitTask(m_api->entryList());
            QCOMPARE(still.size(), 1);
            QVERIFY(still.isSharedWith(first));
        }

        // The record list never asks for a 304, and does not take one.
        m_server->enqueue(notModified);
        // entries() has no list to fall back on, though the client holds one for entryList().
        QCOMPARE(outcome(m_api->entries()), CashApi::unreadableReplyText());
        QVERIFY(!m_server->requests().constLast().hasHeader("if-none-match"));

        // Signing out drops the list: the next session starts without one.
        m_api->dropSession();
        // The sign-in is needed again because dropSession() ended the session; the client itself
        // is the same one, so a list it had kept would show.
        signIn();
        m_server->enqueue(notModified);
        QCOMPARE(outcome(m_api->entryList()), CashApi::unreadableReplyText());
        QVERIFY(!m_server->requests().constLast().hasHeader("if-none-match"));
    }

    // A delta is laid over the list held: the entries it changed or deleted
    // go, its records come in the list's order, and the list is the one a full
    // fetch decodes to. The next question names the new tag and generation.
    void deltaIsLaidOverTheListHeld_data()
    {
        QTest::addColumn<QByteArray>("coding"); // empty: no Content-Encoding
        QTest::newRow("plain") << QByteArray();
        QTest::newRow("gzip") << QByteArray("gzip");
        QTest::newRow("zstd") << QByteArray("zstd");
    }
    void deltaIsLaidOverTheListHeld()
    {
        QFETCH(QByteArray, coding);
        signIn();
        // The list is in order of day, and of id within a day: 1 and 4 share the first of March,
        // and 2 comes after them in spite of its smaller id.
        const QList<QByteArray> held { record(1, "2024-03-01"), record(4, "2024-03-01"), record(2, "2024-03-02"),
            record(3, "2024-03-05"), record(7, "2024-03-09") };
        m_server->enqueue(tagged(array(held), "\"v1\"", "10"));
        const EntryList first = awaitTask(m_api->entryList());

        // 2 moved to a later day and edited, 5 new between 1 and 4's day and 3's,
        // 6 new at the end, 3 deleted, 99 (never held) deleted.
        const QByteArray body = R"({"changed":[)" + record(5, "2024-03-01") + ',' + record(2, "2024-03-06", "নতুন", 2)
            + ',' + record(6, "2024-04-01") + R"(],"deleted":[3,99]})";
        // Starts from generation 10, the one just fetched, and leads to 12. The numbers need not
        // follow one another; only the start has to match the list held.
        TestReply changes = delta(coding == "gzip" ? TestCoding::gzip(body)
                : coding == "zstd"                 ? TestCoding::zstd(body)
                                                   : body,
            "10", "\"v2\"", "12");
        if (!coding.isEmpty()) {
            changes.headers.append({ "Content-Encoding", coding });
        }
        m_server->enqueue(changes);
        const EntryList second = awaitTask(m_api->entryList());
        QCOMPARE(m_server->requests().constLast().header("if-none-match"), "\"v1\"");
        QCOMPARE(m_server->requests().constLast().header(Protocol::Header::changesSince), "10");
        // Worked out by hand: 5 goes after 4 on the same day, 2 moves to the sixth of March, and 6
        // goes to the end. 3 is gone, and the unknown 99 has no effect.
        const QList<QByteArray> after { record(1, "2024-03-01"), record(4, "2024-03-01"), record(5, "2024-03-01"),
            record(2, "2024-03-06", "নতুন", 2), record(7, "2024-03-09"), record(6, "2024-04-01") };
        // The result must equal a list decoded from scratch, so nothing kept beside the records
        // may be left over from the old ones.
        QVERIFY(second == ReplyDecoding::decodeEntryList(QByteArrayView(array(after))));
        QVERIFY(!(second == first));
        QCOMPARE(first.size(), 5); // the list handed out before is as it was

        // Laid over again, from the new generation; an empty delta changes nothing.
        m_server->enqueue(delta(R"({"changed":[],"deleted":[1]})", "12", "\"v3\"", "13"));
        const EntryList third = awaitTask(m_api->entryList());
        QCOMPARE(m_server->requests().constLast().header("if-none-match"), "\"v2\"");
        QCOMPARE(m_server->requests().constLast().header(Protocol::Header::changesSince), "12");
        // Entry 1 was the first, so mid(1) is the list without it.
        QVERIFY(third == ReplyDecoding::decodeEntryList(QByteArrayView(array(after.mid(1)))));
        // Changes no entry, yet moves the tag and the generation on; the next request has to name
        // 14 and no longer 13.
        m_server->enqueue(delta(R"({"changed":[],"deleted":[]})", "13", "\"v4\"", "14"));
        QVERIFY(awaitTask(m_api->entryList()) == third);
        // A 304 answers from the list the deltas made.
        TestReply notModified { 304 };
        notModified.headers = { { "ETag", "\"v4\"" }, { Protocol::Header::generation, "14" } };
        m_server->enqueue(notModified);
        QVERIFY(awaitTask(m_api->entryList()) == third);
        QCOMPARE(m_server->requests().constLast().header(Protocol::Header::changesSince), "14");
        // A peer that does not know the header sends the whole list: it is taken as always.
        const QByteArray whole = array({ record(8, "2024-05-01") });
        // The reply has no delta header, so it replaces the list, although the client asked for
        // changes since 14.
        m_server->enqueue(tagged(whole, "\"v9\"", "20"));
        QVERIFY(awaitTask(m_api->entryList()) == ReplyDecoding::decodeEntryList(QByteArrayView(whole)));
        m_server->enqueue(notModified);
        // Only the request matters here: it must name the tag and generation of the whole list
        // just taken, and nothing of the deltas before it.
        awaitTask(m_api->entryList());
        QCOMPARE(m_server->requests().constLast().header("if-none-match"), "\"v9\"");
        QCOMPARE(m_server->requests().constLast().header(Protocol::Header::changesSince), "20");
    }

    // A delta that is not one, or that fits no list held, is unreadable; the
    // list held is dropped, so the next fetch asks for the whole list.
    void malformedDeltaIsUnreadable_data()
    {
        // The generation the delta claims to start from; the test holds a list of generation 10,
        // so rows with "10" fail by their body alone.
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QByteArray>("body");
        // A sound record, so the rows using it fail for the repetition and not for its contents.
        const QByteArray r5 = record(5, "2024-03-01");
        QTest::newRow("not JSON") << QByteArray("10") << QByteArray(R"({"changed":[)");
        QTest::newRow("not an object") << QByteArray("10") << QByteArray("[]");
        QTest::newRow("changed not an array") << QByteArray("10") << QByteArray(R"({"changed":{},"deleted":[]})");
        // Both members are required: a missing list is not read as an empty one.
        QTest::newRow("no changed") << QByteArray("10") << QByteArray(R"({"deleted":[]})");
        QTest::newRow("no deleted") << QByteArray("10") << QByteArray(R"({"changed":[]})");
        QTest::newRow("deleted not an array") << QByteArray("10") << QByteArray(R"({"changed":[],"deleted":3})");
        QTest::newRow("id a text") << QByteArray("10") << QByteArray(R"({"changed":[],"deleted":["3"]})");
        QTest::newRow("id a fraction") << QByteArray("10") << QByteArray(R"({"changed":[],"deleted":[3.5]})");
        QTest::newRow("id null") << QByteArray("10") << QByteArray(R"({"changed":[],"deleted":[null]})");
        // 2^63, one more than the largest signed 64-bit id; it must be refused and not wrap to a
        // negative id.
        QTest::newRow("id past 63 bits") << QByteArray("10")
                                         << QByteArray(R"({"changed":[],"deleted":[9223372036854775808]})");
        // 2^64 does not fit an unsigned 64-bit integer either, so a parser may turn it into a
        // floating-point number; it is no id in that form.
        QTest::newRow("id past 64 bits") << QByteArray("10")
                                         << QByteArray(R"({"changed":[],"deleted":[18446744073709551616]})");
        QTest::newRow("id twice") << QByteArray("10") << QByteArray(R"({"changed":[],"deleted":[3,3]})");
        QTest::newRow("record not an object") << QByteArray("10") << QByteArray(R"({"changed":[5],"deleted":[]})");
        QTest::newRow("record without id")
            << QByteArray("10") << QByteArray(R"({"changed":[{"day":"2024-03-01"}],"deleted":[]})");
        QTest::newRow("record id a text")
            << QByteArray("10") << QByteArray(R"({"changed":[{"id":"5","day":"2024-03-01"}],"deleted":[]})");
        QTest::newRow("record without day") << QByteArray("10") << QByteArray(R"({"changed":[{"id":5}],"deleted":[]})");
        // Written like a day, but February has no 30th: the form alone is not enough, as the day
        // decides the record's place in the list.
        QTest::newRow("record day no day")
            << QByteArray("10") << QByteArray(R"({"changed":[{"id":5,"day":"2024-02-30"}],"deleted":[]})");
        QTest::newRow("record day a number")
            << QByteArray("10") << QByteArray(R"({"changed":[{"id":5,"day":20240301}],"deleted":[]})");
        QTest::newRow("record twice") << QByteArray("10")
                                      << QByteArray(R"({"changed":[)" + r5 + ',' + r5 + R"(],"deleted":[]})");
        // Taken one after the other, the two lists would give a result that depends on which goes
        // first, so the contradiction is refused.
        QTest::newRow("changed and deleted")
            << QByteArray("10") << QByteArray(R"({"changed":[)" + r5 + R"(],"deleted":[5]})");
        // The body is a sound, empty delta. Laid over generation 10 it could hide changes, so the
        // base must match even when there is nothing to change.
        QTest::newRow("another base") << QByteArray("9") << QByteArray(R"({"changed":[],"deleted":[]})");
        QTest::newRow("base not a count") << QByteArray("ten") << QByteArray(R"({"changed":[],"deleted":[]})");
    }
    void malformedDeltaIsUnreadable()
    {
        QFETCH(QByteArray, base);
        QFETCH(QByteArray, body);
        signIn();
        // A delta before any list: nothing to lay it over.
        m_server->enqueue(delta(R"({"changed":[],"deleted":[]})", "10", "\"v2\"", "12"));
        QCOMPARE(outcome(m_api->entryList()), CashApi::unreadableReplyText());

        const QByteArray held = array({ record(1, "2024-03-01"), record(3, "2024-03-05") });
        m_server->enqueue(tagged(held, "\"v1\"", "10"));
        QCOMPARE(outcome(m_api->entryList()), u"ok"_s);
        m_server->enqueue(delta(body, base, "\"v2\"", "12"));
        QCOMPARE(outcome(m_api->entryList()), CashApi::unreadableReplyText());
        // Shows that the client did ask for changes since 10, so the refusal comes from the reply
        // and not from a question never put.
        QCOMPARE(m_server->requests().constLast().header(Protocol::Header::changesSince), "10");
        QVERIFY(m_api->signedIn());

        m_server->enqueue(tagged(held, "\"v1\"", "10"));
        const EntryList whole = awaitTask(m_api->entryList());
        // With the list, its tag has to go as well: had the tag stayed, the service could answer
        // 304 for a list the client no longer has.
        QVERIFY(!m_server->requests().constLast().hasHeader("if-none-match"));
        QVERIFY(!m_server->requests().constLast().hasHeader(Protocol::Header::changesSince));
        QVERIFY(whole == ReplyDecoding::decodeEntryList(QByteArrayView(held)));
    }

    // The generation is sent back only when it is a count as the service
    // writes one; the tag alone still gets a 304.
    void onlyACountIsSentBack_data()
    {
        QTest::addColumn<QByteArray>("generation");
        QTest::addColumn<bool>("sent");
        QTest::newRow("count") << QByteArray("12") << true;
        QTest::newRow("zero") << QByteArray("0") << true;
        QTest::newRow("18 digits") << QByteArray("123456789012345678") << true;
        // This number would still fit a signed 64-bit integer, so the limit is on the digits: 18
        // always fit, while 19 may not.
        QTest::newRow("19 digits") << QByteArray("1234567890123456789") << false;
        QTest::newRow("negative") << QByteArray("-1") << false;
        QTest::newRow("not a number") << QByteArray("twelve") << false;
        // Two values in one header, as when a header is sent twice and joined; neither is picked.
        QTest::newRow("a list") << QByteArray("1, 2") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void onlyACountIsSentBack()
    {
        QFETCH(QByteArray, generation);
        QFETCH(bool, sent);
        signIn();
        TestReply list = TestReply::json(200, "[]");
        list.headers = { { "ETag", "\"v1\"" } };
        // The row with an empty value stands for a reply without the header.
        if (!generation.isEmpty()) {
            list.headers.append({ Protocol::Header::generation, generation });
        }
        m_server->enqueue(list);
        QCOMPARE(outcome(m_api->entryList()), u"ok"_s);
        // The second request is the one looked at, since the first has no list behind it. A full
        // reply to it is fine, as only the question matters.
        m_server->enqueue(list);
        QCOMPARE(outcome(m_api->entryList()), u"ok"_s);
        const TestRequest &asked = m_server->requests().constLast();
        QCOMPARE(asked.header("if-none-match"), "\"v1\"");
        QCOMPARE(asked.hasHeader(Protocol::Header::changesSince), sent);
        if (sent) {
            QCOMPARE(asked.header(Protocol::Header::changesSince), generation);
        }
    }

    // A service that never sends a tag is never asked with one; with the
    // extensions off, requests go out as they always did.
    void listExtensionsAddOnlyWhatThePeerTakes()
    {
        signIn();
        const QByteArray text = "[]";
        // Without an ETag there is nothing to name in the next request, even though a list was
        // read.
        m_server->enqueue(TestReply::json(200, text));
        m_server->enqueue(TestReply::json(200, text));
        QCOMPARE(outcome(m_api->entryList()), u"ok"_s);
        QCOMPARE(outcome(m_api->entryList()), u"ok"_s);
        QVERIFY(!m_server->requests().constLast().hasHeader("if-none-match"));

        TestReply tagged = TestReply::json(200, text);
        tagged.headers = { { "ETag", "\"v1\"" } };
        m_server->enqueue(tagged);
        QCOMPARE(outcome(m_api->entryList()), u"ok"_s);
        // The client holds a tagged list at this point, so the switch has to silence the
        // conditional headers as well as the codings.
        m_api->setListExtensions(false);
        m_server->enqueue(TestReply::json(200, text));
        QCOMPARE(outcome(m_api->entryList()), u"ok"_s);
        // The full list of names in their order: an extra header such as Accept-Encoding fails the
        // test, and so does a changed order.
        const QList<QByteArray> expected { "host", "accept", "authorization", "connection" };
        QCOMPARE(m_server->requests().constLast().headerNames(), expected);
    }

    void accountsReadsTheUsersEndpoint()
    {
        // The sign-in supplies the token "tok-1", which is expected in the authorization header
        // below.
        signIn();
        m_server->enqueue(TestReply::json(200, R"([{"id":7,"username":"karim","role":"admin","active":1}])"));
        const RecordList accounts = awaitTask(m_api->accounts());
        QCOMPARE(accounts.size(), 1);
        QVERIFY(Records::isAdmin(accounts.at(0)));
        QCOMPARE(m_server->requests().constFirst().path, "/velmora/api/users");
        QCOMPARE(m_server->requests().constFirst().header("authorization"), "Bearer tok-1");
    }

    // The reset's reply gives the temporary password; any other shape of a
    // 2xx reply is a type failure, and a refusal carries the service's text.
    void resetPasswordReadsTheTemporaryPassword_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome"); // the password, or the failure's text
        // The prefix is the one the test puts before a RecordError, so these rows also settle
        // which of the two failures is thrown.
        const QString wrong = u"RecordError: "_s + Failure::textOf(Failure::Reason::WrongShape);
        QTest::newRow("password") << 200 << QByteArray(R"({"username":"karim","temporaryPassword":"k7Pq-xM3d"})")
                                  << u"k7Pq-xM3d"_s;
        QTest::newRow("password alone") << 200 << QByteArray(R"({"temporaryPassword":"abcd"})") << u"abcd"_s;
        QTest::newRow("missing") << 200 << QByteArray(R"({"username":"karim"})") << wrong;
        // An empty password is refused like a missing one, so the caller never shows an empty text
        // as the new password.
        QTest::newRow("empty") << 200 << QByteArray(R"({"temporaryPassword":""})") << wrong;
        QTest::newRow("a number") << 200 << QByteArray(R"({"temporaryPassword":12345678})") << wrong;
        QTest::newRow("not an object") << 200 << QByteArray(R"(["abcd"])") << wrong;
        QTest::newRow("refused") << 404 << QByteArray(R"({"error":"অ্যাকাউন্টটি পাওয়া যায়নি।"})")
                                 << u"অ্যাকাউন্টটি পাওয়া যায়নি।"_s;
    }
    void resetPasswordReadsTheTemporaryPassword()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        signIn();
        m_server->enqueue(TestReply::json(status, reply));
        QString got;
        try {
            // `got` takes either the password or the failure's text, so one comparison serves
            // every row.
            got = awaitTask(m_api->resetPassword(u"karim"_s));
        } catch (const ApiFailure &failure) {
            got = failure.error();
        } catch (const RecordError &error) {
            got = u"RecordError: "_s + error.text();
        }
        QCOMPARE(got, outcome);
        const TestRequest &request = m_server->requests().constFirst();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, "/velmora/api/password-reset");
        // Compares the exact bytes: the one member, and no spaces.
        QCOMPARE(request.body, QByteArray(R"({"username":"karim"})"));
        QCOMPARE(request.header("authorization"), "Bearer tok-1");
    }

    void headsAreNothingWhenTheServiceAnswers404_data()
    {
        // A 404 gives an empty optional, which is kept apart from a service that has the endpoint
        // but no heads yet: "none" against "0".
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome"); // the heads' count, "none", or the failure's text
        QTest::newRow("two heads")
            << 200
            << QByteArray(R"({"items":[{"id":1,"name":"বেতন","kind":"expense","active":true,"order":1},)"
                          R"({"id":2,"name":"চাঁদা","kind":"income","active":false,"order":2}]})")
            << u"2"_s;
        QTest::newRow("no heads yet") << 200 << QByteArray(R"({"items":[]})") << u"0"_s;
        // An older service: its 404 body, JSON or not, says nothing more.
        QTest::newRow("older service") << 404 << QByteArray(R"({"error":"পাওয়া যায়নি"})") << u"none"_s;
        QTest::newRow("older service, html") << 404 << QByteArray("<html>Not Found</html>") << u"none"_s;
        // Only a 404 is read as nothing; any other refusal still reaches the caller with the
        // service's text.
        QTest::newRow("refused") << 403 << QByteArray(R"({"error":"অনুমতি নেই"})") << u"অনুমতি নেই"_s;
        // The heads must come under "items"; a bare array, the form used for entries and accounts,
        // is the wrong shape here.
        QTest::newRow("not a list") << 200 << QByteArray(R"([{"id":1}])")
                                    << Failure::textOf(Failure::Reason::WrongShape);
    }
    void headsAreNothingWhenTheServiceAnswers404()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        signIn();
        m_server->enqueue(TestReply::json(status, reply));
        QString got;
        try {
            const std::optional<HeadList> heads = awaitTask(m_api->heads());
            // Counts the heads only, so the head that is not active must be in the list too.
            got = heads ? QString::number(heads->size()) : u"none"_s;
        } catch (const ApiFailure &failure) {
            got = failure.error();
        } catch (const RecordError &error) {
            got = error.text();
        }
        QCOMPARE(got, outcome);
        const TestRequest &request = m_server->requests().constFirst();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.path, "/velmora/api/heads");
        // A missing endpoint must not cost the user the session.
        QVERIFY(m_api->signedIn());
    }

    void organisationIsNothingWhenTheServiceAnswers404_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome"); // name|address, "none", or the failure's text
        QTest::newRow("set") << 200 << QByteArray(R"({"address":"ঢাকা\nবাংলাদেশ","name":"সবুজ সংস্থা"})")
                             << u"সবুজ সংস্থা|ঢাকা\nবাংলাদেশ"_s;
        // Two empty texts are a valid answer and give "|", which differs from the "none" of a
        // service without the endpoint.
        QTest::newRow("never set") << 200 << QByteArray(R"({"address":"","name":""})") << u"|"_s;
        QTest::newRow("older service") << 404 << QByteArray("<html>Not Found</html>") << u"none"_s;
        // Both members are required, even though each may be empty.
        QTest::newRow("no address") << 200 << QByteArray(R"({"name":"সবুজ সংস্থা"})")
                                    << Failure::textOf(Failure::Reason::WrongShape);
        QTest::newRow("name not a text") << 200 << QByteArray(R"({"name":1,"address":""})")
                                         << Failure::textOf(Failure::Reason::WrongShape);
        // Valid JSON, so this is a failure of shape and not an unreadable reply.
        QTest::newRow("not an object") << 200 << QByteArray(R"(["সবুজ সংস্থা"])")
                                       << Failure::textOf(Failure::Reason::WrongShape);
    }
    void organisationIsNothingWhenTheServiceAnswers404()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        signIn();
        m_server->enqueue(TestReply::json(status, reply));
        QString got;
        try {
            const std::optional<CashApi::Organisation> kept = awaitTask(m_api->organisation());
            // The bar keeps the two texts apart, so a name returned as the address would show.
            got = kept ? kept->name + u'|' + kept->address : u"none"_s;
        } catch (const ApiFailure &failure) {
            got = failure.error();
        } catch (const RecordError &error) {
            got = error.text();
        }
        QCOMPARE(got, outcome);
        const TestRequest &request = m_server->requests().constFirst();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.path, "/velmora/api/organisation");
        QVERIFY(m_api->signedIn());
    }

    void settingTheOrganisationSendsBothTexts()
    {
        signIn();
        m_server->enqueue(TestReply::json(200, R"({"address":"ঢাকা\n","name":"সবুজ সংস্থা"})"));
        // The name goes out with its outer spaces, and the result is what the service replied:
        // trimming is left to the service, and the client takes over its version.
        const CashApi::Organisation kept = awaitTask(m_api->setOrganisation(u" সবুজ সংস্থা "_s, u"ঢাকা\n"_s));
        QCOMPARE(kept, (CashApi::Organisation { u"সবুজ সংস্থা"_s, u"ঢাকা\n"_s }));
        const TestRequest &request = m_server->requests().constFirst();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, "/velmora/api/organisation");
        // The name comes first, although the reply has the address first; the line break is sent
        // as an escape.
        QCOMPARE(request.body, QByteArray(R"({"name":" সবুজ সংস্থা ","address":"ঢাকা\n"})"));
    }

    void budgetsAskForTheFiscalYear()
    {
        signIn();
        m_server->enqueue(TestReply::json(200, R"({"items":[{"head":1,"fiscal_year":2026,"amount":5000000}]})"));
        const BudgetList budgets = awaitTask(m_api->budgets(2026));
        // Looked up by head and year together; the amount stays the integer that was sent.
        QCOMPARE(budgets.amountFor(1, 2026), std::optional<qint64>(5000000));
        QCOMPARE(m_server->requests().constFirst().path, "/velmora/api/budgets?fiscal_year=2026");
    }

    void postSendsOrderedHeadersAndCompactUtf8Body()
    {
        signIn();
        m_server->enqueue(TestReply::json(200, "{}"));
        // The members are added in an order that is not alphabetical, and the body below must keep
        // it. The amount is a text in Bengali digits that has to pass through unchanged.
        Json body = Json::object();
        body["day"] = "2024-03-05";
        body["title"] = "অফিস ভাড়া";
        body["amount"] = "১২৫০.৫০";
        body["id"] = 17;
        body["version"] = Json::array({ 1, "x" });
        QCOMPARE(outcome(m_api->request(u"edit"_s, body)), u"ok"_s);

        const TestRequest &request = m_server->requests().constFirst();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, "/velmora/api/edit");
        QCOMPARE(request.body,
            QByteArray(R"({"day":"2024-03-05","title":"অফিস ভাড়া","amount":"১২৫০.৫০","id":17,"version":[1,"x"]})"));
        QCOMPARE(request.header("content-type"), "application/json");
        QCOMPARE(request.header("origin"), m_server->origin().toUtf8());
        QCOMPARE(request.header("authorization"), "Bearer tok-1");
        const QList<QByteArray> names = request.headerNames();
        const qsizetype accept = names.indexOf("accept");
        // indexOf gives -1 for a missing header. With this one known to be there, each following
        // comparison also proves that the later header is present.
        QVERIFY(accept >= 0);
        QVERIFY(accept < names.indexOf("authorization"));
        QVERIFY(names.indexOf("authorization") < names.indexOf("content-type"));
        QVERIFY(names.indexOf("content-type") < names.indexOf("origin"));
    }

    void loginTrimsTheUserNameButNotThePassword()
    {
        QSignalSpy changed(m_api.get(), &CashApi::sessionChanged);
        m_server->enqueue(TestReply::json(200, R"({"token":"abc","role":"admin","mustChangePassword":true,"x":[1]})"));
        // The spaces around the name and its tab are cut off, but the spaces around the password
        // are part of it and must be sent.
        QCOMPARE(outcome(m_api->login(u"  rahim \t"_s, u" pass word "_s)), u"ok"_s);
        QCOMPARE(m_server->requests().constFirst().body,
            QByteArray(R"({"username":"rahim","password":" pass word ","remember":false})"));
        QVERIFY(!m_server->requests().constFirst().hasHeader("authorization"));
        QCOMPARE(m_api->token(), std::optional<QString>(u"abc"_s));
        QVERIFY(m_api->user());
        // The reply is kept whole as the user's record, including the token and a member "x" that
        // the client does not know.
        QCOMPARE(
            m_api->user()->dump(), std::string(R"({"token":"abc","role":"admin","mustChangePassword":true,"x":[1]})"));
        QVERIFY(Records::isAdmin(*m_api->user()));
        QVERIFY(Records::mustChangePassword(*m_api->user()));
        // One sign-in is announced once, though it sets both the token and the user.
        QCOMPARE(changed.count(), 1);
    }

    void signInReplyWithoutUsableTokenFails_data()
    {
        // All of these are JSON objects with status 200, so the sign-in fails on the token alone.
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("empty token") << QByteArray(R"({"token":""})");
        QTest::newRow("number token") << QByteArray(R"({"token":12})");
        QTest::newRow("no token") << QByteArray(R"({"role":"admin"})");
        QTest::newRow("null token") << QByteArray(R"({"token":null})");
    }
    void signInReplyWithoutUsableTokenFails()
    {
        QFETCH(QByteArray, reply);
        m_server->enqueue(TestReply::json(200, reply));
        QCOMPARE(outcome(m_api->login(u"rahim"_s, u"x"_s)), CashApi::signInFailedText());
        // Nothing of the reply may be kept: a user without a token would be half a session.
        QVERIFY(!m_api->token());
        QVERIFY(!m_api->user());
    }

    void forcedChangeNeedsTheJsonTrue_data()
    {
        // The flag is put into the reply as raw JSON, so a quoted "true" and a bare one are
        // different cases.
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<bool>("forced");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("text true") << QByteArray(R"("true")") << false;
        QTest::newRow("number 1") << QByteArray("1") << false;
        QTest::newRow("false") << QByteArray("false") << false;
    }
    void forcedChangeNeedsTheJsonTrue()
    {
        QFETCH(QByteArray, flag);
        QFETCH(bool, forced);
        m_server->enqueue(TestReply::json(200, R"({"token":"t","mustChangePassword":)" + flag + "}"));
        QCOMPARE(outcome(m_api->login(u"rahim"_s, u"x"_s)), u"ok"_s);
        QCOMPARE(Records::mustChangePassword(*m_api->user()), forced);
    }

    void refusedSignInKeepsThePreviousSession()
    {
        // A token of its own, "old", shows afterwards that the session is the earlier one and not
        // a new one.
        signIn("old");
        m_server->enqueue(TestReply::json(401, R"({"error":"ভুল নাম বা পাসওয়ার্ড।"})"));
        QCOMPARE(outcome(m_api->login(u"rahim"_s, u"wrong"_s)), u"ভুল নাম বা পাসওয়ার্ড।"_s);
        QCOMPARE(m_api->token(), std::optional<QString>(u"old"_s));
        QVERIFY(m_api->user());
    }

    // Every row starts signed in and calls "entries" (or "login" where named).
    void failedReplies_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // Also decides how often sessionChanged is expected: not at all when the session stays,
        // and once when it ends.
        QTest::addColumn<bool>("staysSignedIn");
        const QString unreadable = CashApi::unreadableReplyText();
        const QString failed = CashApi::requestFailedText();
        const QString entries = u"entries"_s;
        QTest::newRow("2xx empty body") << entries << 200 << QByteArray() << unreadable << true;
        QTest::newRow("204 empty body") << entries << 204 << QByteArray() << unreadable << true;
        QTest::newRow("2xx not json") << entries << 200 << QByteArray("ok") << unreadable << true;
        // The bytes FF and FE occur nowhere in valid UTF-8; the reply is refused as a whole, with
        // no replacement characters put in.
        QTest::newRow("2xx invalid utf8 in a text")
            << entries << 200 << QByteArray("[{\"title\":\"\xff\xfe\"}]") << unreadable << true;
        // E0 A6 opens a sequence of three bytes, as Bengali letters have, and the quote comes
        // where the third should be.
        QTest::newRow("2xx truncated utf8 sequence")
            << entries << 200 << QByteArray("[{\"title\":\"\xe0\xa6\"}]") << unreadable << true;
        // C0 AF is a slash spread over two bytes, a form that UTF-8 forbids although its bits
        // could be read.
        QTest::newRow("2xx overlong utf8")
            << entries << 200 << QByteArray("[{\"title\":\"\xc0\xaf\"}]") << unreadable << true;
        QTest::newRow("2xx trailing garbage") << entries << 200 << QByteArray("[] x") << unreadable << true;
        QTest::newRow("2xx byte-order mark") << entries << 200 << QByteArray("\xef\xbb\xbf[]") << unreadable << true;
        // The length is given because the literal holds a NUL: without it the array would end
        // there and the body would be a valid "[]".
        QTest::newRow("2xx NUL then bytes") << entries << 200 << QByteArray("[]\0[{}]", 7) << unreadable << true;
        QTest::newRow("401 byte-order mark keeps session")
            << entries << 401 << QByteArray("\xef\xbb\xbf{\"error\":\"x\"}") << unreadable << true;
        QTest::newRow("500 html page") << entries << 500 << QByteArray("<html>oops</html>") << unreadable << true;
        // A 401 ends the session only if its body is JSON; a page put in by something between
        // client and service does not sign the user out.
        QTest::newRow("401 html page keeps session")
            << entries << 401 << QByteArray("<html>401</html>") << unreadable << true;
        QTest::newRow("401 invalid utf8 keeps session")
            << entries << 401 << QByteArray("{\"error\":\"\xff\"}") << unreadable << true;
        QTest::newRow("401 error text ends session")
            << entries << 401 << QByteArray(R"({"error":"আবার সাইন ইন করুন।"})") << u"আবার সাইন ইন করুন।"_s << false;
        // Any JSON will do to end the session; without an error text the general one is shown.
        QTest::newRow("401 other json ends session") << entries << 401 << QByteArray("[]") << failed << false;
        // A 401 to "login" says that the name or password was wrong, and nothing about the session
        // already held.
        QTest::newRow("401 to login keeps session")
            << u"login"_s << 401 << QByteArray(R"({"error":"ভুল"})") << u"ভুল"_s << true;
        QTest::newRow("403 error text") << entries << 403 << QByteArray(R"({"error":"অনুমতি নেই"})") << u"অনুমতি নেই"_s
                                        << true;
        QTest::newRow("400 error text") << entries << 400 << QByteArray(R"({"error":"ভুল তথ্য"})") << u"ভুল তথ্য"_s << true;
        QTest::newRow("409 error text") << entries << 409 << QByteArray(R"({"error":"পুরনো সংস্করণ"})")
                                        << u"পুরনো সংস্করণ"_s << true;
        // Only a text counts as the service's own message, so the number is not shown.
        QTest::newRow("500 error number") << entries << 500 << QByteArray(R"({"error":42})") << failed << true;
        QTest::newRow("500 empty array") << entries << 500 << QByteArray("[]") << failed << true;
        QTest::newRow("500 null") << entries << 500 << QByteArray("null") << failed << true;
        // An empty error text is still a text: it is passed on as it is and not replaced by the
        // general one.
        QTest::newRow("500 empty error text") << entries << 500 << QByteArray(R"({"error":""})") << QString() << true;
        // The redirect is handled as a failed reply with its own text; following it would carry
        // the request to an address the caller did not choose.
        QTest::newRow("302 redirect not followed")
            << entries << 302 << QByteArray(R"({"error":"সরানো হয়েছে"})") << u"সরানো হয়েছে"_s << true;
    }
    void failedReplies()
    {
        QFETCH(QString, endpoint);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(bool, staysSignedIn);
        signIn();
        QSignalSpy changed(m_api.get(), &CashApi::sessionChanged);
        m_server->enqueue(TestReply::json(status, body));
        // No payload makes the request a GET; the "login" row needs one to be sent as a POST.
        const std::optional<Json> payload = endpoint == u"login"_s
            ? std::optional<Json>(Json { { "username", "a" }, { "password", "b" }, { "remember", false } })
            : std::nullopt;
        QCOMPARE(outcome(m_api->request(endpoint, payload)), text.isNull() ? QString(u""_s) : text);
        QCOMPARE(m_api->signedIn(), staysSignedIn);
        // The token and the user must go or stay together, so both are checked beside signedIn().
        QCOMPARE(m_api->token().has_value(), staysSignedIn);
        QCOMPARE(m_api->user().has_value(), staysSignedIn);
        QCOMPARE(changed.count(), staysSignedIn ? 0 : 1);
    }

    void signedOutAfter401TheNextRequestHasNoAuthorization()
    {
        signIn();
        m_server->enqueue(TestReply::json(401, R"({"error":"x"})"));
        // Queued up front, as the second call is made without a new sign-in. It succeeds only
        // because the scripted service does not ask for one; the point is the header that is
        // absent.
        m_server->enqueue(TestReply::json(200, "[]"));
        QCOMPARE(outcome(m_api->entries()), u"x"_s);
        QCOMPARE(outcome(m_api->entries()), u"ok"_s);
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(m_server->requests().at(0).hasHeader("authorization"));
        QVERIFY(!m_server->requests().at(1).hasHeader("authorization"));
    }

    void wrongShapeOfAListIsATypeFailure_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("object") << QByteArray(R"({"entries":[]})");
        // One wrong element refuses the whole list, and the sound record before it is not
        // returned.
        QTest::newRow("array with a number") << QByteArray(R"([{"id":1},2])");
        QTest::newRow("null") << QByteArray("null");
    }
    void wrongShapeOfAListIsATypeFailure()
    {
        QFETCH(QByteArray, body);
        signIn();
        m_server->enqueue(TestReply::json(200, body));
        // The body is valid JSON, so the failure is a RecordError; a body that is not JSON gives
        // the ApiFailure of an unreadable reply.
        QCOMPARE(outcome(m_api->entries()), u"RecordError: "_s + Failure::textOf(Failure::Reason::WrongShape));
        QVERIFY(m_api->signedIn());
    }

    void signInReplyThatIsNoObjectIsATypeFailure()
    {
        m_server->enqueue(TestReply::json(200, R"(["token"])"));
        // An array has no members to look in, so this is a failure of shape; an object without a
        // usable token gives the sign-in's own failure.
        QCOMPARE(
            outcome(m_api->login(u"a"_s, u"b"_s)), u"RecordError: "_s + Failure::textOf(Failure::Reason::WrongShape));
        QVERIFY(!m_api->signedIn());
    }

    void logoutPostsAnEmptyObjectThenSignsOut()
    {
        signIn();
        m_server->enqueue(TestReply::json(200, R"({"ok":true})"));
        QCOMPARE(outcome(m_api->logout()), u"ok"_s);
        QVERIFY(!m_api->token());
        QVERIFY(!m_api->user());
        const TestRequest &request = m_server->requests().constFirst();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, "/velmora/api/logout");
        // The body is an empty object and not nothing, so the request counts as a POST with JSON
        // content.
        QCOMPARE(request.body, "{}");
        QCOMPARE(request.header("content-type"), "application/json");
        QCOMPARE(request.header("origin"), m_server->origin().toUtf8());
    }

    void failedLogoutKeepsTheSession()
    {
        signIn();
        m_server->enqueue(TestReply::json(500, R"({"error":"পরে চেষ্টা করুন"})"));
        QCOMPARE(outcome(m_api->logout()), u"পরে চেষ্টা করুন"_s);
        // The service may still honour the token after a failed logout, so the client keeps it and
        // the user can try again.
        QVERIFY(m_api->signedIn());
    }

    void connectionFailures_data()
    {
        // Each situation is a different fault, yet all must give the same connection text.
        QTest::addColumn<QString>("situation");
        QTest::newRow("connection refused") << u"refused"_s;
        QTest::newRow("connection dropped") << u"drop"_s;
        QTest::newRow("dropped after a delay") << u"late drop"_s;
        QTest::newRow("untrusted certificate") << u"untrusted"_s;
        QTest::newRow("no reply within the limit") << u"slow"_s;
        QTest::newRow("reply trickles past the limit") << u"trickle"_s;
        QTest::newRow("client closed") << u"closed"_s;
    }
    void connectionFailures()
    {
        QFETCH(QString, situation);
        signIn();
        // A short limit stands in for the 25 seconds of production.
        const QString origin = situation == u"refused"_s ? HttpsTestServer::closedOrigin() : m_server->origin();
        const std::optional<QString> token = m_api->token();
        const std::optional<Record> user = m_api->user();
        // 300 ms lies between the scripted delays: the late drop at 50 ms comes before the limit,
        // and the slow reply at 900 ms after it.
        makeApi(origin, 300ms);
        if (situation == u"drop"_s) {
            m_server->setHandler([](const TestRequest &) { return TestReply { .drop = true }; });
        } else if (situation == u"late drop"_s) {
            m_server->setHandler([](const TestRequest &) { return TestReply { .delay = 50ms, .drop = true }; });
        } else if (situation == u"untrusted"_s) {
            // The reply is queued all the same, so a client that accepted the certificate would
            // succeed and fail the test.
            m_server->setUntrusted(true);
            m_server->enqueue(TestReply::json(200, "[]"));
        } else if (situation == u"slow"_s) {
            m_server->enqueue(TestReply { .status = 200, .body = "[]", .delay = 900ms });
        } else if (situation == u"trickle"_s) {
            // Data arrives every 60 ms, so only a limit on the whole exchange stops it.
            m_server->enqueue(TestReply { .status = 200, .body = "[1,2,3,4,5,6,7,8,9,10,11,12]", .trickle = 60ms });
        } else if (situation == u"closed"_s) {
            m_api->close();
        }
        QCOMPARE(outcome(m_api->entries()), CashApi::connectionFailureText());
        // In these three cases nothing may reach the server: no connection is made, the handshake
        // is refused before the request is written, or the client is closed already.
        if (situation == u"untrusted"_s || situation == u"refused"_s || situation == u"closed"_s) {
            QVERIFY(m_server->requests().isEmpty());
        }
    }

    // A server that reads the whole request and then drops the connection,
    // before any reply byte: the request must reach it once, never again.
    void eachRequestIsSentOnce_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QByteArray>("body"); // empty: a GET
        QTest::addColumn<int>("delay");
        // Some endpoints appear twice, as a GET and as a POST. The bodies are written compactly,
        // because they are compared byte for byte after being parsed and written again.
        const QList<QPair<QString, QByteArray>> endpoints {
            { u"login"_s, R"({"username":"a","password":"b","remember":false})" },
            { u"logout"_s, "{}" },
            { u"entries"_s, {} },
            { u"entries"_s,
                R"({"day":"2024-03-05","kind":"expense","title":"t","notes":"","amount":"1","request_id":"r"})" },
            { u"edit"_s,
                R"({"day":"2024-03-05","kind":"expense","title":"t","notes":"","amount":"1","id":1,"version":1})" },
            { u"delete"_s, R"({"id":1,"version":1})" },
            { u"approve"_s, R"({"id":1,"version":1})" },
            { u"reject"_s, R"({"id":1,"version":1,"reason":""})" },
            { u"users"_s, {} },
            { u"users"_s, R"({"username":"u","password":"p","role":"accountant"})" },
            { u"user-active"_s, R"({"id":1,"active":true})" },
            { u"change-password"_s, R"({"currentPassword":"a","newPassword":"b"})" },
        };
        for (const auto &[endpoint, body] : endpoints) {
            // Makes the row's name tell the two uses of an endpoint apart.
            const QByteArray name = (body.isEmpty() ? "GET " : "POST ") + endpoint.toUtf8();
            QTest::newRow(name + ", dropped at once") << endpoint << body << 0;
            QTest::newRow(name + ", dropped later") << endpoint << body << 80;
        }
    }
    void eachRequestIsSentOnce()
    {
        QFETCH(QString, endpoint);
        QFETCH(QByteArray, body);
        QFETCH(int, delay);
        signIn();
        // On a connection of its own (a GET on a kept one may be sent again, below).
        m_server->closeConnections();
        // Gives the client time to notice that its kept connection is gone, so the request goes
        // out on a new one.
        QTest::qWait(50);
        // A handler answers however many requests arrive, so a second attempt would be received
        // and counted too.
        m_server->setHandler([delay](const TestRequest &) {
            return TestReply { .delay = std::chrono::milliseconds(delay), .drop = true };
        });
        const std::optional<Json> payload
            = body.isEmpty() ? std::nullopt : std::optional<Json>(Json::parse(body.toStdString()));
        QCOMPARE(outcome(m_api->request(endpoint, payload)), CashApi::connectionFailureText());
        // Give a second attempt, were there one, the time to arrive.
        QTest::qWait(150);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().constFirst().path, "/velmora/api/" + endpoint.toUtf8());
        // Parsing and writing again keeps the members' order and adds no spaces.
        QCOMPARE(m_server->requests().constFirst().body, body);
    }

    // Exchanges one after another share one connection, until the client's
    // idle limit; with the extensions off, each has its own.
    void exchangesShareAKeptConnection_data()
    {
        QTest::addColumn<bool>("extensions");
        QTest::addColumn<int>("connections");
        QTest::newRow("kept alive") << true << 1;
        // Four is the sign-in plus the three calls below.
        QTest::newRow("extensions off") << false << 4;
    }
    void exchangesShareAKeptConnection()
    {
        QFETCH(bool, extensions);
        QFETCH(int, connections);
        // Set before the sign-in, so that its connection follows the rule as well and is not kept.
        m_api->setListExtensions(extensions);
        signIn();
        m_server->enqueue(TestReply::json(200, "[]"));
        m_server->enqueue(TestReply::json(200, "{}"));
        m_server->enqueue(TestReply::json(200, "[]"));
        QCOMPARE(outcome(m_api->entryList()), u"ok"_s);
        // A POST between two GETs shows that the kept connection serves both methods.
        QCOMPARE(outcome(m_api->request(u"delete"_s, Json::object())), u"ok"_s);
        QCOMPARE(outcome(m_api->accounts()), u"ok"_s);
        QCOMPARE(m_server->connectionCount(), connections);
    }

    // The server closes a kept connection as a request arrives on it: a GET
    // is sent once more on a new connection, a POST fails and is never sent again.
    void closedKeptConnection_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QByteArray>("body"); // empty: a GET
        QTest::addColumn<QString>("outcome");
        // The expected number of requests, which is also the expected number of connections: a GET
        // sent again has opened a second one, and a POST stays with the one from the sign-in.
        QTest::addColumn<int>("requests");
        QTest::newRow("GET entries") << u"entries"_s << QByteArray() << u"ok"_s << 2;
        QTest::newRow("POST delete") << u"delete"_s << QByteArray(R"({"id":1,"version":1})")
                                     << CashApi::connectionFailureText() << 1;
    }
    void closedKeptConnection()
    {
        QFETCH(QString, endpoint);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(int, requests);
        signIn();
        QCOMPARE(m_server->connectionCount(), 1);
        // The first reply drops the kept connection as the request comes in, and the second is
        // there for a new attempt. For the POST it stays unused: the service may have carried out
        // the deletion, so sending it again is not an option.
        m_server->enqueue(TestReply { .drop = true });
        m_server->enqueue(TestReply::json(200, "[]"));
        const std::optional<Json> payload
            = body.isEmpty() ? std::nullopt : std::optional<Json>(Json::parse(body.toStdString()));
        QCOMPARE(::outcome(m_api->request(endpoint, payload)), outcome);
        QTest::qWait(150); // time for a second request, were there one
        QCOMPARE(m_server->requests().size(), requests);
        for (const TestRequest &request : m_server->requests()) {
            QCOMPARE(request.body, body);
        }
        QCOMPARE(m_server->connectionCount(), requests);
    }

    // A kept connection that the server closed while idle is not used.
    void idleConnectionClosedByTheServerIsDropped()
    {
        signIn();
        m_server->closeConnections();
        // Time for the closing to reach the client while it is idle; without it the request could
        // still go out on the old connection.
        QTest::qWait(100);
        m_server->enqueue(TestReply::json(200, "[]"));
        QCOMPARE(outcome(m_api->entries()), u"ok"_s);
        QCOMPARE(m_server->requests().size(), 1);
        // The sign-in's connection and the new one. The single request shows that the old
        // connection was not tried first.
        QCOMPARE(m_server->connectionCount(), 2);
    }

    // The limit over the whole exchange is kept to the millisecond: a coarse
    // timer may fire up to 5 % early.
    void timeLimitIsNeverCutShort_data()
    {
        QTest::addColumn<bool>("trickle");
        QTest::newRow("no reply at all") << false;
        QTest::newRow("reply trickling in") << true;
    }
    void timeLimitIsNeverCutShort()
    {
        QFETCH(bool, trickle);
        // Five per cent of this limit is 95 ms, so a coarse timer could fire at about 1805 ms,
        // early enough for the check below to notice.
        constexpr auto limit = 1900ms;
        makeApi(m_server->origin(), limit);
        if (trickle) {
            // 202 bytes at 50 ms each take about ten seconds, so the reply is still arriving when
            // the limit runs out. A limit restarted by each byte would not stop it.
            m_server->enqueue(TestReply { .status = 200, .body = QByteArray(200, ' ') + "[]", .trickle = 50ms });
        } else {
            m_server->enqueue(TestReply { .status = 200, .body = "[]", .delay = 10s });
        }
        QElapsedTimer clock;
        // Started before the call, so the time measured includes the whole of the limit.
        clock.start();
        QCOMPARE(outcome(m_api->entries()), CashApi::connectionFailureText());
        // Checks the lower bound only: a busy machine may well take longer.
        QVERIFY2(clock.elapsed() >= limit.count(), qPrintable(QString::number(clock.elapsed())));
    }

    void sessionSurvivesAConnectionFailure()
    {
        signIn();
        m_server->setHandler([](const TestRequest &) { return TestReply { .drop = true }; });
        // The failure says nothing about the token, so the user need not sign in again once the
        // connection is back.
        QCOMPARE(outcome(m_api->entries()), CashApi::connectionFailureText());
        QVERIFY(m_api->signedIn());
    }

    void replyWithinTheLimitIsUsed()
    {
        makeApi(m_server->origin(), 5000ms);
        // The delay is well below the limit, the counterpart of the slow row in
        // connectionFailures.
        m_server->enqueue(TestReply { .status = 200, .body = "[{}]", .delay = 100ms });
        QCOMPARE(awaitTask(m_api->entries()).size(), 1);
    }

    void closeAbandonsRequestsInFlight()
    {
        signIn();
        bool reached = false;
        m_server->enqueue(TestReply { .status = 200, .body = "[]", .delay = 100ms });
        QCoro::Task<> call = watch(m_api.get(), &reached);
        // Waits until the server has the request, so that close() falls in the middle of the
        // exchange and not before it.
        QTRY_COMPARE(m_server->requests().size(), 1);
        m_api->close();
        // Long enough for the scripted reply to have come back, had it been heard.
        QTest::qWait(400);
        QVERIFY(!reached);
        // The coroutine is still suspended, and no failure is thrown into it either.
        QVERIFY(!call.isReady());
        QVERIFY(m_api->signedIn()); // close() leaves the session alone
        // A closed client refuses at once and for good; the request count below shows that nothing
        // more was sent.
        QCOMPARE(outcome(m_api->entries()), CashApi::connectionFailureText());
        QCOMPARE(m_server->requests().size(), 1);
    }

    void destroyingTheClientAbandonsRequestsInFlight()
    {
        bool reached = false;
        m_server->enqueue(TestReply { .status = 200, .body = "[]", .delay = 100ms });
        QCoro::Task<> call = watch(m_api.get(), &reached);
        // The request must be on its way before the client is destroyed; otherwise the test would
        // show only that a request was never sent.
        QTRY_COMPARE(m_server->requests().size(), 1);
        m_api.reset();
        QTest::qWait(400);
        // The coroutine still holds a pointer to the destroyed client, so it must not be resumed
        // at all.
        QVERIFY(!reached);
    }

    void twoRequestsCanBeOutstandingAtOnce()
    {
        signIn();
        // Answers by path and not by order, since the two requests may arrive in either order. The
        // entry list is held back for 150 ms and the accounts come at once.
        m_server->setHandler([](const TestRequest &request) {
            return request.path.endsWith("entries") ? TestReply { .status = 200, .body = "[{}]", .delay = 150ms }
                                                    : TestReply::json(200, "[{},{}]");
        });
        // Both calls are started before either is awaited; QCoro tasks begin to run when they are
        // called.
        QCoro::Task<RecordList> slow = m_api->entries();
        QCoro::Task<RecordList> fast = m_api->accounts();
        // The later call is awaited first and must not wait for the slow one. The sizes, two and
        // one, show that each reply went to its own caller.
        QCOMPARE(awaitTask(std::move(fast)).size(), 2);
        QCOMPARE(awaitTask(std::move(slow)).size(), 1);
    }
};

QTEST_GUILESS_MAIN(CashApiTest)
#include "tst_cashapi.moc"
