// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The service's limits over real HTTPS on loopback, on SQLite or PostgreSQL:
// sign-in throttling, exact texts, duplicate members, private book files,
// idle sessions swept away, and two service instances on one book.
#include "ServiceFixture.h"

#include "HttpsServer.h"
#include "ServiceErrors.h"
#include "api/FailureStatus.h"
#include "api/JsonBody.h"
#include "auth/SignInThrottle.h"

#include <QTest>

#include <httplib.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Drives one running service through a shared fixture and checks its limits by status code and
// exact text. Most requests go over HTTPS; where a test needs a chosen client address, it hands
// the request straight to the service instead. The fixture starts once, is reset before every test
// row and stops at the end. Throttle tests that depend on exact times build a throttle of their
// own and pass the clock in as a number, so they never sleep.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Compares the dumped text of both sides, so a mismatch prints readable JSON. Wrapping each side
// in Json lets a plain literal stand on either side, and the dump keeps types apart: the string
// "1" is dumped with quotes, the number 1 without.
#define JCOMPARE(actual, expected) QCOMPARE(q(Json(actual).dump()), q(Json(expected).dump()))

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table, and the slot of the same name then runs once per row. A failing QCOMPARE or QVERIFY
// returns from the slot at once, so whatever must happen in any case has to come before it.
class ServiceLimitsTest : public QObject
{
    Q_OBJECT

private:
    ServiceFixture f;
    // Only ever grows: init() does not set it back, so a name is not used twice in one run, not
    // even by two rows of the same test.
    int m_nextName = 0;

    // A fresh accountant with the fixture's password, so that no test meets
    // another's throttle state.
    std::string freshAccount()
    {
        const std::string name = "user" + std::to_string(++m_nextName);
        f.service().createAccount(q(name), ServiceFixture::password, u"accountant"_s, false);
        return name;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // start() returns a failure text, empty on success. A failure here makes Qt Test skip the
        // tests instead of running them against a service that is not up.
        const QString failure = f.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { f.stop(); }
    // Runs before each data row, not just once per test function, so rows do not build on each
    // other's entries or sessions.
    void init() { f.reset(); }

    // --- sign-in throttling ---

    void parallelGuessesAreCheckedAtMostTheAllowedNumber_data()
    {
        QTest::addColumn<int>("guesses");
        QTest::addColumn<int>("rightAt"); // index of the right password in the burst, -1: none
        QTest::newRow("12 wrong") << 12 << -1;
        QTest::newRow("24 wrong") << 24 << -1;
        QTest::newRow("right one 11th of 24") << 24 << 10;
    }
    void parallelGuessesAreCheckedAtMostTheAllowedNumber()
    {
        QFETCH(int, guesses);
        QFETCH(int, rightAt);
        const std::string name = freshAccount();
        // Sized in full before the threads start, so each thread writes its own element and no
        // lock is needed. Growing it from the threads would be a data race.
        std::vector<int> statuses(guesses);
        std::vector<std::thread> threads;
        for (int i = 0; i < guesses; ++i) {
            // The index is captured by value because the loop goes on changing it. The rest is
            // captured by reference and outlives the threads, which are joined below.
            threads.emplace_back([&, i] {
                // The right one goes last, when the others are surely counted.
                if (i == rightAt) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                }
                const std::string password = i == rightAt ? ServiceFixture::password : "guess " + std::to_string(i);
                statuses[i] = f.signIn(name, password).status;
            });
        }
        for (std::thread &t : threads) {
            t.join();
        }
        // A 401 means the password was looked at and found wrong, a 429 that the try was turned
        // away before that. Counting waits for the joins, when all statuses are written.
        const int checked = int(std::count(statuses.begin(), statuses.end(), 401));
        const int refused = int(std::count(statuses.begin(), statuses.end(), 429));
        QVERIFY2(checked <= SignInThrottle::Settings {}.freeFailures, qPrintable(u"%1 guesses checked"_s.arg(checked)));
        // Any other answer leaves the sum short. One 200 among 24 guesses would give 23 and fail
        // the row.
        QCOMPARE(checked + refused, guesses);
        if (rightAt >= 0) {
            // Even the right password gets a 429 once the free tries are spent, so the answer does
            // not tell the guesser that it was right.
            QCOMPARE(statuses[rightAt], 429);
        }
    }

    void rightPasswordFromACleanAddressIsNeverRefused_data()
    {
        QTest::addColumn<int>("addresses"); // attacking addresses
        QTest::addColumn<int>("triesEach");
        QTest::newRow("one address, many tries") << 1 << 10;
        // One try from each address keeps every (name, address) pair low while the count for the
        // name alone climbs five past its ceiling.
        QTest::newRow("past the name's ceiling") << SignInThrottle::Settings {}.userCeiling + 5 << 1;
        QTest::newRow("several addresses at their limit") << 6 << 5;
    }
    void rightPasswordFromACleanAddressIsNeverRefused()
    {
        QFETCH(int, addresses);
        QFETCH(int, triesEach);
        const std::string name = freshAccount();
        int checked = 0;
        for (int a = 0; a < addresses; ++a) {
            for (int i = 0; i < triesEach; ++i) {
                // Called directly because the address is an argument here, while every HTTPS
                // request of this test comes from the same machine.
                const ServiceReply reply
                    = ServiceFixture::signInDirect(f.service(), name, "wrong guess", "10.0.0." + std::to_string(a));
                // Either answer will do: which tries are still checked depends on the throttle's
                // settings. What matters is that no wrong guess gets any other status.
                QVERIFY(reply.status == 401 || reply.status == 429);
                checked += reply.status == 401;
            }
        }
        // Without at least one checked guess the name would have no failures to its account, and
        // the sign-ins below would prove nothing.
        QVERIFY(checked > 0);
        // The attack reaches over HTTPS too, from this machine's address...
        for (int i = 0; i < 6; ++i) {
            // The replies are ignored. That these six tries locked the name for this address shows
            // in the next line, where the right password is refused.
            f.signIn(name, "wrong guess");
        }
        QCOMPARE(f.signIn(name).status, 429);
        // ... but the owner elsewhere signs in at the first try.
        QCOMPARE(ServiceFixture::signInDirect(f.service(), name, ServiceFixture::password, "192.0.2.1").status, 200);
        QCOMPARE(ServiceFixture::signInDirect(f.service(), name, ServiceFixture::password, "2001:db8::1").status, 200);
        // Past the ceiling, a new address that fails has spent its one free try.
        if (addresses > SignInThrottle::Settings {}.userCeiling) {
            QCOMPARE(ServiceFixture::signInDirect(f.service(), name, "wrong guess", "192.0.2.2").status, 401);
            QCOMPARE(
                ServiceFixture::signInDirect(f.service(), name, ServiceFixture::password, "192.0.2.2").status, 429);
        }
    }

    void failedSignInsWithLongNamesKeepNothing_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("count");
        QTest::newRow("65 characters") << 65 << 10000;
        QTest::newRow("4 KiB") << 4096 << 1000;
        QTest::newRow("60,000 characters") << 60000 << 100;
    }
    void failedSignInsWithLongNamesKeepNothing()
    {
        QFETCH(int, length);
        QFETCH(int, count);
        // Compared with the count from before rather than with zero, since earlier tests may have
        // left keys in the same service.
        const std::size_t before = f.service().throttleKeys();
        // One connection kept open, as a scripted attacker would.
        httplib::SSLClient client("127.0.0.1", f.port());
        client.set_ca_cert_path(f.caFile().c_str());
        client.enable_server_certificate_verification(true);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        const httplib::Headers headers = { { "Origin", ServiceFixture::origin } };
        for (int i = 0; i < count; ++i) {
            std::string name = std::to_string(i);
            // Pads with x up to the wanted length. The leading number keeps the names distinct: 1
            // and 11 become "1xx..." and "11x...", so each would need a key of its own if any were
            // kept.
            name.resize(length, 'x');
            const auto result = client.Post("/velmora/api/login", headers,
                ServiceFixture::signInBody(name, "wrong guess").dump(), "application/json");
            // False when no HTTP answer came at all, for example after a failed handshake. It must
            // be checked before the result is dereferenced.
            QVERIFY(result);
            // Expected on every turn, the last included: thousands of failures from one address do
            // not turn into a 429, so names this long are answered without being counted.
            QCOMPARE(result->status, 401);
        }
        QCOMPARE(f.service().throttleKeys(), before);
    }

    void throttleKeepsAFixedNumberOfKeys()
    {
        SignInThrottle::Settings settings;
        SignInThrottle throttle(settings);
        for (int i = 0; i < 10000; ++i) {
            // 10,000 different names spread over 250 addresses, 40 names each. The time stays at
            // 1000, so no key can go because of its age; only the capacity limits them.
            throttle.begin(u"unknown%1"_s.arg(i), "198.51.100." + std::to_string(i % 250), 1000);
        }
        // Exact equality, not just an upper bound: a table that grows past its capacity fails
        // here, and so does one that drops keys while it still has room.
        QCOMPARE(throttle.size(), 2 * settings.capacity);
    }

    // A locked (name, address) pair keeps its lock however many other keys
    // arrive meanwhile, and the memory stays bounded.
    void lockedPairOutlastsOtherNames_data()
    {
        QTest::addColumn<bool>("sameAddress"); // the other names come from the locked pair's address
        QTest::newRow("other names, same address") << true;
        QTest::newRow("other names, other addresses") << false;
    }
    void lockedPairOutlastsOtherNames()
    {
        QFETCH(bool, sameAddress);
        SignInThrottle::Settings settings;
        // Lifts the budget per address out of the way. With the usual one, the many tries from a
        // shared address would be held up by that budget and hide whether the pair's own lock
        // survived.
        settings.addressBurst = 1000000; // the tables alone keep the lock here
        SignInThrottle throttle(settings);
        const std::int64_t start = 1000;
        for (int i = 0; i < settings.freeFailures; ++i) {
            // begin() returns how long to wait, with 0 meaning the try may go ahead. It counts the
            // try at once, before anyone knows whether the password is right, which is what makes
            // parallel guesses add up.
            QCOMPARE(throttle.begin(u"owner"_s, "203.0.113.9", start), 0);
        }
        QVERIFY(throttle.begin(u"owner"_s, "203.0.113.9", start) > 0);
        // Runs capacity + 1 times, one key more than a table of that capacity can hold, so
        // something has to be dropped while the owner's pair is locked.
        for (std::size_t i = 0; i <= settings.capacity; ++i) {
            const std::string from = sameAddress ? "203.0.113.9" : "198.51.100." + std::to_string(i % 250);
            throttle.begin(u"other%1"_s.arg(i), from, start + 1);
        }
        const std::int64_t wait = throttle.begin(u"owner"_s, "203.0.113.9", start + 2);
        QVERIFY2(wait > 0, "the locked pair got a fresh try");
        // The lock was set at 1000 for firstDelay, and now is 1002, so two units have passed. An
        // exact value also shows that neither the refused try nor the other names moved the end of
        // the lock.
        QCOMPARE(wait, settings.firstDelay.count() - 2);
        // After the delay one more try, then a doubled delay: the count was kept too.
        const std::int64_t later = start + settings.firstDelay.count();
        // The lock ends exactly at start + firstDelay: at that moment the wait is 0, not 1.
        QCOMPARE(throttle.begin(u"owner"_s, "203.0.113.9", later), 0);
        // The same moment again, now refused for twice the delay. Had the pair been dropped and
        // made anew, it would have its free tries back and this would return 0.
        QCOMPARE(throttle.begin(u"owner"_s, "203.0.113.9", later), 2 * settings.firstDelay.count());
        QVERIFY(throttle.size() <= 3 * settings.capacity);
    }

    void addressBudgetSpansNames()
    {
        SignInThrottle::Settings settings;
        SignInThrottle throttle(settings);
        const std::int64_t now = 5000;
        int checked = 0;
        // Each name is used once, so no name or pair can reach a limit of its own. Of three times
        // addressBurst tries, exactly addressBurst go through, and only the shared address can be
        // the reason.
        for (int i = 0; i < 3 * settings.addressBurst; ++i) {
            checked += throttle.begin(u"name%1"_s.arg(i), "203.0.113.7", now) == 0;
        }
        QCOMPARE(checked, settings.addressBurst);
        // Other addresses are not held up by it...
        QCOMPARE(throttle.begin(u"name0"_s, "203.0.113.8", now), 0);
        // ... a right password gives its check back, and time gives one back each interval.
        throttle.succeeded(u"name0"_s, "203.0.113.7");
        QCOMPARE(throttle.begin(u"someone"_s, "203.0.113.7", now), 0);
        QVERIFY(throttle.begin(u"someone else"_s, "203.0.113.7", now) > 0);
        // One refill interval later exactly the try refused in the line above goes through, at an
        // unchanged address and name.
        QCOMPARE(throttle.begin(u"someone else"_s, "203.0.113.7", now + settings.addressRefill.count()), 0);
        QVERIFY(throttle.addresses() <= settings.capacity);
    }

    // --- sessions ---

    // Sign-ins with the old password race a password change or a switch-off:
    // no token issued before or during the change works once it is answered.
    void signInsRacingAChangeLeaveNoSession_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("password changed") << u"password"_s;
        QTest::newRow("switched off") << u"off"_s;
    }
    void signInsRacingAChangeLeaveNoSession()
    {
        QFETCH(QString, change);
        // Whether the sign-ins overlap the change is up to the scheduler: a
        // round where all of them ended first shows nothing, so another is
        // run, each with an account of its own. Every round must leave no
        // working token behind.
        bool raced = false;
        // Up to five rounds, ending with the first one in which a sign-in was still running when
        // the change was answered.
        for (int round = 0; round < 5 && !raced; ++round) {
            const std::string name = freshAccount();
            constexpr int signIns = 8;
            std::vector<ServiceReply> replies(signIns);
            // Atomic because the sign-in threads raise it while this thread polls it.
            std::atomic<int> done { 0 };
            std::vector<std::thread> threads;
            for (int i = 0; i < signIns; ++i) {
                threads.emplace_back([&, i] {
                    // Each from an address of its own: the throttle counts a try
                    // until it succeeds, and these all run at once.
                    replies[i] = ServiceFixture::signInDirect(
                        f.service(), name, ServiceFixture::password, "10.1.0." + std::to_string(i));
                    ++done;
                });
            }
            // Waits for the first finished sign-in, so that a token is likely to exist before the
            // change is sent while other sign-ins are still on their way.
            QTRY_VERIFY_WITH_TIMEOUT(done > 0, 60000);
            HttpReply changed;
            if (change == u"password") {
                changed = f.post("change-password",
                    Json {
                        { "currentPassword", ServiceFixture::password }, { "newPassword", "a new password of hers" } },
                    f.session(name));
            } else {
                changed = f.post(
                    "user-active", Json { { "id", f.accountId(name) }, { "active", false } }, f.session("anika"));
            }
            // Read after the change was answered and before the joins. With 5 of 8 done, three
            // sign-ins were still open and the round counts as a race; with 8, all had ended. Read
            // after the joins it would be 8 every time.
            const int before = done;
            for (std::thread &t : threads) {
                t.join();
            }
            // Checked only after the joins: a failing QCOMPARE returns from the slot, and
            // destroying a std::thread that is still joinable ends the whole process.
            QCOMPARE(changed.status, 200);
            raced = before < signIns;
            int issued = 0;
            for (const ServiceReply &reply : replies) {
                // Which of these a sign-in gets depends on whether it was handled before or after
                // the change, so all three are accepted.
                QVERIFY(reply.status == 200 || reply.status == 401 || reply.status == 403);
                if (reply.status == 200) {
                    ++issued;
                    const std::string token = Json::parse(*reply.body)["token"].get<std::string>();
                    // Asked only now, with the change long answered. A sign-in that checked the
                    // old password before the change but stored its session after it would show up
                    // here as a working token.
                    QCOMPARE(f.get("entries", token).status, 401);
                }
            }
            // With no token issued, the loop above would have checked nothing.
            QVERIFY(issued > 0);
        }
        // A warning and not a failure, because the scheduler may let every round finish early
        // through no fault of the service.
        if (!raced) {
            qWarning("every round's sign-ins ended before the change: the race itself was not shown");
        }
    }

    // --- exact texts and bodies ---

    void duplicateMembersAreRefused_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QByteArray>("body");
        // The tail of an otherwise complete entry. It already holds an amount of 5, so the row
        // that puts an amount of 1 in front repeats that member.
        const QByteArray rest
            = QByteArray::fromStdString("\"day\":\"" + ServiceFixture::newEntry()["day"].get<std::string>()
                + "\",\"title\":\"t\",\"notes\":\"\",\"amount\":\"5\",\"request_id\":\"dup\"");
        QTest::newRow("kind twice") << u"entries"_s << "{\"kind\":\"expense\",\"kind\":\"income\"," + rest + "}";
        QTest::newRow("kind twice, once escaped")
            << u"entries"_s << "{\"kind\":\"expense\",\"k\\u0069nd\":\"income\"," + rest + "}";
        QTest::newRow("amount twice") << u"entries"_s << "{\"kind\":\"income\",\"amount\":\"1\"," + rest + "}";
        // The second password is the right one. A reader that keeps the last of two members would
        // sign karim in, where a 400 is expected.
        QTest::newRow("password twice") << u"login"_s
                                        << QByteArray("{\"username\":\"karim\",\"password\":\"x\",\"password\":\"")
                + ServiceFixture::password + "\"}";
        // The repeated name sits one level down, in a member that is not part of an entry, so
        // checking only the outer object or the known members is not enough.
        QTest::newRow("twice in an inner object")
            << u"entries"_s << "{\"kind\":\"income\",\"extra\":{\"a\":1,\"a\":2}," + rest + "}";
    }
    void duplicateMembersAreRefused()
    {
        QFETCH(QString, endpoint);
        QFETCH(QByteArray, body);
        const std::string karim = f.session("karim");
        // Sent as raw text because a Json object holds one value per name and could not express
        // the repeated member.
        const HttpReply reply = f.postRaw("/velmora/api/" + endpoint.toStdString(), body.toStdString(), karim);
        QCOMPARE(reply.status, 400);
        QCOMPARE(q(reply.error()), QString::fromUtf8(texts::unreadableRequest));
        // The list is still empty, so the refused body did not leave an entry made from one of the
        // two values.
        QCOMPARE(f.get("entries", karim).json.size(), size_t(0));
    }

    // A 64 KiB body of thousands of members would cost time growing with
    // their square to read; it is refused once past the bound.
    void memberCountBombIsRefused_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<int>("status");
        // The longest flat body still read. Its 401 shows that it got as far as the password
        // check, where the guess is wrong.
        QTest::newRow("the bound") << int(body::maxMembers) << false << 401;
        QTest::newRow("one past the bound") << int(body::maxMembers) + 1 << false << 400;
        QTest::newRow("7,000 members") << 7000 << false << 400;
        QTest::newRow("7,000 members in a nested object") << 7000 << true << 400;
    }
    void memberCountBombIsRefused()
    {
        QFETCH(int, members);
        QFETCH(bool, nested);
        QFETCH(int, status);
        std::string extra;
        // Starting at 2 makes the flat body hold exactly the given number of members: for 5, the
        // loop adds three to username and password.
        for (int i = 2; i < members; ++i) { // besides username and password
            // Base 36 keeps the names to three characters: 6999 becomes 5ef. Each member then
            // takes at most 8 bytes, so 6,998 of them need under 56,000 bytes.
            extra += ",\"" + QByteArray::number(i, 36).toStdString() + "\":0"; // short names: a full 64 KiB
        }
        const std::string text = nested ? R"({"username":"karim","password":"wrong guess","x":{"m":0)" + extra + "}}"
                                        : R"({"username":"karim","password":"wrong guess")" + extra + "}";
        // Keeps the body within 64 KiB, so that its size alone cannot be the reason for a refusal.
        QVERIFY(text.size() <= 64 * 1024);
        bool refused = false;
        try {
            // The parser is called on its own first, to pin the refusal to the reading of the
            // body. The HTTPS request below then shows the same outcome from outside.
            body::parse(text);
        } catch (const DomainError &e) {
            // Only a failure that maps to 400 with this exact text counts. A DomainError of
            // another kind leaves the flag false and fails the rows that expect a refusal.
            refused = statusOf(e.failure()) == 400 && q(e.what()) == QString::fromUtf8(texts::unreadableRequest);
        }
        QCOMPARE(refused, status == 400);
        const HttpReply reply = f.postRaw("/velmora/api/login", text);
        QCOMPARE(reply.status, status);
    }

    void textsComeBackByteForByte_data()
    {
        QTest::addColumn<QByteArray>("text"); // UTF-8
        QTest::newRow("leading U+FEFF") << QByteArray("\xEF\xBB\xBF"
                                                      "চা");
        QTest::newRow("only U+FEFF and a letter") << QByteArray("\xEF\xBB\xBFx");
        QTest::newRow("leading U+FFFE") << QByteArray("\xEF\xBF\xBE"
                                                      "চা");
        QTest::newRow("U+FFFF") << QByteArray("চা\xEF\xBF\xBF");
        QTest::newRow("U+FFFE and U+FFFF alone") << QByteArray("\xEF\xBF\xBE\xEF\xBF\xBF");
        // Unicode normalization would join the last two code points into one and shrink the nine
        // bytes to six, so this row fails if any step normalizes.
        QTest::newRow("decomposed vowel sign") << QByteArray("\xE0\xA6\x95\xE0\xA7\x87\xE0\xA6\xBE");
        // The first character takes four bytes in UTF-8 and a surrogate pair in a QString, so a
        // conversion that handles the halves separately would damage it.
        QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x93\x92 খাতা");
        QTest::newRow("tab and newline") << QByteArray("এক\tদুই\nতিন");
    }
    void textsComeBackByteForByte()
    {
        QFETCH(QByteArray, text);
        const std::string sent = text.toStdString();
        const std::string karim = f.session("karim");
        const std::string anika = f.session("anika");
        Json body = ServiceFixture::newEntry();
        body["title"] = sent;
        body["notes"] = sent;
        const HttpReply created = f.post("entries", body, karim);
        QCOMPARE(created.status, 201);
        // Compared as hex because several of these characters are invisible or look alike when
        // printed; a mismatch shows the bytes that differ.
        QCOMPARE(QByteArray::fromStdString(created.json["title"].get<std::string>()).toHex(), text.toHex());
        QCOMPARE(QByteArray::fromStdString(created.json["notes"].get<std::string>()).toHex(), text.toHex());
        const HttpReply rejected = f.post("reject",
            Json { { "id", created.json["id"] }, { "version", created.json["version"] }, { "reason", sent } }, anika);
        QCOMPARE(rejected.status, 200);
        // Fetched again, since the create reply could merely echo what was sent. The list also
        // carries the rejection reason, which came in through another endpoint.
        const Json listed = f.listed(karim, created.json["id"]);
        QCOMPARE(QByteArray::fromStdString(listed["title"].get<std::string>()).toHex(), text.toHex());
        QCOMPARE(QByteArray::fromStdString(listed["notes"].get<std::string>()).toHex(), text.toHex());
        QCOMPARE(QByteArray::fromStdString(listed["rejection_reason"].get<std::string>()).toHex(), text.toHex());
    }

    void controlCharactersInTitlesAreRefused_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString control = QString::fromUtf8(texts::titleControl);
        const QString unreadable = QString::fromUtf8(texts::unreadableRequest);
        QTest::newRow("title U+0001") << u"title"_s << u"a\u0001b"_s << 400 << control;
        QTest::newRow("title escape") << u"title"_s << u"a\u001b[31mb"_s << 400 << control;
        QTest::newRow("title carriage return") << u"title"_s << u"a\rb"_s << 400 << control;
        QTest::newRow("title DEL") << u"title"_s << u"a\u007fb"_s << 400 << control;
        QTest::newRow("title C1 next line") << u"title"_s << u"a\u0085b"_s << 400 << control;
        QTest::newRow("title NUL") << u"title"_s << u"a"_s + QChar(0) + u"b"_s << 400 << control;
        // Tab and newline are the control characters a title may hold, which is why these two rows
        // expect 201.
        QTest::newRow("title tab") << u"title"_s << u"a\tb"_s << 201 << QString();
        QTest::newRow("title newline") << u"title"_s << u"a\nb"_s << 201 << QString();
        // A carriage return is refused in a title but kept in notes, and the text must come back
        // with both characters, not with a bare newline.
        QTest::newRow("notes carriage return") << u"notes"_s << u"a\r\nb"_s << 201 << QString();
        QTest::newRow("notes NUL") << u"notes"_s << u"a"_s + QChar(0) + u"b"_s << 400 << unreadable;
    }
    void controlCharactersInTitlesAreRefused()
    {
        QFETCH(QString, member);
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QString, error);
        const std::string karim = f.session("karim");
        Json body = ServiceFixture::newEntry();
        // Replaces one member of a valid entry, so the status can only come from this text.
        body[member.toStdString()] = text.toStdString();
        const HttpReply reply = f.post("entries", body, karim);
        QCOMPARE(reply.status, status);
        if (status >= 400) {
            QCOMPARE(q(reply.error()), error);
            QCOMPARE(f.get("entries", karim).json.size(), size_t(0));
        } else {
            QCOMPARE(q(reply.json[member.toStdString()].get<std::string>()), text);
        }
    }

    void forcedChangeRefusesTheSamePassword()
    {
        const HttpReply login = f.signIn("newbie");
        QCOMPARE(login.status, 200);
        const std::string token = login.json["token"];
        const HttpReply same = f.post("change-password",
            Json { { "currentPassword", ServiceFixture::password }, { "newPassword", ServiceFixture::password } },
            token);
        QCOMPARE(same.status, 400);
        QCOMPARE(q(same.error()), QString::fromUtf8(texts::samePassword));
        // Nothing changed: the session goes on and the change is still due.
        QCOMPARE(f.get("entries", token).status, 403);
        // The same token then makes the change with a different password, so the refused attempt
        // used up neither the session nor the right to change.
        QCOMPARE(
            f.post("change-password",
                 Json { { "currentPassword", ServiceFixture::password }, { "newPassword", "a brand new password" } },
                 token)
                .status,
            200);
    }

    // --- files and sessions ---

    void bookFilesArePrivate_data()
    {
        QTest::addColumn<int>("umask");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 002") << 002;
        QTest::newRow("umask 077") << 077;
        QTest::newRow("umask 000") << 000;
    }
    void bookFilesArePrivate()
    {
        QFETCH(int, umask);
        // Printed in octal with three digits, so 022 gives private-022.sqlite. Each row needs a
        // file of its own, because the umask matters only when a file is created.
        const QString path = f.dir().filePath(u"private-%1.sqlite"_s.arg(umask, 3, 8, QChar(u'0')));
        // Set before the store is opened, which is when the file is made. The umask belongs to the
        // whole process, so the old value is put back at the end. The local variable hides the
        // function, hence the leading colons.
        const mode_t old = ::umask(mode_t(umask));
        {
            Store store(u"sqlite:"_s + path);
            store.migrate();
            CashService service(store, {});
            service.createAccount(u"owner"_s, ServiceFixture::password, u"admin"_s, false);
            // Checked while the store is still open: SQLite removes the -wal and -shm files when
            // the last connection closes. The account created just before makes sure there has
            // been a write.
            for (const QString &file : { path, path + u"-wal"_s, path + u"-shm"_s }) {
                struct stat st
                {
                };
                QVERIFY2(::stat(QFile::encodeName(file).constData(), &st) == 0, qPrintable(file));
                // The mask strips the file type and leaves the permission bits. Under umask 022
                // SQLite's default would give 0644, so equality with 0600 shows that the mode does
                // not depend on the umask.
                QCOMPARE(st.st_mode & 0777, mode_t(0600));
            }
        }
        ::umask(old);
    }

    void idleSessionsAreSweptAway()
    {
        const std::string idle = f.session("karim");
        const std::string fresh = f.session("rahim");
        f.store().write([&](QSqlDatabase &db) {
            // Moves the last use back by 13 hours, 46,800 seconds, instead of waiting. Only
            // karim's session is aged; rahim's stays fresh.
            sql(db, u"UPDATE sessions SET last_used = last_used - 13 * 3600 WHERE account_id = ?"_s,
                { QVariant::fromValue(f.accountId("karim")) });
        });
        // A service that sweeps at its first request, as every one does.
        CashService::Settings settings;
        settings.origin = ServiceFixture::origin;
        CashService service(f.store(), settings);
        ServiceRequest request;
        request.method = "GET";
        request.path = "/velmora/api/entries";
        request.authorization = "Bearer " + fresh;
        QCOMPARE(service.handle(request).status, 200);
        QSqlDatabase db = f.store().connection();
        // Reads the table itself, because a 401 for the old token would not tell a deleted session
        // from one that is merely ignored. Exactly one row may remain, and it must be rahim's.
        QSqlQuery left = sql(db, u"SELECT account_id FROM sessions"_s);
        QVERIFY(left.next());
        QCOMPARE(left.value(0).toLongLong(), f.accountId("rahim"));
        QVERIFY(!left.next());
    }

    // --- several instances on one book ---

    void everyInstanceServesTheOthersWrites()
    {
        SecondInstance other;
        const QString failure = other.start(f);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Port 0 picks the fixture's own instance, so the loop below can swap the two by index.
        const int ports[2] = { 0, other.port };

        // A session made on one instance is known to the other.
        const HttpReply login = f.signIn("karim");
        QCOMPARE(login.status, 200);
        const std::string karim = login.json["token"];
        const std::string anika = f.session("anika");
        QCOMPARE(f.get("entries", karim, other.port).status, 200);
        QCOMPARE(f.get("entries", karim).status, 200);

        // Each write on one is in the very next list of the other.
        std::vector<Json> made;
        for (int i = 0; i < 10; ++i) {
            // Even turns write on the first instance and read on the second, odd turns the other
            // way round, so a stale list on either side is caught.
            const int writer = ports[i % 2];
            const int reader = ports[(i + 1) % 2];
            const HttpReply created
                = f.post("entries", ServiceFixture::newEntry(), karim, ServiceFixture::origin, writer);
            QCOMPARE(created.status, 201);
            made.push_back(created.json);
            const HttpReply list = f.get("entries", karim, reader);
            // The list must already hold the entry made a moment ago, with the newest one last. An
            // instance that answered from its own cached copy would be one short.
            QCOMPARE(list.json.size(), made.size());
            JCOMPARE(list.json.back()["id"], created.json["id"]);
        }
        // This reference and the one to the last entry stay valid because nothing is added to the
        // vector after the loop.
        const Json &first = made.front();
        const HttpReply approved = f.post("approve", Json { { "id", first["id"] }, { "version", first["version"] } },
            anika, ServiceFixture::origin, other.port);
        QCOMPARE(approved.status, 200);
        const Json seen = f.listed(karim, first["id"]);
        JCOMPARE(seen["status"], "approved");
        // Compared with the version in the approval's reply, not with the one from creation: the
        // first instance must see the state that the second one wrote.
        JCOMPARE(seen["version"], approved.json["version"]);
        // The last entry has not been touched since it was made, so the version from its creation
        // is still the current one and the delete is accepted.
        const Json &last = made.back();
        QCOMPARE(f.post("delete", Json { { "id", last["id"] }, { "version", last["version"] } }, karim).status, 200);
        QCOMPARE(f.get("entries", karim, other.port).json.size(), made.size() - 1);

        // Signing out on one ends the session on both.
        QCOMPARE(f.post("logout", Json::object(), karim, ServiceFixture::origin, other.port).status, 200);
        // Signed out on the second instance, refused on the first: the session has to be looked up
        // in the shared book, not remembered by each instance.
        QCOMPARE(f.get("entries", karim).status, 401);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below it is
// required because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(ServiceLimitsTest)
#include "tst_servicelimits.moc"
