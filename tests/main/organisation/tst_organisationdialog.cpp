// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The organisation's dialog on the accounts view, in the real window against
// the scripted loopback service: what it sends, what it keeps, a refusal
// shown, and nothing of it against a service that keeps no organisation.

#include "ScreenFixture.h"
#include "organisation/OrganisationDialogState.h"

using namespace Qt::StringLiterals;

// Drives the real window from sign-in to the accounts view and the organisation dialog, then
// compares what the scripted server recorded with what the window and the home state show. Each
// test function run, and each data row, gets its own started screen from init(), so no reply or
// organisation carries over. Replies are scripted before the step that makes the client ask for
// them. The text limits are checked by calling the dialog state's validators directly, without
// opening the dialog.
class OrganisationDialogTest : public ScreenTest
{
    Q_OBJECT

private:
    CashHomeState *home() const { return m_screen.home(); }
    void openAccounts()
    {
        m_screen.script->reply("users", 200, ServiceScript::oneAccount);
        QVERIFY(m_screen.click(u"nav_accounts"_s));
        // Either an empty list or a first account row counts as the view being open.
        QTRY_VERIFY(m_screen.shown(u"noAccountsText"_s) || m_screen.shown(u"accountName_0"_s));
        QTRY_VERIFY(!home()->busy());
    }

private Q_SLOTS:
    void init()
    {
        // start() hands back the reason it failed, and an empty string means it is ready.
        const QString failure = m_screen.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanup() { m_screen.stop(); }

    void savingSendsAndKeepsWhatTheServiceTook_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shownError");
        QTest::addColumn<QString>("keptName");
        QTest::newRow("taken") << 200
                               << QByteArray(R"({"name":"স্বপ্ন ক্ষুদ্র উদ্যোগ সমিতি","address":"১২ স্টেশন রোড\nসিলেট"})")
                               << QString() << u"স্বপ্ন ক্ষুদ্র উদ্যোগ সমিতি"_s;
        // The kept name is empty here because sign-in loaded an empty one and a refusal must not
        // replace it.
        QTest::newRow("refused") << 400 << QByteArray(R"({"error":"প্রতিষ্ঠানের নামে কোনো নিয়ন্ত্রণ অক্ষর থাকতে পারে না।"})")
                                 << u"প্রতিষ্ঠানের নামে কোনো নিয়ন্ত্রণ অক্ষর থাকতে পারে না।"_s << QString();
    }
    void savingSendsAndKeepsWhatTheServiceTook()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shownError);
        QFETCH(QString, keptName);
        // Answers the load at sign-in: status 200 with empty texts means the service keeps an
        // organisation that has no name yet.
        m_screen.script->reply("organisation", 200, R"({"name":"","address":""})");
        QVERIFY(m_screen.signIn("admin", "false", ServiceScript::twoEntries));
        QTRY_VERIFY(home()->organisation()->known() && !home()->busy());
        openAccounts();
        QVERIFY(m_screen.shown(u"organisationButton"_s));

        // Replaces the sign-in reply under the same key, so it must come after the wait for
        // known(), or the load could receive the answer meant for the save.
        m_screen.script->reply("organisation", status, reply);
        QVERIFY(m_screen.click(u"organisationButton"_s));
        QTRY_VERIFY(m_screen.shown(u"organisationDialogSave"_s));
        QTRY_COMPARE(m_screen.focused(), u"organisationNameField"_s);
        // The spaces around the name are deliberate: the body sent is expected to hold it trimmed.
        QVERIFY(m_screen.type(u"organisationNameField"_s, u"  স্বপ্ন ক্ষুদ্র উদ্যোগ সমিতি "_s));
        QVERIFY(m_screen.click(u"organisationDialogSave"_s));
        if (shownError.isEmpty()) {
            QTRY_VERIFY(!m_screen.shown(u"organisationDialogSave"_s));
        } else {
            QTRY_COMPARE(m_screen.text(u"organisationDialogError"_s), shownError);
        }
        TestRequest sent;
        // The path alone is not enough, as loading asks for the organisation too; the method picks
        // out the save, and the last match wins.
        for (const TestRequest &request : m_screen.server->requests()) {
            if (request.method == "POST" && request.path.endsWith("/organisation")) {
                sent = request;
            }
        }
        const Json body = Json::parse(sent.body.toStdString());
        QCOMPARE(QString::fromStdString(body["name"].get<std::string>()), u"স্বপ্ন ক্ষুদ্র উদ্যোগ সমিতি"_s);
        // The address field was never touched, yet it is expected in the body as an empty string.
        QVERIFY(body["address"] == "");
        QCOMPARE(home()->organisation()->name(), keptName);
    }

    // The dialog's own checks come before anything is sent.
    void emptyOrLongTextsAreRefusedHere_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("addressError");
        QTest::newRow("no name") << u"   "_s << QString() << u"প্রতিষ্ঠানের নাম লিখুন"_s << QString();
        QTest::newRow("a name of 121 letters") << QString(121, u'ক') << QString()
                                               << u"প্রতিষ্ঠানের নাম ১২০ অক্ষরের বেশি হতে পারে না।"_s << QString();
        // The limit is inclusive: 120 letters pass and 121 fail. An empty error text means
        // accepted.
        QTest::newRow("a name of 120 letters") << QString(120, u'ক') << QString() << QString() << QString();
        QTest::newRow("an address of 301 letters")
            << u"সমিতি"_s << QString(301, u'ঠ') << QString() << u"ঠিকানা ৩০০ অক্ষরের বেশি হতে পারে না।"_s;
    }
    void emptyOrLongTextsAreRefusedHere()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, nameError);
        QFETCH(QString, addressError);
        QCOMPARE(OrganisationDialogState::validateName(name), nameError);
        QCOMPARE(OrganisationDialogState::validateAddress(address), addressError);
    }

    // A service from before the organisation answers 404: no button.
    void hiddenAgainstAnOlderService()
    {
        QVERIFY(m_screen.signIn("admin", "false", ServiceScript::twoEntries));
        // known() turns true even when the service has no organisation. Waiting for it matters,
        // since before the answer a missing button would prove nothing.
        QTRY_VERIFY(home()->organisation()->known() && !home()->busy());
        openAccounts();
        QVERIFY(!home()->organisation()->available());
        QVERIFY(!m_screen.shown(u"organisationButton"_s));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(OrganisationDialogTest)
#include "tst_organisationdialog.moc"
