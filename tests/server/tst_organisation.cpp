// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The organisation printed at the head of the book's papers: its rules, who
// may set it and its event in the trail, over real HTTPS on SQLite or PostgreSQL.
#include "ServiceFixture.h"

#include "ServiceErrors.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Decodes UTF-8 into a QString, so that a failed QCOMPARE prints both values as text.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Compares serialised JSON, so a failure shows both documents. Wrapping each side in Json lets a
// plain literal or nullptr stand as the expected value.
#define JCOMPARE(actual, expected) QCOMPARE(q(Json(actual).dump()), q(Json(expected).dump()))

// A valid pair: the name is one line, while the address holds a line feed, which is allowed there
// and refused in a name.
const char *const name = "সবুজ সমাজকল্যাণ সংস্থা";
const char *const address = "বাড়ি ১২, রোড ৫\nধানমন্ডি, ঢাকা-১২০৫";

// Serves both as the request body and as the expected reply, since the two have the same members.
Json organisation(const std::string &n, const std::string &a)
{
    return Json { { "name", n }, { "address", a } };
}

} // namespace

// One service runs for the whole class, and its data is reset before each test function and each
// data row, so no row relies on what another one set.
class OrganisationTest : public QObject
{
    Q_OBJECT

private:
    ServiceFixture f;
    std::string m_admin, m_karim;

    // The QtTest macros return only from this helper when they fail, so the calling test still
    // runs its next lines. Status 0 is checked first, to report a lost connection as such and not
    // as a wrong content type.
    void checkRefusal(const HttpReply &reply, int status, const QString &text)
    {
        QVERIFY2(reply.status != 0, "no reply");
        QCOMPARE(q(reply.contentType), u"application/json"_s);
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.error()), text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty string means the service started; otherwise it holds the reason to print.
        const QString failure = f.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { f.stop(); }
    void init()
    {
        // The reset comes before the sessions, so both tokens belong to the state the test will
        // use.
        f.reset();
        m_admin = f.session("anika");
        m_karim = f.session("karim");
    }

    void emptyUntilSet()
    {
        const HttpReply reply = f.get("organisation", m_karim);
        QCOMPARE(reply.status, 200);
        // Before anything is set, reading succeeds with two empty texts. Posting that same pair is
        // refused, because a name is required.
        JCOMPARE(reply.json, organisation("", ""));
    }

    void setKeepsItAsTypedAndEveryoneReadsIt_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedAddress");
        QTest::addColumn<QString>("keptName");
        QTest::addColumn<QString>("keptAddress");
        QTest::newRow("conjuncts, address lines") << QString::fromUtf8(name) << QString::fromUtf8(address)
                                                  << QString::fromUtf8(name) << QString::fromUtf8(address);
        // The name loses its two spaces at either end, while the address keeps its leading space
        // and both trailing line feeds.
        QTest::newRow("name trimmed, address as typed")
            << u"  ক্ষুদ্র স্বনির্ভর ক্যাম্প  "_s << u" ঢাকা\n\n"_s << u"ক্ষুদ্র স্বনির্ভর ক্যাম্প"_s << u" ঢাকা\n\n"_s;
        QTest::newRow("no address") << u"সংস্থা"_s << QString() << u"সংস্থা"_s << QString();
        // Exactly at the limits: 120 for the name and 300 for the address, with 121 and 301
        // refused below. Each of these letters takes three bytes in UTF-8, so a limit counted in
        // bytes would fail this row.
        QTest::newRow("longest") << QString(120, QChar(u'ক')) << QString(300, QChar(u'খ')) << QString(120, QChar(u'ক'))
                                 << QString(300, QChar(u'খ'));
        // Counted in code points: a letter outside the BMP counts once.
        QTest::newRow("astral") << QString::fromUcs4(std::u32string(120, U'𝔸').c_str(), 120) << u""_s
                                << QString::fromUcs4(std::u32string(120, U'𝔸').c_str(), 120) << u""_s;
    }
    void setKeepsItAsTypedAndEveryoneReadsIt()
    {
        QFETCH(QString, typedName);
        QFETCH(QString, typedAddress);
        QFETCH(QString, keptName);
        QFETCH(QString, keptAddress);
        const Json kept = organisation(keptName.toStdString(), keptAddress.toStdString());
        const HttpReply set
            = f.post("organisation", organisation(typedName.toStdString(), typedAddress.toStdString()), m_admin);
        QCOMPARE(set.status, 200);
        // The reply to the post already carries the kept form, not the typed one.
        JCOMPARE(set.json, kept);
        for (const std::string &token : { m_karim, m_admin }) {
            const HttpReply got = f.get("organisation", token);
            QCOMPARE(got.status, 200);
            JCOMPARE(got.json, kept);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("text");
        // The column holds raw JSON text, because the last two rows need bodies that
        // organisation() cannot build.
        const auto body = [](const QString &n, const QString &a) {
            return q(organisation(n.toStdString(), a.toStdString()).dump());
        };
        QTest::newRow("no name") << body(u""_s, u"ঢাকা"_s) << QString::fromUtf8(texts::noOrganisationName);
        // The no-break space is trimmed like the ordinary ones, so nothing is left and the refusal
        // is that of an empty name.
        QTest::newRow("only spaces") << body(u"  \u00a0 "_s, u""_s) << QString::fromUtf8(texts::noOrganisationName);
        QTest::newRow("name too long") << body(QString(121, QChar(u'ক')), u""_s)
                                       << QString::fromUtf8(texts::organisationNameTooLong);
        // The line feed stands inside the name, where trimming cannot remove it.
        QTest::newRow("name of two lines")
            << body(u"সবুজ\nসংস্থা"_s, u""_s) << QString::fromUtf8(texts::organisationNameControl);
        QTest::newRow("tab in the name") << body(u"সবুজ\tসংস্থা"_s, u""_s)
                                         << QString::fromUtf8(texts::organisationNameControl);
        // U+0085 is a control character beyond ASCII, so a check for codes below 0x20 alone would
        // let it through.
        QTest::newRow("C1 in the name") << body(u"সবুজ\u0085সংস্থা"_s, u""_s)
                                        << QString::fromUtf8(texts::organisationNameControl);
        QTest::newRow("address too long")
            << body(u"সংস্থা"_s, QString(301, QChar(u'খ'))) << QString::fromUtf8(texts::organisationAddressTooLong);
        // A line feed alone is accepted in an address, so it is the carriage return that causes
        // this refusal.
        QTest::newRow("carriage return in the address")
            << body(u"সংস্থা"_s, u"ঢাকা\r\nবাংলাদেশ"_s) << QString::fromUtf8(texts::organisationAddressControl);
        QTest::newRow("tab in the address")
            << body(u"সংস্থা"_s, u"ঢাকা\tবাংলাদেশ"_s) << QString::fromUtf8(texts::organisationAddressControl);
        // A missing address is refused, unlike an empty one, which is kept as it is.
        QTest::newRow("no address member") << u"{\"name\":\"সংস্থা\"}"_s << QString::fromUtf8(texts::missingMember);
        QTest::newRow("name not a text") << u"{\"name\":1,\"address\":\"\"}"_s
                                         << QString::fromUtf8(texts::missingMember);
    }
    void refusals()
    {
        QFETCH(QString, body);
        QFETCH(QString, text);
        // A valid organisation is set first, so the last read can tell a refused request that
        // changed nothing from one that blanked or replaced the values.
        QCOMPARE(f.post("organisation", organisation(name, address), m_admin).status, 200);
        checkRefusal(f.postRaw("/velmora/api/organisation", body.toStdString(), m_admin), 400, text);
        JCOMPARE(f.get("organisation", m_karim).json, organisation(name, address));
    }

    void onlyAnAdministratorSetsIt_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // All three rows expect 403, so only the text shows which rule refused the request.
        QTest::newRow("accountant") << u"karim"_s << q(ServiceFixture::origin) << 403
                                    << QString::fromUtf8(texts::noPermission);
        QTest::newRow("must change the password")
            << u"newbie"_s << q(ServiceFixture::origin) << 403 << QString::fromUtf8(texts::mustChangePassword);
        // The user is the administrator, whose post succeeds elsewhere, which leaves the origin as
        // the sole reason for refusal.
        QTest::newRow("another site") << u"anika"_s << u"https://evil.test"_s << 403
                                      << QString::fromUtf8(texts::foreignOrigin);
    }
    void onlyAnAdministratorSetsIt()
    {
        QFETCH(QString, user);
        QFETCH(QString, origin);
        QFETCH(int, status);
        QFETCH(QString, text);
        const std::string token = f.session(user.toStdString());
        // Kept in a named string because the call below takes a pointer into it.
        const std::string from = origin.toStdString();
        checkRefusal(f.post("organisation", organisation(name, address), token, from.c_str()), status, text);
        // Nothing was set since the reset, so a refused post must leave both texts empty.
        JCOMPARE(f.get("organisation", m_admin).json, organisation("", ""));
        // Nobody reads it without a session.
        QCOMPARE(f.get("organisation").status, 401);
    }

    void settingIsInTheTrail()
    {
        // The trail outlives the fixture's reset: count what this test adds.
        const auto events
            = [this] { return f.get("activity?action=organisation-set&limit=200", m_admin).json["items"]; };
        // The comparison works only while the matching events fit in the 200 asked for.
        const std::size_t before = events().size();
        QCOMPARE(f.post("organisation", organisation(name, address), m_admin).status, 200);
        const Json after = events();
        QCOMPARE(after.size(), before + 1);
        // The newest event is expected first. This is a reference into the list, so the list has
        // to stay in a named variable.
        const Json &event = after[0];
        JCOMPARE(event["action"], "organisation-set");
        JCOMPARE(event["by"], "anika");
        JCOMPARE(event["username"], nullptr);
        JCOMPARE(event["peer"], nullptr);
        // A refused change leaves no event.
        QCOMPARE(f.post("organisation", organisation("", ""), m_admin).status, 400);
        QCOMPARE(events().size(), before + 1);
    }
};

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(OrganisationTest)
#include "tst_organisation.moc"
