// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The entry list compressed and validated: every Accept-Encoding and
// If-None-Match against the plain list, and the compressed pages kept right
// across creates, edits and deletes, and a page larger than the TLS stream
// joins pieces up to; the changes since a list held, asked for with
// Velmora-Changes-Since. On SQLite or PostgreSQL.
#include "ServiceFixture.h"

#include "HttpsServer.h"
#include "protocol/Wire.h"

#include <QTest>

#include <algorithm>
#include <set>
#include <utility>

#include <zlib.h>
#include <zstd.h>

using namespace Qt::StringLiterals;

namespace {

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// The body as a standard decoder reads it; "<corrupt>" when it cannot.
std::string decoded(const std::string &coding, const std::string &body)
{
    std::string out;
    char buffer[65536];
    if (coding == "<none>") {
        return body;
    }
    if (coding == "gzip") {
        z_stream z {};
        inflateInit2(&z, 16 + 15); // a gzip wrapper only
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.data()));
        z.avail_in = uInt(body.size());
        int result = Z_OK;
        while (result == Z_OK) {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            result = inflate(&z, Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        }
        // One member, ending exactly at the end of the body, CRC and length checked.
        const bool whole = result == Z_STREAM_END && z.avail_in == 0;
        inflateEnd(&z);
        return whole ? out : "<corrupt>";
    }
    if (coding == "zstd") {
        ZSTD_DStream *stream = ZSTD_createDStream();
        ZSTD_inBuffer in { body.data(), body.size(), 0 };
        std::size_t left = 1;
        while (in.pos < in.size) {
            ZSTD_outBuffer o { buffer, sizeof buffer, 0 };
            left = ZSTD_decompressStream(stream, &o, &in);
            if (ZSTD_isError(left)) {
                break;
            }
            out.append(buffer, o.pos);
        }
        ZSTD_freeDStream(stream);
        return left == 0 ? out : "<corrupt>";
    }
    return "<unknown coding>";
}

// The held list brought up to date by a delta's body, as a client would:
// the ids changed or deleted dropped, the changed records added, in the
// list's order.
Json applied(const Json &held, const Json &delta)
{
    std::set<std::int64_t> gone;
    for (const Json &record : delta["changed"]) {
        gone.insert(record["id"].get<std::int64_t>());
    }
    for (const Json &id : delta["deleted"]) {
        gone.insert(id.get<std::int64_t>());
    }
    Json out = Json::array();
    for (const Json &record : held) {
        if (!gone.count(record["id"].get<std::int64_t>())) {
            out.push_back(record);
        }
    }
    for (const Json &record : delta["changed"]) {
        out.push_back(record);
    }
    std::sort(out.begin(), out.end(), [](const Json &a, const Json &b) {
        return std::make_pair(a["day"].get<std::string>(), a["id"].get<std::int64_t>())
            < std::make_pair(b["day"].get<std::string>(), b["id"].get<std::int64_t>());
    });
    return out;
}

} // namespace

class ListCodingTest : public QObject
{
    Q_OBJECT

private:
    ServiceFixture f;
    std::string m_token;

    HttpReply list(const std::string &acceptEncoding, const std::string &ifNoneMatch, const std::string &token = {})
    {
        std::multimap<std::string, std::string> headers { { "Accept", "application/json" },
            { "Authorization", "Bearer " + (token.empty() ? m_token : token) } };
        if (!acceptEncoding.empty()) {
            headers.emplace("Accept-Encoding", acceptEncoding);
        }
        if (!ifNoneMatch.empty()) {
            headers.emplace("If-None-Match", ifNoneMatch);
        }
        return f.send("GET", "/velmora/api/entries", {}, headers);
    }

    // A list as a client holds it: the records, the tag and the generation.
    struct Held
    {
        Json list;
        std::string tag;
        std::string generation;
    };
    Held hold()
    {
        const HttpReply reply = list("identity", {});
        return { reply.json, reply.header("ETag"), reply.header(Protocol::Header::generation) };
    }

    // A list request with a tag and the generation held ("<none>": not sent).
    HttpReply changes(const std::string &acceptEncoding, const std::string &tag, const std::string &since)
    {
        std::multimap<std::string, std::string> headers { { "Accept", "application/json" },
            { "Authorization", "Bearer " + m_token } };
        if (!acceptEncoding.empty()) {
            headers.emplace("Accept-Encoding", acceptEncoding);
        }
        if (!tag.empty()) {
            headers.emplace("If-None-Match", tag);
        }
        if (since != "<none>") {
            headers.emplace(Protocol::Header::changesSince, since);
        }
        return f.send("GET", "/velmora/api/entries", {}, headers);
    }

    // An empty book with `count` entries and fresh sessions.
    void freshBook(int count)
    {
        f.reset();
        m_token = f.session("karim");
        fill(count);
    }

    Json post(const std::string &endpoint, const Json &body, const std::string &token)
    {
        const HttpReply reply = f.post(endpoint, body, token);
        if (reply.status != 200 && reply.status != 201) {
            qWarning("%s: %d %s", endpoint.c_str(), reply.status, reply.raw.c_str());
        }
        return reply.json;
    }

    // Entries on days spread over a year, so that the list has several pages
    // and later changes land in the middle of it.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            Json body = ServiceFixture::newEntry(i % 3 ? "expense" : "income");
            body["day"] = QDate(2024, 1, 1).addDays((i * 37) % 365).toString(u"yyyy-MM-dd"_s).toStdString();
            body["title"] = "entry " + std::to_string(i);
            QCOMPARE(f.post("entries", body, m_token).status, 201);
        }
    }

    // The plain list, and both compressed ones decoding to exactly it.
    void checkCodings(const std::string &plain)
    {
        for (const char *coding : { "gzip", "zstd" }) {
            const HttpReply reply = list(coding, {});
            QCOMPARE(reply.status, 200);
            QCOMPARE(q(reply.header("Content-Encoding")), q(coding));
            QVERIFY(plain.size() < 100 || reply.raw.size() < plain.size());
            QCOMPARE(q(decoded(coding, reply.raw)), q(plain));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString failure = f.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        f.reset();
        m_token = f.session("karim");
        fill(150);
    }
    void cleanupTestCase() { f.stop(); }

    void everyHeaderCombination_data()
    {
        QTest::addColumn<QString>("acceptEncoding");
        QTest::addColumn<QString>("ifNoneMatch"); // "current": the list's own tag, "stale": an older one
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("coding"); // "<none>": no Content-Encoding
        const struct
        {
            const char *name;
            const char *header;
            const char *coding;
        } encodings[] = {
            { "none", "", "<none>" },
            { "identity", "identity", "<none>" },
            { "gzip", "gzip", "gzip" },
            { "zstd", "zstd", "zstd" },
            { "both", "zstd, gzip", "zstd" },
            { "both, gzip first", "gzip, zstd", "zstd" },
            { "gzip preferred by q", "zstd;q=0.4, gzip;q=0.5", "gzip" },
            { "gzip q=0", "gzip;q=0", "<none>" },
            { "both q=0", "gzip;q=0, zstd;q=0.000", "<none>" },
            { "any", "*", "zstd" },
            { "any but zstd", "zstd;q=0, *", "gzip" },
            { "case and spaces", " GZip ; Q=1 ", "gzip" },
            { "malformed q", "zstd;q=2, gzip", "gzip" },
            { "unknown only", "br, deflate", "<none>" },
        };
        const struct
        {
            const char *name;
            const char *header;
            bool matches;
        } validators[] = {
            { "no validator", "", false },
            { "current", "current", true },
            { "stale", "stale", false },
            { "any", "*", true },
            { "weak current among others", "\"x\", W/current", true },
        };
        for (const auto &e : encodings) {
            for (const auto &v : validators) {
                QTest::addRow("%s / %s", e.name, v.name) << QString::fromLatin1(e.header)
                                                         << QString::fromLatin1(v.header) << (v.matches ? 304 : 200)
                                                         << QString::fromLatin1(e.coding);
            }
        }
    }
    void everyHeaderCombination()
    {
        QFETCH(QString, acceptEncoding);
        QFETCH(QString, ifNoneMatch);
        QFETCH(int, status);
        QFETCH(QString, coding);

        const HttpReply plain = list({}, {});
        QCOMPARE(plain.status, 200);
        QCOMPARE(q(plain.header("ETag")), u"<none>"_s); // no header asked for: the reply as it always was
        QCOMPARE(q(plain.header("Vary")), u"<none>"_s);
        const std::string current = list("identity", {}).header("ETag");
        QVERIFY(current.size() > 2 && current.front() == '"' && current.back() == '"');
        // Another user's tag for the same list is as good: everyone gets the same list.
        QCOMPARE(q(list("identity", {}, f.session("anika")).header("ETag")), q(current));

        std::string validator = ifNoneMatch.toStdString();
        if (validator == "current") {
            validator = current;
        } else if (validator == "stale") {
            validator = current.substr(0, current.size() - 2) + "9\"";
        } else if (const auto at = validator.find("current"); at != std::string::npos) {
            validator.replace(at, 7, current);
        }
        const HttpReply reply = list(acceptEncoding.toStdString(), validator);
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.header("Strict-Transport-Security")), u"max-age=31536000"_s);
        if (acceptEncoding.isEmpty() && validator.empty()) {
            QCOMPARE(q(reply.header("ETag")), u"<none>"_s);
        } else {
            QCOMPARE(q(reply.header("Vary")), u"Accept-Encoding"_s);
            // One tag per coding, all naming the same version.
            const std::string tag = reply.header("ETag");
            QVERIFY2(tag.rfind(current.substr(0, current.size() - 1), 0) == 0, tag.c_str());
            QCOMPARE(tag == current, coding == u"<none>"_s);
        }
        if (status == 304) {
            QVERIFY(reply.raw.empty());
            QCOMPARE(q(reply.header("Content-Length")), u"<none>"_s);
            QCOMPARE(q(reply.header("Content-Encoding")), u"<none>"_s);
            return;
        }
        QCOMPARE(q(reply.header("Content-Encoding")), coding);
        QCOMPARE(q(reply.contentType), u"application/json"_s);
        QCOMPARE(q(reply.header("Content-Length")), QString::number(reply.raw.size()));
        QCOMPARE(q(decoded(coding.toStdString(), reply.raw)), q(plain.raw));
    }

    // New entries grow the last page past the 16 KiB the TLS stream joins
    // pieces up to; the plain list still arrives whole, and the compressed
    // ones still decode to it.
    void aLargePageArrivesWhole()
    {
        const std::size_t before = list({}, {}).json.size();
        QVERIFY(before > 64); // the last page is not the first
        const int added = 40;
        for (int i = 0; i < added; ++i) {
            Json body = ServiceFixture::newEntry();
            body["day"] = "2024-12-31"; // after every filled day: on the last page
            body["notes"] = std::string(300, 'n');
            QCOMPARE(f.post("entries", body, m_token).status, 201);
        }
        const HttpReply plain = list({}, {});
        QCOMPARE(plain.status, 200);
        QCOMPARE(q(plain.header("Content-Length")), QString::number(plain.raw.size()));
        QCOMPARE(plain.json.size(), before + added);
        checkCodings(plain.raw);
    }

    // Every change gives a new tag, and the compressed lists, remade only in
    // the pages the change touched, still decode to the plain list.
    void changesKeepTheCompressedListRight()
    {
        const auto tagOf = [this] { return list("gzip", {}).header("ETag"); };
        std::string before = tagOf();
        checkCodings(list({}, {}).raw);
        Json all = list({}, {}).json;
        QVERIFY(all.size() >= 150);

        const auto changed = [&](const char *what) {
            const std::string now = tagOf();
            QVERIFY2(now != before, what);
            QCOMPARE(list("gzip", before).status, 200); // the old tag is stale
            QCOMPARE(list("gzip", now).status, 304);
            before = now;
            checkCodings(list({}, {}).raw);
        };
        // A new entry in the middle of the list.
        Json body = ServiceFixture::newEntry();
        body["day"] = "2024-06-15";
        QCOMPARE(f.post("entries", body, m_token).status, 201);
        changed("create");
        // The first entry edited onto a later day: the first page changes and
        // another page takes it.
        Json first = list({}, {}).json[0];
        Json edit = ServiceFixture::newEntry(first["kind"].get<std::string>());
        edit.erase("request_id");
        edit["day"] = "2024-09-01";
        edit["id"] = first["id"];
        edit["version"] = first["version"];
        QCOMPARE(f.post("edit", edit, m_token).status, 200);
        changed("edit");
        // The first entries deleted until the first page is gone.
        for (int i = 0; i < 70; ++i) {
            const Json e = list({}, {}).json[0];
            QCOMPARE(f.post("delete", Json { { "id", e["id"] }, { "version", e["version"] } }, m_token).status, 200);
        }
        changed("delete");
        // Down to nothing, and up again.
        for (const Json &e : list({}, {}).json) {
            QCOMPARE(f.post("delete", Json { { "id", e["id"] }, { "version", e["version"] } }, m_token).status, 200);
        }
        changed("delete all");
        QCOMPARE(q(list({}, {}).raw), u"[]"_s);
        fill(3);
        changed("refill");
    }

    // Which requests get the changes since the list held, which the whole list
    // and which a 304; a malformed or foreign header is as good as none.
    void changesSinceHeaders_data()
    {
        QTest::addColumn<QString>("tag"); // held, held-gzip, current, foreign, weak, twice, future
        QTest::addColumn<QString>("since"); // {held}, {current} and {future} stand for those generations
        QTest::addColumn<QString>("answer"); // delta, list or 304
        QTest::newRow("held tag and generation") << u"held"_s << u"{held}"_s << u"delta"_s;
        QTest::newRow("held tag in a coding") << u"held-gzip"_s << u"{held}"_s << u"delta"_s;
        QTest::newRow("generation with blanks") << u"held"_s << u" {held}\t"_s << u"delta"_s;
        QTest::newRow("no generation") << u"held"_s << u"<none>"_s << u"list"_s;
        QTest::newRow("no tag") << u""_s << u"{held}"_s << u"list"_s;
        QTest::newRow("current tag") << u"current"_s << u"{current}"_s << u"304"_s;
        QTest::newRow("current tag, held generation") << u"current"_s << u"{held}"_s << u"304"_s;
        QTest::newRow("generation not the tag's") << u"held"_s << u"{current}"_s << u"list"_s;
        QTest::newRow("older than the tag") << u"held"_s << u"0"_s << u"list"_s;
        QTest::newRow("empty") << u"held"_s << u""_s << u"list"_s;
        QTest::newRow("not a number") << u"held"_s << u"abc"_s << u"list"_s;
        QTest::newRow("negative") << u"held"_s << u"-{held}"_s << u"list"_s;
        QTest::newRow("plus sign") << u"held"_s << u"+{held}"_s << u"list"_s;
        QTest::newRow("fraction") << u"held"_s << u"{held}.0"_s << u"list"_s;
        QTest::newRow("hexadecimal") << u"held"_s << u"0x{held}"_s << u"list"_s;
        QTest::newRow("huge") << u"held"_s << u"123456789012345678901234567890"_s << u"list"_s;
        QTest::newRow("past 64 bits") << u"held"_s << u"99999999999999999999"_s << u"list"_s;
        QTest::newRow("two fields") << u"held"_s << u"{held}, {held}"_s << u"list"_s;
        QTest::newRow("far future, tag to match") << u"future"_s << u"{future}"_s << u"list"_s;
        QTest::newRow("another process's tag") << u"foreign"_s << u"{held}"_s << u"list"_s;
        QTest::newRow("weak tag") << u"weak"_s << u"{held}"_s << u"list"_s;
        QTest::newRow("two tags") << u"twice"_s << u"{held}"_s << u"list"_s;
    }
    void changesSinceHeaders()
    {
        QFETCH(QString, tag);
        QFETCH(QString, since);
        QFETCH(QString, answer);
        const Held held = hold();
        const std::string heldGzip = list("gzip", {}).header("ETag");
        const Json created = post("entries", ServiceFixture::newEntry(), m_token);
        const HttpReply now = list("identity", {});
        const std::string current = now.header("ETag");
        const std::string generation = now.header(Protocol::Header::generation);
        QVERIFY(current != held.tag);
        QCOMPARE(std::stoll(generation), std::stoll(held.generation) + 1);

        const std::string bare = held.tag.substr(1, held.tag.size() - 2); // epoch-generation-serial
        const std::string future = std::to_string(std::stoll(held.generation) + 1000000);
        std::string sent;
        if (tag == u"held") {
            sent = held.tag;
        } else if (tag == u"held-gzip") {
            sent = heldGzip;
        } else if (tag == u"current") {
            sent = current;
        } else if (tag == u"foreign") {
            sent = held.tag;
            sent[1] = sent[1] == 'a' ? 'b' : 'a';
        } else if (tag == u"weak") {
            sent = "W/" + held.tag;
        } else if (tag == u"twice") {
            sent = held.tag + ", " + held.tag;
        } else if (tag == u"future") {
            const std::size_t first = bare.find('-');
            const std::size_t second = bare.find('-', first + 1);
            sent = "\"" + bare.substr(0, first + 1) + future + bare.substr(second) + "\"";
        }
        QString value = since;
        value.replace(u"{held}"_s, q(held.generation));
        value.replace(u"{current}"_s, q(generation));
        value.replace(u"{future}"_s, q(future));

        const HttpReply reply = changes({}, sent, value.toStdString());
        if (answer == u"304") {
            QCOMPARE(reply.status, 304);
            QCOMPARE(q(reply.header("ETag")), q(current));
            QCOMPARE(q(reply.header(Protocol::Header::generation)), q(generation));
            QCOMPARE(q(reply.header(Protocol::Header::delta)), u"<none>"_s);
            return;
        }
        QCOMPARE(reply.status, 200);
        QCOMPARE(q(reply.header("Content-Encoding")), u"<none>"_s);
        if (!sent.empty()) {
            QCOMPARE(q(reply.header("ETag")), q(current));
            QCOMPARE(q(reply.header(Protocol::Header::generation)), q(generation));
        }
        if (answer == u"list") {
            QCOMPARE(q(reply.header(Protocol::Header::delta)), u"<none>"_s);
            QCOMPARE(q(reply.raw), q(now.raw));
            return;
        }
        QCOMPARE(q(reply.header(Protocol::Header::delta)), q(held.generation));
        QVERIFY(reply.header("Vary").find(Protocol::Header::changesSince) != std::string::npos);
        const Json expected { { "changed", Json::array({ f.listed(m_token, created["id"]) }) },
            { "deleted", Json::array() } };
        QCOMPARE(q(reply.raw), q(expected.dump()));
    }

    // The delta holds exactly the entries changed since the list held, each
    // as the list writes it, in the list's order, and the ids deleted; the
    // held list brought up to date with it is the list its tag names.
    void deltaHoldsExactlyTheChanges_data()
    {
        QTest::addColumn<QString>("coding");
        QTest::newRow("plain") << u"<none>"_s;
        QTest::newRow("gzip") << u"gzip"_s;
        QTest::newRow("zstd") << u"zstd"_s;
    }
    void deltaHoldsExactlyTheChanges()
    {
        QFETCH(QString, coding);
        freshBook(100);
        const std::string anika = f.session("anika");
        const Held held = hold();
        const auto at = [&](std::size_t index) { return held.list[index]; };
        const auto key = [](const Json &record) {
            return Json { { "id", record["id"] }, { "version", record["version"] } };
        };

        std::set<std::int64_t> live;
        std::set<std::int64_t> deleted;
        // New entries: in the middle of the list and at its end, one under a head.
        const Json head = post("heads", Json { { "name", "যাতায়াত" }, { "kind", "both" } }, anika);
        for (const char *day : { "2024-06-15", "2024-06-15", "2025-01-01", "2024-02-29" }) {
            Json body = ServiceFixture::newEntry();
            body["day"] = day;
            if (live.empty()) {
                body["head"] = head["id"];
            }
            live.insert(post("entries", body, m_token)["id"].get<std::int64_t>());
        }
        // An edit onto another day and under the head, an approval, a rejection.
        Json edit = ServiceFixture::newEntry(at(10)["kind"].get<std::string>());
        edit.erase("request_id");
        edit["day"] = "2023-12-31";
        edit["title"] = "moved to the front";
        edit["head"] = head["id"];
        edit.update(key(at(10)));
        live.insert(post("edit", edit, m_token)["id"].get<std::int64_t>());
        Json pending;
        for (const Json &record : held.list) {
            if (record["status"] == "pending" && !live.count(record["id"].get<std::int64_t>())) {
                if (pending.is_null()) {
                    pending = record;
                    live.insert(post("approve", key(record), anika)["id"].get<std::int64_t>());
                } else {
                    Json reject = key(record);
                    reject["reason"] = "রসিদ নেই";
                    live.insert(post("reject", reject, anika)["id"].get<std::int64_t>());
                    break;
                }
            }
        }
        QCOMPARE(live.size(), std::size_t(7));
        // Deletions: two held entries, and one made and deleted since.
        for (std::size_t index = 0; deleted.size() < 2; index += 37) {
            if (!live.count(at(index)["id"].get<std::int64_t>())) {
                QVERIFY(post("delete", key(at(index)), m_token).contains("ok"));
                deleted.insert(at(index)["id"].get<std::int64_t>());
            }
        }
        const Json brief = post("entries", ServiceFixture::newEntry(), m_token);
        QVERIFY(post("delete", key(brief), m_token).contains("ok"));
        deleted.insert(brief["id"].get<std::int64_t>());

        const HttpReply full = list("identity", {});
        QCOMPARE(
            std::count_if(full.json.begin(), full.json.end(), [](const Json &r) { return r.contains("head"); }), 2);
        std::string expected = "{\"changed\":[";
        std::string whole = "[";
        for (const Json &record : full.json) {
            whole += (whole.size() > 1 ? "," : "") + record.dump();
            if (live.count(record["id"].get<std::int64_t>())) {
                expected += (expected.back() == '[' ? "" : ",") + record.dump();
            }
        }
        QCOMPARE(q(whole + "]"), q(full.raw)); // each record's dump is its text in the list
        expected += "],\"deleted\":[";
        for (const std::int64_t id : deleted) {
            expected += (expected.back() == '[' ? "" : ",") + std::to_string(id);
        }
        expected += "]}";

        const std::string accept = coding == u"<none>"_s ? std::string("identity") : coding.toStdString();
        const HttpReply reply = changes(accept, held.tag, held.generation);
        QCOMPARE(reply.status, 200);
        QCOMPARE(q(reply.header(Protocol::Header::delta)), q(held.generation));
        QCOMPARE(q(reply.header(Protocol::Header::generation)), q(full.header(Protocol::Header::generation)));
        QCOMPARE(q(reply.header("ETag")), q(list(accept, {}).header("ETag")));
        QCOMPARE(q(reply.header("Content-Encoding")), coding);
        QCOMPARE(q(reply.header("Content-Length")), QString::number(reply.raw.size()));
        const std::string body = decoded(coding.toStdString(), reply.raw);
        QCOMPARE(q(body), q(expected));
        QCOMPARE(q(applied(held.list, Json::parse(body)).dump()), q(full.json.dump()));
    }

    // Up to a quarter of the list or one page (64 entries), whichever is
    // more, comes as a delta; more changes than that, the whole list.
    void manyChangesGetTheWholeList_data()
    {
        QTest::addColumn<int>("changes");
        QTest::addColumn<bool>("delta");
        QTest::newRow("one page") << 64 << true;
        QTest::newRow("one more") << 65 << false;
    }
    void manyChangesGetTheWholeList()
    {
        QFETCH(int, changes);
        QFETCH(bool, delta);
        freshBook(100);
        const Held held = hold();
        fill(changes);
        const HttpReply reply = this->changes({}, held.tag, held.generation);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.header(Protocol::Header::delta) != "<none>", delta);
        const HttpReply full = list({}, {});
        QCOMPARE(q((delta ? applied(held.list, reply.json) : reply.json).dump()), q(full.json.dump()));
    }

    // Rows removed behind the service's back leave no trace in the
    // generations: a list held from before gets the whole list again.
    void rowsGoneByHandGetTheWholeList()
    {
        freshBook(10);
        const Held held = hold();
        const std::int64_t gone = held.list[3]["id"].get<std::int64_t>();
        f.store().write([&](QSqlDatabase &db) {
            velmora::sql(db, u"DELETE FROM entries WHERE id = ?"_s, { QVariant::fromValue(gone) });
            velmora::sql(db, u"UPDATE book_state SET generation = generation + 1 WHERE id = 1"_s);
        });
        const HttpReply reply = changes({}, held.tag, held.generation);
        QCOMPARE(reply.status, 200);
        QCOMPARE(q(reply.header(Protocol::Header::delta)), u"<none>"_s);
        QCOMPARE(reply.json.size(), std::size_t(9));
        // A list held from after it is brought up to date again.
        const Held after = hold();
        post("entries", ServiceFixture::newEntry(), m_token);
        const HttpReply next = changes({}, after.tag, after.generation);
        QCOMPARE(q(next.header(Protocol::Header::delta)), q(after.generation));
        QCOMPARE(q(applied(after.list, next.json).dump()), q(list({}, {}).json.dump()));
    }

    // Writes of another instance on the same book, several between two
    // fetches, are in the delta of this one.
    void anotherInstancesWritesAreInTheDelta()
    {
        freshBook(20);
        velmora::Store store(f.dbSpec());
        store.migrate();
        velmora::CashService::Settings settings;
        settings.origin = ServiceFixture::origin;
        velmora::CashService other(store, settings);
        const std::string token = "Bearer " + f.session("anika");
        const auto write = [&](const char *endpoint, const Json &body) {
            const velmora::ServiceReply reply = other.handle({ "POST", std::string("/velmora/api/") + endpoint,
                ServiceFixture::origin, token, body.dump(), "127.0.0.1" });
            if (reply.status != 200 && reply.status != 201) {
                qWarning("%s: %d", endpoint, reply.status);
            }
            return reply.body ? Json::parse(*reply.body) : Json();
        };
        Held held = hold();
        for (int round = 0; round < 3; ++round) {
            const Json made = write("entries", ServiceFixture::newEntry());
            write("approve", Json { { "id", made["id"] }, { "version", made["version"] } });
            const Json first = held.list[std::size_t(round)];
            write("delete", Json { { "id", first["id"] }, { "version", first["version"] } });
            post("entries", ServiceFixture::newEntry("income"), m_token);
            const HttpReply reply = changes("zstd", held.tag, held.generation);
            QCOMPARE(q(reply.header(Protocol::Header::delta)), q(held.generation));
            const Json delta = Json::parse(decoded(reply.header("Content-Encoding", "<none>"), reply.raw));
            QCOMPARE(delta["changed"].size(), std::size_t(2));
            QCOMPARE(delta["deleted"].size(), std::size_t(1));
            const Held now = hold();
            QCOMPARE(q(applied(held.list, delta).dump()), q(now.list.dump()));
            QCOMPARE(q(reply.header(Protocol::Header::generation)), q(now.generation));
            held = now;
        }
    }
};

QTEST_GUILESS_MAIN(ListCodingTest)
#include "tst_listcoding.moc"
