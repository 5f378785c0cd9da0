// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Closing the book through a day, opening it again, and the seal of the
// closed days, over real HTTPS on SQLite or PostgreSQL.
#include "ServiceFixture.h"

#include "HttpsServer.h"
#include "ServiceErrors.h"
#include "book/BookClose.h"
#include "protocol/Today.h"

#include <QSqlQuery>
#include <QTest>

#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

#define JCOMPARE(actual, expected) QCOMPARE(q(Json(actual).dump()), q(Json(expected).dump()))

std::string dayText(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s).toStdString();
}

// Days relative to the close the tests make: `closeDay` is ten days ago.
QDate closeDay()
{
    return Protocol::bangladeshToday().addDays(-10);
}

std::string day(int fromClose)
{
    return dayText(closeDay().addDays(fromClose));
}

QString dayClosedText(const std::string &closed)
{
    return QString::fromUtf8(texts::dayClosed).arg(BookClose::readableDay(q(closed)));
}

// A second service on the same book, as a second process would be.
struct SecondInstance
{
    std::unique_ptr<Store> store;
    std::unique_ptr<CashService> service;
    std::unique_ptr<HttpsServer> server;
    std::thread thread;
    int port = 0;

    QString start(ServiceFixture &f)
    {
        store = std::make_unique<Store>(f.dbSpec());
        store->migrate();
        CashService::Settings settings;
        settings.origin = ServiceFixture::origin;
        service = std::make_unique<CashService>(*store, settings);
        server = std::make_unique<HttpsServer>(*service, f.dir().filePath(u"server.pem"_s).toStdString(),
            f.dir().filePath(u"server-key.pem"_s).toStdString());
        port = server->bind("127.0.0.1", 0);
        if (port <= 0) {
            return u"cannot bind a loopback port"_s;
        }
        thread = std::thread([this] { server->run(); });
        server->waitUntilReady();
        return {};
    }
    ~SecondInstance()
    {
        if (server) {
            server->stop();
        }
        if (thread.joinable()) {
            thread.join();
        }
    }
};

} // namespace

class ClosesTest : public QObject
{
    Q_OBJECT

private:
    ServiceFixture f;
    std::string m_admin, m_karim;

    void checkRefusal(const HttpReply &reply, int status, const QString &text)
    {
        QVERIFY2(reply.status != 0, "no reply");
        QCOMPARE(q(reply.contentType), u"application/json"_s);
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.error()), text);
    }

    // An entry of `karim` on `onDay`; an expense approved or rejected when asked.
    Json entryOn(const std::string &onDay, const std::string &kind = "income", const std::string &amount = "100.00",
        const char *review = nullptr)
    {
        Json body = ServiceFixture::newEntry(kind, amount);
        body["day"] = onDay;
        HttpReply made = f.post("entries", body, m_karim);
        if (made.status != 201) {
            return Json();
        }
        if (review) {
            Json target { { "id", made.json["id"] }, { "version", made.json["version"] } };
            if (std::string(review) == "reject") {
                target["reason"] = "রসিদ নেই";
            }
            made = f.post(review, target, m_admin);
        }
        return made.json;
    }

    HttpReply closeThrough(const std::string &through, int port = 0)
    {
        return f.post("close", Json { { "day", through } }, m_admin, ServiceFixture::origin, port);
    }

    Json closes() { return f.get("closes", m_karim).json; }

    bool sealsIntact()
    {
        const HttpReply health = f.send("GET", "/velmora/health", "", {});
        return health.status == 200 && health.json.value("seals_intact", false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString failure = f.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { f.stop(); }
    void init()
    {
        f.reset();
        m_admin = f.session("anika");
        m_karim = f.session("karim");
    }

    // --- closing ---

    void closeKeepsWhoWhenAndTheSeal()
    {
        // Income 100 + 50, expenses 30 (approved) and 20 (rejected: the
        // summary cards count it all the same), one income after the day,
        // one deleted entry in it.
        QVERIFY(entryOn(day(-5), "income", "100.00").is_object());
        QVERIFY(entryOn(day(0), "income", "50.00").is_object());
        QVERIFY(entryOn(day(-1), "expense", "30.00", "approve").is_object());
        QVERIFY(entryOn(day(-2), "expense", "20.00", "reject").is_object());
        QVERIFY(entryOn(day(1), "income", "1000.00").is_object());
        const Json gone = entryOn(day(-3), "income", "7.00");
        QCOMPARE(f.post("delete", Json { { "id", gone["id"] }, { "version", gone["version"] } }, m_karim).status, 200);

        const HttpReply closed = closeThrough(day(0));
        QCOMPARE(closed.status, 200);
        JCOMPARE(closed.json["action"], "close");
        JCOMPARE(closed.json["day"], day(0));
        JCOMPARE(closed.json["by"], "anika");
        QVERIFY(closed.json["at"].is_string());
        JCOMPARE(closed.json["count"], 4);
        JCOMPARE(closed.json["income"], 15000);
        JCOMPARE(closed.json["expense"], 5000);
        JCOMPARE(closed.json["balance"], 10000);
        JCOMPARE(closed.json["reason"], "");

        // Every signed-in user reads the closes.
        const Json list = closes();
        JCOMPARE(list["closed_through"], day(0));
        JCOMPARE(list["items"][0], closed.json);
        QVERIFY(sealsIntact());

        // The trail has it, with its day and seal.
        const Json page = f.get("activity?action=close&limit=1", m_admin).json;
        JCOMPARE(page["items"][0]["action"], "close");
        JCOMPARE(page["items"][0]["by"], "anika");
        JCOMPARE(page["items"][0]["day"], day(0));
        JCOMPARE(page["items"][0]["count"], 4);
        JCOMPARE(page["items"][0]["balance"], 10000);
    }

    void closeRefusals_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        const QString closed = QString::fromUtf8(texts::closeNotLater).arg(BookClose::readableDay(q(day(-3))));
        QTest::newRow("accountant") << u"karim"_s << q(Json { { "day", day(0) } }.dump()) << 403
                                    << QString::fromUtf8(texts::noPermission);
        QTest::newRow("tomorrow") << u"anika"_s
                                  << q(Json { { "day", dayText(Protocol::bangladeshToday().addDays(1)) } }.dump())
                                  << 400 << QString::fromUtf8(texts::closeFutureDay);
        QTest::newRow("no real day") << u"anika"_s << q(Json { { "day", "2026-02-30" } }.dump()) << 400
                                     << QString::fromUtf8(texts::closeBadDay);
        QTest::newRow("before the book") << u"anika"_s << q(Json { { "day", "1999-12-31" } }.dump()) << 400
                                         << QString::fromUtf8(texts::closeBadDay);
        QTest::newRow("no day") << u"anika"_s << u"{}"_s << 400 << QString::fromUtf8(texts::missingMember);
        QTest::newRow("day not a text") << u"anika"_s << u"{\"day\":20260101}"_s << 400
                                        << QString::fromUtf8(texts::missingMember);
        QTest::newRow("the closed day again") << u"anika"_s << q(Json { { "day", day(-3) } }.dump()) << 409 << closed;
        QTest::newRow("an earlier day") << u"anika"_s << q(Json { { "day", day(-4) } }.dump()) << 409 << closed;
    }
    void closeRefusals()
    {
        QFETCH(QString, caller);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, text);
        QCOMPARE(closeThrough(day(-3)).status, 200);
        const Json before = closes();
        const std::string token = caller == u"anika" ? m_admin : m_karim;
        checkRefusal(f.postRaw("/velmora/api/close", body.toStdString(), token), status, text);
        JCOMPARE(closes(), before);
    }

    void closeWaitsForTheReview_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("count");
        QTest::newRow("one") << 1 << u"১"_s;
        QTest::newRow("twelve") << 12 << u"১২"_s;
    }
    void closeWaitsForTheReview()
    {
        QFETCH(int, pending);
        QFETCH(QString, count);
        for (int i = 0; i < pending; ++i) {
            QVERIFY(entryOn(day(-i % 3), "expense").is_object());
        }
        // Pending after the day does not hold it back.
        QVERIFY(entryOn(day(1), "expense").is_object());
        checkRefusal(closeThrough(day(0)), 409,
            QString::fromUtf8(texts::closePending).arg(BookClose::readableDay(q(day(0))), count));
        JCOMPARE(closes()["closed_through"], nullptr);
        QCOMPARE(closeThrough(day(-3)).status, 200);
    }

    void readableDayIsTheClientsDay_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("january") << u"2024-01-03"_s << u"৩ জানু, ২০২৪"_s;
        QTest::newRow("march") << u"2024-03-05"_s << u"৫ মার্চ, ২০২৪"_s;
        QTest::newRow("november") << u"2026-11-30"_s << u"৩০ নভে, ২০২৬"_s;
        QTest::newRow("december") << u"2025-12-31"_s << u"৩১ ডিসে, ২০২৫"_s;
    }
    void readableDayIsTheClientsDay()
    {
        QFETCH(QString, day);
        QFETCH(QString, text);
        QCOMPARE(BookClose::readableDay(day), text);
    }

    // --- closed means closed ---

    void writesIntoClosedDaysAreRefused_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("entryDay"); // of the entry written to, from the close
        QTest::addColumn<int>("toDay"); // of a new entry, or an edit's new day
        QTest::addColumn<bool>("refused");
        QTest::newRow("create on the closed day") << u"create"_s << 0 << 0 << true;
        QTest::newRow("create before it") << u"create"_s << 0 << -9 << true;
        QTest::newRow("create the day after") << u"create"_s << 0 << 1 << false;
        QTest::newRow("edit in closed days") << u"edit"_s << -1 << -1 << true;
        QTest::newRow("edit out of closed days") << u"edit"_s << 0 << 1 << true;
        QTest::newRow("edit into closed days") << u"edit"_s << 1 << 0 << true;
        QTest::newRow("edit after them") << u"edit"_s << 1 << 2 << false;
        QTest::newRow("delete in closed days") << u"delete"_s << 0 << 0 << true;
        QTest::newRow("delete after them") << u"delete"_s << 1 << 0 << false;
        QTest::newRow("approve a rejected one") << u"approve"_s << -2 << 0 << true;
        QTest::newRow("reject a rejected one again") << u"reject"_s << -2 << 0 << true;
        QTest::newRow("approve after them") << u"approve"_s << 1 << 0 << false;
    }
    void writesIntoClosedDaysAreRefused()
    {
        QFETCH(QString, write);
        QFETCH(int, entryDay);
        QFETCH(int, toDay);
        QFETCH(bool, refused);
        const bool review = write == u"approve" || write == u"reject";
        // Reviews work on an expense rejected before the close (none is pending then).
        const Json entry = review ? entryOn(day(entryDay), "expense", "40.00", "reject") : entryOn(day(entryDay));
        QVERIFY(entry.is_object());
        QCOMPARE(closeThrough(day(0)).status, 200);
        const Json list = f.get("entries", m_karim).json;

        Json target { { "id", entry["id"] }, { "version", entry["version"] } };
        HttpReply reply;
        if (write == u"create") {
            Json body = ServiceFixture::newEntry("income");
            body["day"] = day(toDay);
            reply = f.post("entries", body, m_karim);
        } else if (write == u"edit") {
            Json body = ServiceFixture::newEntry("income", "99.00");
            body.erase("request_id");
            body["day"] = day(toDay);
            body["id"] = entry["id"];
            body["version"] = entry["version"];
            reply = f.post("edit", body, m_karim);
        } else if (write == u"reject") {
            target["reason"] = "আবার";
            reply = f.post("reject", target, m_admin);
        } else {
            reply = f.post(write.toStdString(), target, write == u"approve" ? m_admin : m_karim);
        }
        if (!refused) {
            QVERIFY2(reply.status / 100 == 2, reply.raw.c_str());
            return;
        }
        checkRefusal(reply, 409, dayClosedText(day(0)));
        JCOMPARE(f.get("entries", m_karim).json, list);
        QVERIFY(sealsIntact());
    }

    void repeatedCreateOfAnEntryNowClosedAnswersAsBefore()
    {
        Json body = ServiceFixture::newEntry("income");
        body["day"] = day(0);
        const HttpReply made = f.post("entries", body, m_karim);
        QCOMPARE(made.status, 201);
        QCOMPARE(closeThrough(day(0)).status, 200);
        const HttpReply again = f.post("entries", body, m_karim);
        QCOMPARE(again.status, 200);
        JCOMPARE(again.json, made.json);
    }

    // --- writes racing a close ---

    void writesRacingACloseLandBeforeOrAreRefused_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("entryDay");
        QTest::addColumn<int>("toDay");
        QTest::addColumn<bool>("twoInstances");
        struct Race
        {
            const char *name, *write;
            int entryDay, toDay;
        };
        static constexpr Race races[] = { { "create", "create", 0, 0 }, { "edit in the day", "edit", -1, -1 },
            { "edit out of it", "edit", 0, 1 }, { "edit into it", "edit", 1, 0 }, { "delete", "delete", 0, 0 },
            { "approve", "approve", -2, 0 }, { "reject", "reject", -2, 0 } };
        for (const Race &race : races) {
            for (const bool two : { false, true }) {
                QTest::addRow("%s, %s", race.name, two ? "two instances" : "one instance")
                    << QString::fromLatin1(race.write) << race.entryDay << race.toDay << two;
            }
        }
    }
    void writesRacingACloseLandBeforeOrAreRefused()
    {
        QFETCH(QString, write);
        QFETCH(int, entryDay);
        QFETCH(int, toDay);
        QFETCH(bool, twoInstances);
        SecondInstance other;
        if (twoInstances) {
            const QString failure = other.start(f);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        const bool review = write == u"approve" || write == u"reject";
        for (int round = 0; round < 8; ++round) {
            if (closes()["closed_through"].is_string()) {
                QCOMPARE(f.post("reopen", Json { { "day", nullptr }, { "reason", "আবার" } }, m_admin).status, 200);
            }
            const Json entry = review ? entryOn(day(entryDay), "expense", "40.00", "reject") : entryOn(day(entryDay));
            QVERIFY(entry.is_object());
            std::string endpoint = write.toStdString();
            Json body { { "id", entry["id"] }, { "version", entry["version"] } };
            std::string token = m_karim;
            if (write == u"create" || write == u"edit") {
                Json fields = ServiceFixture::newEntry("income", "77.00");
                fields["day"] = day(toDay);
                if (write == u"create") {
                    endpoint = "entries";
                    body = fields;
                } else {
                    fields.erase("request_id");
                    body.update(fields);
                }
            } else if (review) {
                token = m_admin;
                if (write == u"reject") {
                    body["reason"] = "আবার দেখুন";
                }
            }

            // Both sent at once, the close to the other instance when there is one.
            std::latch start(2);
            HttpReply closed, written;
            std::thread closer([&] {
                start.arrive_and_wait();
                closed = closeThrough(day(0), other.port);
            });
            std::thread writer([&] {
                start.arrive_and_wait();
                written = f.post(endpoint, body, token);
            });
            closer.join();
            writer.join();

            QVERIFY2(closed.status == 200, closed.raw.c_str());
            if (written.status / 100 != 2) {
                checkRefusal(written, 409, dayClosedText(day(0)));
            }
            // Nothing of an entry on or before the day changed after the close
            // in the order the book committed them (the trail's).
            f.store().write([&](QSqlDatabase &db) {
                QSqlQuery landed = sql(db,
                    u"SELECT COUNT(*) FROM trail t JOIN entry_history h ON h.entry_id = t.entry_id "
                    u"AND h.version = t.entry_version LEFT JOIN entry_history p ON p.entry_id = t.entry_id "
                    u"AND p.version = t.entry_version - 1 WHERE t.seq > (SELECT seq FROM trail WHERE close_id = "
                    u"(SELECT MAX(id) FROM closes)) AND (h.day <= ? OR p.day <= ?)"_s,
                    { q(day(0)), q(day(0)) });
                QVERIFY(landed.next());
                QCOMPARE(landed.value(0).toLongLong(), 0);
            });
            // And what landed before it is in its seal.
            QVERIFY(sealsIntact());
        }
    }

    // --- the seal ---

    void sealFindsChangesMadeBelowTheService_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("found");
        QTest::newRow("amount raised") << u"UPDATE entries SET amount = amount + 1 WHERE day = '{closed}'"_s << true;
        QTest::newRow("kind turned") << u"UPDATE entries SET kind = 'expense' WHERE day = '{closed}'"_s << true;
        QTest::newRow("deleted") << u"UPDATE entries SET deleted_at = 1 WHERE day = '{early}'"_s << true;
        QTest::newRow("removed") << u"DELETE FROM entries WHERE day = '{early}'"_s << true;
        QTest::newRow("moved out") << u"UPDATE entries SET day = '{after}' WHERE day = '{closed}'"_s << true;
        QTest::newRow("moved across the earlier close")
            << u"UPDATE entries SET day = '{closed}' WHERE day = '{early}'"_s << true;
        QTest::newRow("added")
            << u"INSERT INTO entries (version, day, kind, title, notes, amount, status, author, "
               u"rejection_reason, created_at, updated_at, updated_by) VALUES (1, '{early}', 'income', "
               u"'x', '', 5, 'approved', 'karim', '', 0, 0, 'karim')"_s
            << true;
        QTest::newRow("after the closed days")
            << u"UPDATE entries SET amount = amount + 1 WHERE day = '{after}'"_s << false;
        QTest::newRow("a title in them") << u"UPDATE entries SET title = 'y' WHERE day = '{closed}'"_s << false;
    }
    void sealFindsChangesMadeBelowTheService()
    {
        QFETCH(QString, change);
        QFETCH(bool, found);
        // Closed through day -5, then through day 0.
        QVERIFY(entryOn(day(-1), "income", "10.00").is_object());
        QVERIFY(entryOn(day(-6), "expense", "3.00", "approve").is_object());
        QVERIFY(entryOn(day(1), "income", "2.00").is_object());
        QCOMPARE(closeThrough(day(-5)).status, 200);
        QCOMPARE(closeThrough(day(0)).status, 200);
        QVERIFY(sealsIntact());
        QVERIFY(f.service().sealsIntact());
        change.replace(u"{closed}"_s, q(day(-1))).replace(u"{early}"_s, q(day(-6))).replace(u"{after}"_s, q(day(1)));
        f.store().write([&](QSqlDatabase &db) { sql(db, change); });
        QCOMPARE(sealsIntact(), !found);
        QCOMPARE(f.service().sealsIntact(), !found);
        // Health itself stays up: the book still answers.
        QCOMPARE(f.send("GET", "/velmora/health", "", {}).status, 200);
    }

    void closesAreAppendOnlyBelowTheService_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("update") << u"UPDATE closes SET income = 0"_s;
        QTest::newRow("delete") << u"DELETE FROM closes"_s;
    }
    void closesAreAppendOnlyBelowTheService()
    {
        QFETCH(QString, statement);
        QCOMPARE(closeThrough(day(0)).status, 200);
        const Json before = closes();
        QVERIFY_THROWS_EXCEPTION(StoreError, f.store().write([&](QSqlDatabase &db) { sql(db, statement); }));
        JCOMPARE(closes(), before);
    }

    // --- opening again ---

    void reopenToAnEarlierDayOrFully()
    {
        QVERIFY(entryOn(day(-5), "income", "10.00").is_object());
        QVERIFY(entryOn(day(-1), "income", "20.00").is_object());
        QCOMPARE(closeThrough(day(0)).status, 200);
        // Kept exactly as typed: white space, Bengali, a new line.
        const std::string reason = "  ভুল বিল\nসংশোধন ";
        const HttpReply reopened = f.post("reopen", Json { { "day", day(-3) }, { "reason", reason } }, m_admin);
        QCOMPARE(reopened.status, 200);
        JCOMPARE(reopened.json["action"], "reopen");
        JCOMPARE(reopened.json["day"], day(-3));
        JCOMPARE(reopened.json["by"], "anika");
        JCOMPARE(reopened.json["count"], 1);
        JCOMPARE(reopened.json["income"], 1000);
        JCOMPARE(reopened.json["expense"], 0);
        JCOMPARE(reopened.json["balance"], 1000);
        JCOMPARE(reopened.json["reason"], reason);
        JCOMPARE(closes()["closed_through"], day(-3));
        JCOMPARE(closes()["items"][0], reopened.json);
        JCOMPARE(closes()["items"][1]["action"], "close");

        // The re-opened days take writes again; the days still closed do not.
        QVERIFY(entryOn(day(-2)).is_object());
        QVERIFY(entryOn(day(-3)).is_null());
        QVERIFY(sealsIntact());

        const HttpReply fully = f.post("reopen", Json { { "day", nullptr }, { "reason", "নিরীক্ষা" } }, m_admin);
        QCOMPARE(fully.status, 200);
        JCOMPARE(fully.json["day"], nullptr);
        JCOMPARE(fully.json["count"], nullptr);
        JCOMPARE(fully.json["balance"], nullptr);
        JCOMPARE(closes()["closed_through"], nullptr);
        QVERIFY(entryOn(day(-9)).is_object());
        QVERIFY(sealsIntact());

        const Json page = f.get("activity?action=reopen&limit=2", m_admin).json;
        JCOMPARE(page["items"][0]["day"], nullptr);
        JCOMPARE(page["items"][0]["reason"], "নিরীক্ষা");
        JCOMPARE(page["items"][1]["day"], day(-3));
        JCOMPARE(page["items"][1]["reason"], reason);
    }

    void reopenRefusals_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        const QString notEarlier = QString::fromUtf8(texts::reopenNotEarlier).arg(BookClose::readableDay(q(day(0))));
        const auto body = [](const Json &dayValue, const std::string &reason) {
            return q(Json { { "day", dayValue }, { "reason", reason } }.dump());
        };
        QTest::newRow("accountant") << u"karim"_s << body(nullptr, "কারণ") << 403
                                    << QString::fromUtf8(texts::noPermission);
        QTest::newRow("no reason") << u"anika"_s << body(nullptr, "") << 400
                                   << QString::fromUtf8(texts::noReopenReason);
        QTest::newRow("only white space")
            << u"anika"_s << body(nullptr, " \n ") << 400 << QString::fromUtf8(texts::noReopenReason);
        QTest::newRow("501 code points") << u"anika"_s << body(nullptr, std::string(500, 'a') + "অ") << 400
                                         << QString::fromUtf8(texts::reasonTooLong);
        QTest::newRow("reason missing") << u"anika"_s << q(Json { { "day", nullptr } }.dump()) << 400
                                        << QString::fromUtf8(texts::missingMember);
        QTest::newRow("day missing") << u"anika"_s << q(Json { { "reason", "কারণ" } }.dump()) << 400
                                     << QString::fromUtf8(texts::missingMember);
        QTest::newRow("the closed day") << u"anika"_s << body(day(0), "কারণ") << 409 << notEarlier;
        QTest::newRow("a later day") << u"anika"_s << body(day(1), "কারণ") << 409 << notEarlier;
        QTest::newRow("no real day") << u"anika"_s << body("2026-13-01", "কারণ") << 400
                                     << QString::fromUtf8(texts::closeBadDay);
    }
    void reopenRefusals()
    {
        QFETCH(QString, caller);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, text);
        QCOMPARE(closeThrough(day(0)).status, 200);
        const Json before = closes();
        const std::string token = caller == u"anika" ? m_admin : m_karim;
        checkRefusal(f.postRaw("/velmora/api/reopen", body.toStdString(), token), status, text);
        JCOMPARE(closes(), before);
    }

    void reopenOfAnOpenBookIsRefused()
    {
        checkRefusal(f.post("reopen", Json { { "day", nullptr }, { "reason", "কারণ" } }, m_admin), 409,
            QString::fromUtf8(texts::nothingClosed));
        QCOMPARE(closeThrough(day(0)).status, 200);
        QCOMPARE(f.post("reopen", Json { { "day", nullptr }, { "reason", "কারণ" } }, m_admin).status, 200);
        checkRefusal(f.post("reopen", Json { { "day", day(-1) }, { "reason", "কারণ" } }, m_admin), 409,
            QString::fromUtf8(texts::nothingClosed));
    }

    void fiveHundredCodePointsAreAReason()
    {
        QCOMPARE(closeThrough(day(0)).status, 200);
        std::string reason;
        for (int i = 0; i < 500; ++i) {
            reason += "অ";
        }
        const HttpReply reopened = f.post("reopen", Json { { "day", nullptr }, { "reason", reason } }, m_admin);
        QCOMPARE(reopened.status, 200);
        JCOMPARE(closes()["items"][0]["reason"], reason);
    }
};

QTEST_GUILESS_MAIN(ClosesTest)
#include "tst_closes.moc"
