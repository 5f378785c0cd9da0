// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The entry list compressed and validated: every Accept-Encoding and
// If-None-Match against the plain list, and the compressed pages kept right
// across creates, edits and deletes, and a page larger than the TLS stream
// joins pieces up to. On SQLite or PostgreSQL.
#include "ServiceFixture.h"

#include <QTest>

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
};

QTEST_GUILESS_MAIN(ListCodingTest)
#include "tst_listcoding.moc"
