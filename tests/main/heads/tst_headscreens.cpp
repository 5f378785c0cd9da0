// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Heads of account (খাত) in the real window, offscreen, against the loopback
// HTTPS service: the entry dialog's drop-down and what it sends, the head on
// the entry card, the administration of heads and budgets on the accounts
// view, and a service without heads, which shows none of it.

#include "ScreenFixture.h"
#include "entry/EntryDialogState.h"
#include "exchange/ExchangeDialogState.h"
#include "heads/BudgetDialogState.h"
#include "heads/HeadDialogState.h"
#include "ledger/CashTotals.h"
#include "ledger/HeadTotals.h"
#include "protocol/Today.h"

#include "platform/Theme.h"

#include <QAccessible>
#include <QFile>
#include <QTemporaryDir>
#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// The ids are what the books and budgets below refer to, and the order fixes the numbers in item
// names: `headCard_0` is বেতন and `headCard_3` the switched-off ভাড়া. One head of each kind plus
// an inactive one covers the cases of the drop-down, so a change here reaches most tests.
const QByteArray fourHeads = R"({"items":[{"id":1,"name":"বেতন","kind":"expense","active":true,"order":1},)"
                             R"({"id":2,"name":"চাঁদা","kind":"income","active":true,"order":2},)"
                             R"({"id":3,"name":"বিবিধ","kind":"both","active":true,"order":3},)"
                             R"({"id":4,"name":"ভাড়া","kind":"expense","active":false,"order":4}]})";

// An expense under the switched-off head ভাড়া, beside the two entries of the usual book.
const QByteArray bookWithHeads
    = R"([{"id":1,"version":1,"day":"2024-03-05","kind":"income","title":"চাঁদা","notes":"","amount":150000,"status":"approved","head":2},)"
      R"({"id":3,"version":2,"day":"2024-03-05","kind":"expense","title":"দোকান ভাড়া","notes":"","amount":800000,"status":"pending","head":4}])";

// A book of March 2024 and of the fiscal year 2023-24 before it: heads, no
// head, pending and rejected expenses, an income, and an entry of August 2023.
const QByteArray headWiseBook
    = R"([{"id":1,"version":1,"day":"2024-03-05","kind":"income","title":"চাঁদা","notes":"","amount":150000,"status":"approved","head":2},)"
      R"({"id":2,"version":1,"day":"2024-03-05","kind":"expense","title":"বেতন অগ্রিম","notes":"","amount":250000,"status":"pending","head":1},)"
      R"({"id":3,"version":1,"day":"2024-03-01","kind":"expense","title":"ফেব্রুয়ারির বেতন","notes":"","amount":800000,"status":"approved","head":1},)"
      R"({"id":4,"version":1,"day":"2024-03-05","kind":"expense","title":"চা","notes":"","amount":5000,"status":"rejected"},)"
      R"({"id":5,"version":1,"day":"2023-08-10","kind":"expense","title":"মেরামত","notes":"","amount":100000,"status":"approved","head":3},)"
      R"({"id":6,"version":1,"day":"2024-01-20","kind":"income","title":"অনুদান","notes":"","amount":4000000,"status":"approved"}])";

// বেতন's budget of 2023-24 is ১০,০০০৳: its ১০,৫০০৳ spent goes over it by ৫০০৳.
const QByteArray budgets2023 = R"({"items":[{"head":1,"fiscal_year":2023,"amount":1000000},)"
                               R"({"head":2,"fiscal_year":2023,"amount":500000}]})";

// What a screen reader is told the item is called.
QString spoken(QQuickItem *item)
{
    // Items without an accessible interface give a marker text, which makes a comparison fail
    // readably instead of using a null pointer.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : u"<not accessible>"_s;
}

Json json(const TestRequest &request)
{
    return Json::parse(request.body.toStdString());
}

} // namespace

// Each test signs in with a role, a reply for the heads and a book, then works the window and
// checks both what it shows and what reached the server. `script->reply` sets the answer of a
// named endpoint, while `server->enqueue` queues one answer for the next request to come, here
// meant for a POST. Queue it right before the click that sends, or another request may take it.
class HeadScreensTest : public ScreenTest
{
    Q_OBJECT

private:
    CashHomeState *home() const { return m_screen.home(); }
    // Reads the state object behind a dialog from its `dialogState` property. The result is null
    // when the item isn't found or its state is of another type, so a caller that dereferences it
    // must have opened the right dialog first.
    template<typename State> State *dialogState(const QString &name) const
    {
        QQuickItem *item = m_screen.find(name);
        return item ? item->property("dialogState").value<State *>() : nullptr;
    }
    EntryDialogState *entryDialog() const { return dialogState<EntryDialogState>(u"entryDialog"_s); }
    /// The texts the head drop-down offers, in order.
    QStringList offered() const
    {
        // Reads the field's model without opening the drop-down. A missing field gives an empty
        // list, so the comparison in the test fails and nothing is dereferenced.
        QStringList texts;
        QQuickItem *field = m_screen.find(u"headField"_s);
        for (const QVariant &option : field ? field->property("model").toList() : QVariantList()) {
            texts.append(option.toMap().value(u"text"_s).toString());
        }
        return texts;
    }
    // The requests that change something, in the order they arrived. `script->clear()` empties the
    // record this reads, so index 0 means the first POST since the last clear. Tests use
    // `value(0)` where there may be none: it then gives an empty request, while `at(0)` would
    // assert.
    QList<TestRequest> posts() const
    {
        QList<TestRequest> result;
        for (const TestRequest &request : m_screen.server->requests()) {
            if (request.method == "POST") {
                result.append(request);
            }
        }
        return result;
    }
    /// Signs in to a service keeping `heads` (a 404 reply: none) whose book is `book`.
    void signIn(const QByteArray &role, int headsStatus, const QByteArray &heads, const QByteArray &book)
    {
        // The reply has to be in place before the sign-in, since whether the service keeps heads
        // is settled from it as the session starts.
        m_screen.script->reply("heads", headsStatus, heads);
        QVERIFY(m_screen.signIn(role, "false", book));
    }
    void openNewEntry()
    {
        QVERIFY(m_screen.click(u"newEntryButton"_s));
        QTRY_VERIFY(m_screen.shown(u"saveButton"_s));
        // On return the dialog is open and its own question about heads is out of the way, so the
        // caller can queue the reply for its save.
        waitForHeadsAsked();
    }
    /// An opening dialog asks for the heads again when the service keeps
    /// them: a reply queued for the save must come after that question.
    void waitForHeadsAsked()
    {
        // A service without heads isn't asked a second time, so waiting for the request there
        // would only run into the timeout.
        if (home()->heads()->available()) {
            QTRY_VERIFY(calls().contains("GET heads"));
        }
    }
    /// The entry card whose title is `title`.
    QQuickItem *card(const QString &title) const
    {
        // Polls, because the cards appear some time after the list has been fetched. A timeout
        // leaves the pointer null, which is why the result of the wait can be dropped. If two
        // cards share a title, the later one is returned.
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor([&] {
            m_screen.settle();
            for (QQuickItem *shown : m_screen.entryCards(u"panel_ledger"_s)) {
                if (ScreenFixture::cardText(shown, u"entryTitle"_s) == title) {
                    found = shown;
                }
            }
            return found != nullptr;
        });
        return found;
    }
    void openHeads()
    {
        // Both replies are set before the click, as the accounts view asks for the users and for
        // the budgets of the fiscal year. The budget of 12000000 paisa is 1,20,000.00 taka, the
        // figure the tests look for on the first card.
        m_screen.script->reply("users", 200, ServiceScript::oneAccount);
        m_screen.script->reply(
            "budgets?fiscal_year=2023", 200, R"({"items":[{"head":1,"fiscal_year":2023,"amount":12000000}]})");
        QVERIFY(m_screen.click(u"nav_accounts"_s));
        QTRY_VERIFY(m_screen.shown(u"headsToggle"_s) && !home()->busy());
        QVERIFY(!m_screen.shown(u"headCard_0"_s)); // closed until opened
        QVERIFY(m_screen.click(u"headsToggle"_s));
        // The last card stands for the whole list, and it is the switched-off head: the
        // administration shows that one too. Waiting for `busy` to end keeps late replies from
        // falling into the next step.
        QTRY_VERIFY(m_screen.shown(u"headCard_3"_s) && !home()->busy());
    }

private Q_SLOTS:
    void init()
    {
        // Fixes today at 5 March 2024 before the window starts. The fiscal year runs from July to
        // June, so the current one is 2023-24, which the service knows as `fiscal_year=2023`, and
        // the entries of 5 March are those of today.
        Protocol::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC); });
        const QString failure = m_screen.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanup()
    {
        // The window is stopped while the fixed clock still holds, so it never runs with another
        // date. The clock is then dropped and doesn't leak into the next test.
        m_screen.stop();
        Protocol::setClock({});
    }

    // The first choice is always that of no head. After it come the active heads of the entry's
    // kind and those of both kinds: 1 and 3 for an expense, 2 and 3 for an income.
    void dropDownOffersTheActiveHeadsOfTheKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("texts");
        // ভাড়া is switched off: offered to no new entry.
        QTest::newRow("expense") << u"expense"_s << QStringList { u"খাত নেই"_s, u"বেতন"_s, u"বিবিধ"_s };
        QTest::newRow("income") << u"income"_s << QStringList { u"খাত নেই"_s, u"চাঁদা"_s, u"বিবিধ"_s };
    }
    void dropDownOffersTheActiveHeadsOfTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, texts);
        signIn("accountant", 200, fourHeads, ServiceScript::twoEntries);
        openNewEntry();
        entryDialog()->setKind(kind);
        QVERIFY(m_screen.shown(u"headField"_s));
        QCOMPARE(m_screen.find(u"headField"_s)->property("label").toString(), u"খাত"_s);
        QCOMPARE(offered(), texts);
        QCOMPARE(m_screen.find(u"headField"_s)->property("displayText").toString(), u"খাত নেই"_s);
        // After the entry's own fields, which keep their order.
        const auto top = [this](const QString &name) { return m_screen.find(name)->mapToScene(QPointF()).y(); };
        QVERIFY(top(u"notesField"_s) < top(u"headField"_s));
        QVERIFY(top(u"headField"_s) < top(u"expenseNote"_s));
    }

    // Head 1 is for expenses, so it is dropped when the entry becomes an income, and the head is
    // then the empty text. Head 3 serves both kinds and stays.
    void switchingKindClearsAHeadThatDoesNotFit_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("kept"); // the head after switching to income
        QTest::newRow("an expense head") << u"1"_s << QString();
        QTest::newRow("a head of both") << u"3"_s << u"3"_s;
    }
    void switchingKindClearsAHeadThatDoesNotFit()
    {
        QFETCH(QString, head);
        QFETCH(QString, kept);
        signIn("accountant", 200, fourHeads, ServiceScript::twoEntries);
        openNewEntry();
        // The dialog names a head by its id as text. A new entry starts as an expense, which is
        // why head 1 can be set here before any kind has been chosen.
        entryDialog()->setHead(head);
        QCOMPARE(entryDialog()->head(), head);
        entryDialog()->setKind(u"income"_s);
        QCOMPARE(entryDialog()->head(), kept);
        // A head the drop-down does not offer is never taken.
        entryDialog()->setHead(u"4"_s);
        QCOMPARE(entryDialog()->head(), kept);
    }

    void headIsSentAndShownOnTheCard()
    {
        signIn("accountant", 200, fourHeads, ServiceScript::twoEntries);
        openNewEntry();
        QVERIFY(m_screen.type(u"titleField"_s, u"মার্চের বেতন"_s));
        QVERIFY(m_screen.type(u"amountField"_s, u"2500"_s));
        entryDialog()->setHead(u"1"_s);
        QCOMPARE(m_screen.find(u"headField"_s)->property("displayText").toString(), u"বেতন"_s);

        const QByteArray after
            = R"([{"id":5,"version":1,"day":"2024-03-05","kind":"expense","title":"মার্চের বেতন","notes":"","amount":250000,"status":"pending","author":"rahim","head":1}])";
        // The list fetched after the save, and so the card checked below, comes from this reply
        // and not from what was typed. It has to be set before the save button is clicked.
        m_screen.script->reply("entries", 200, after);
        m_screen.server->enqueue(TestReply::json(200, "{}"));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY(!m_screen.shown(u"entryDialog"_s) && !home()->busy());
        const Json body = json(posts().value(0));
        QCOMPARE(posts().value(0).path, QByteArray("/velmora/api/entries"));
        // The dialog held the text `1`, but the service must get a JSON number: a string would not
        // compare equal here.
        QVERIFY(body["head"] == 1);
        // Only its presence is checked, since the value isn't known to the test.
        QVERIFY(body.contains("request_id"));

        QQuickItem *shown = card(u"মার্চের বেতন"_s);
        QVERIFY(shown);
        // The entry carries just the id 1, so the name at the end of the card's line has to be
        // looked up among the heads.
        QVERIFY2(ScreenFixture::cardText(shown, u"entryDetail"_s).endsWith(u" · খাত: বেতন"_s),
            qPrintable(ScreenFixture::cardText(shown, u"entryDetail"_s)));
    }

    void editUnderASwitchedOffHeadKeepsIt()
    {
        signIn("accountant", 200, fourHeads, bookWithHeads);
        QQuickItem *shown = card(u"দোকান ভাড়া"_s);
        QVERIFY(shown);
        QVERIFY(ScreenFixture::cardText(shown, u"entryDetail"_s).endsWith(u" · খাত: ভাড়া"_s));
        QVERIFY(m_screen.clickIn(shown, u"editButton"_s));
        QTRY_VERIFY(m_screen.shown(u"saveButton"_s));
        waitForHeadsAsked();
        // Unlike a new entry, this one is also offered the inactive head, because it already
        // stands under it, and the choice is marked as closed. Without it the save below could not
        // keep head 4.
        QCOMPARE(offered(), (QStringList { u"খাত নেই"_s, u"বেতন"_s, u"বিবিধ"_s, u"ভাড়া (বন্ধ)"_s }));
        QCOMPARE(m_screen.find(u"headField"_s)->property("displayText").toString(), u"ভাড়া (বন্ধ)"_s);

        m_screen.server->enqueue(TestReply::json(200, "{}"));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY(!m_screen.shown(u"entryDialog"_s));
        const Json body = json(posts().value(0));
        QCOMPARE(posts().value(0).path, QByteArray("/velmora/api/edit"));
        // Nothing was changed in the dialog, so the head goes back as it was. The id and the
        // version are those of the entry in the book, where it stands at version 2.
        QVERIFY(body["head"] == 4);
        QVERIFY(body["id"] == 3);
        QVERIFY(body["version"] == 2);
    }

    void aServiceWithoutHeadsShowsNoneOfThem()
    {
        // A 404 for the heads means the service has none. The role is admin, so that the missing
        // toggle on the accounts view at the end comes from the service and not from the account's
        // rights.
        signIn("admin", 404, R"({"error":"পাওয়া যায়নি"})", ServiceScript::twoEntries);
        QVERIFY(!home()->heads()->available());
        QVERIFY(!m_screen.shown(u"headWiseSection"_s));
        openNewEntry();
        QVERIFY(!m_screen.shown(u"headField"_s));
        QVERIFY(m_screen.type(u"titleField"_s, u"চা"_s));
        QVERIFY(m_screen.type(u"amountField"_s, u"50"_s));
        m_screen.server->enqueue(TestReply::json(200, "{}"));
        QVERIFY(m_screen.click(u"saveButton"_s));
        // The list is fetched again a turn of the event loop after the dialog closed.
        QTRY_VERIFY(calls().contains("GET entries") && !home()->busy());
        // The key must be absent altogether: an entry sent with a null or zero head would fail
        // here too.
        QVERIFY(!json(posts().value(0)).contains("head"));
        // Asked once a session: the older service is not asked again.
        QCOMPARE(m_screen.script->endpoints().count("heads"), 0);

        m_screen.script->reply("users", 200, ServiceScript::oneAccount);
        QVERIFY(m_screen.click(u"nav_accounts"_s));
        QTRY_VERIFY(m_screen.shown(u"accountCard_0"_s) && !home()->busy());
        QVERIFY(!m_screen.shown(u"headsToggle"_s));
    }

    void administratorCreatesAHeadAfterARefusal()
    {
        signIn("admin", 200, fourHeads, ServiceScript::twoEntries);
        openHeads();
        QCOMPARE(m_screen.text(u"headName_0"_s), u"বেতন"_s);
        QCOMPARE(m_screen.text(u"headDetails_0"_s), u"খরচ · ক্রম ১ · চালু আছে"_s);
        // 12000000 paisa, shown as taka with two decimals, Bengali digits and grouping by lakh.
        QCOMPARE(m_screen.text(u"headBudget_0"_s), u"বাজেট ১,২০,০০০.০০৳"_s);
        QCOMPARE(m_screen.text(u"headDetails_2"_s), u"আয় ও খরচ · ক্রম ৩ · চালু আছে"_s);
        QCOMPARE(m_screen.text(u"headBudget_2"_s), u"বাজেট নেই"_s);
        // The button names what it will do, not the state the head is in: the inactive head offers
        // to be switched on.
        QCOMPARE(m_screen.text(u"headSwitch_3"_s), u"চালু করুন"_s);
        QCOMPARE(m_screen.find(u"fiscalYearBox"_s)->property("displayText").toString(), u"অর্থবছর ২০২৩-২৪"_s);
        // From here on `calls()` and `posts()` hold only what the dialog causes. The replies set
        // by name are still needed for the fetches after the save.
        m_screen.script->clear();

        QVERIFY(m_screen.click(u"createHeadButton"_s));
        QTRY_VERIFY(m_screen.shown(u"headDialogSave"_s));
        QCOMPARE(m_screen.text(u"headDialogTitle"_s), u"নতুন খাত"_s);
        // The four heads use the orders 1 to 4, and a new head is proposed the place after them.
        QCOMPARE(m_screen.text(u"headOrderField"_s), u"5"_s);
        // Nothing is sent without a name.
        QVERIFY(m_screen.click(u"headDialogSave"_s));
        QCOMPARE(m_screen.text(u"headNameError"_s), u"খাতের নাম লিখুন"_s);
        QVERIFY(posts().isEmpty());

        // The spaces around the name are meant to be trimmed: the body compared at the end has
        // none.
        QVERIFY(m_screen.type(u"headNameField"_s, u" বিদ্যুৎ বিল "_s));
        // A refusal keeps the dialog open with the service's own words and the input untouched.
        // The second click therefore sends the same head again without any typing.
        m_screen.server->enqueue(TestReply::json(409, R"({"error":"এই নামে একটি খাত আগে থেকেই আছে।"})"));
        QVERIFY(m_screen.click(u"headDialogSave"_s));
        QTRY_COMPARE(m_screen.text(u"headDialogError"_s), u"এই নামে একটি খাত আগে থেকেই আছে।"_s);
        QCOMPARE(m_screen.find(u"headDialogError"_s)->property("color").value<QColor>(), QColor(0xFFF44336));
        QVERIFY(m_screen.shown(u"headDialogSave"_s));

        m_screen.server->enqueue(TestReply::json(200, "{}"));
        QVERIFY(m_screen.click(u"headDialogSave"_s));
        // The heads are fetched again a turn of the event loop after the dialog closed.
        QTRY_COMPARE(calls().mid(2), (QList<QByteArray> { "GET heads", "GET budgets?fiscal_year=2023" }));
        QTRY_VERIFY(!m_screen.shown(u"headDialogTitle"_s) && !home()->busy());
        // The list of calls compared above skips two entries, which are these two POSTs. It would
        // not match if the refused one had caused a fetch of its own.
        QCOMPARE(posts().size(), 2);
        QCOMPARE(posts().at(1).path, QByteArray("/velmora/api/heads"));
        QCOMPARE(posts().at(1).body, QByteArray(R"({"name":"বিদ্যুৎ বিল","kind":"expense","order":5})"));
    }

    void headNameIsAtMostSixtyCodePoints()
    {
        // Sixty letters ক take 180 bytes in UTF-8 and still pass, so the limit doesn't count
        // bytes. Sixty-one is the first length refused, and a name of spaces alone is treated as
        // none.
        QCOMPARE(HeadDialogState::validateName(QString(60, u'ক')), QString());
        QCOMPARE(HeadDialogState::validateName(QString(61, u'ক')), u"খাতের নাম ৬০ অক্ষরের বেশি হতে পারে না।"_s);
        QCOMPARE(HeadDialogState::validateName(u"   "_s), u"খাতের নাম লিখুন"_s);
    }

    // The upper bound lies at nine digits: 999999999 passes and 1000000000 doesn't. Negative
    // orders are allowed, and an empty field is refused, not read as 0.
    void orderIsAnIntegerTheServiceTakes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("latin") << u"5"_s << true;
        QTest::newRow("bengali") << u"১২"_s << true;
        QTest::newRow("negative") << u"-3"_s << true;
        QTest::newRow("largest") << u"999999999"_s << true;
        QTest::newRow("too large") << u"1000000000"_s << false;
        QTest::newRow("fraction") << u"1.5"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("words") << u"পাঁচ"_s << false;
    }
    void orderIsAnIntegerTheServiceTakes()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        // The validator returns the message to show, so an empty text means the input is accepted.
        QCOMPARE(HeadDialogState::validateOrder(text).isEmpty(), taken);
    }

    void administratorRenamesAndSwitchesOffAHead()
    {
        signIn("admin", 200, fourHeads, ServiceScript::twoEntries);
        openHeads();
        m_screen.script->clear();

        QVERIFY(m_screen.click(u"headEdit_0"_s));
        QTRY_VERIFY(m_screen.shown(u"headDialogSave"_s));
        QCOMPARE(m_screen.text(u"headNameField"_s), u"বেতন"_s);
        QCOMPARE(m_screen.text(u"headDialogTitle"_s), u"খাত সংশোধন"_s);
        // The new values are set on the state, not typed. The pointer is used only while the
        // dialog it belongs to is open.
        HeadDialogState *dialog = home()->headPanel()->headDialog();
        dialog->setNameInput(u"কর্মীদের বেতন"_s);
        dialog->setKind(u"both"_s);
        m_screen.server->enqueue(TestReply::json(200, "{}"));
        QVERIFY(m_screen.click(u"headDialogSave"_s));
        // The budgets are the last thing fetched after a change of heads, so their request shows
        // that the heads were asked for as well.
        QTRY_VERIFY(calls().contains("GET budgets?fiscal_year=2023") && !home()->busy());
        QVERIFY(!m_screen.shown(u"headDialogTitle"_s));
        QCOMPARE(posts().value(0).path, QByteArray("/velmora/api/head-edit"));
        // The edit sends the whole head, including the order that nobody touched.
        QCOMPARE(posts().value(0).body, QByteArray(R"({"id":1,"name":"কর্মীদের বেতন","kind":"both","order":1})"));
        m_screen.script->clear();

        // Switching off asks nothing; a refusal shows in the snack bar, as an account's does.
        m_screen.server->enqueue(TestReply::json(403, R"({"error":"শুধু অ্যাডমিন খাত বদলাতে পারেন।"})"));
        QVERIFY(m_screen.click(u"headSwitch_0"_s));
        QTRY_VERIFY(!home()->busy());
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), u"শুধু অ্যাডমিন খাত বদলাতে পারেন।"_s);
        // A refused switch causes no fetch: the POST is the one request made.
        QCOMPARE(calls(), QList<QByteArray> { "POST head-active" });
        m_screen.script->clear();

        m_screen.server->enqueue(TestReply::json(200, "{}"));
        // The same button is clicked again. The body checked below still asks for `active` to be
        // false, so the refusal left the head shown as switched on.
        QVERIFY(m_screen.click(u"headSwitch_0"_s));
        // Counts the calls instead of waiting for `busy` alone, because the fetch may start a
        // moment after the POST has ended and `busy` could be false in between.
        QTRY_VERIFY(calls().size() == 3 && !home()->busy());
        QCOMPARE(posts().value(0).body, QByteArray(R"({"id":1,"active":false})"));
        QCOMPARE(calls(), (QList<QByteArray> { "POST head-active", "GET heads", "GET budgets?fiscal_year=2023" }));
    }

    void administratorSetsABudgetAfterARefusal()
    {
        signIn("admin", 200, fourHeads, ServiceScript::twoEntries);
        openHeads();
        m_screen.script->clear();

        QVERIFY(m_screen.click(u"headBudgetButton_0"_s));
        QTRY_VERIFY(m_screen.shown(u"budgetDialogSave"_s));
        QCOMPARE(m_screen.text(u"budgetDialogTitle"_s), u"বাজেট: বেতন"_s);
        QCOMPARE(m_screen.text(u"budgetText"_s), u"অর্থবছর ২০২৩-২৪-এর বাজেট। ০ লিখলে বাজেট মুছে যায়।"_s);
        // The field is filled for editing, with plain digits and no grouping, although the card
        // shows the same amount as ১,২০,০০০.০০৳.
        QCOMPARE(m_screen.text(u"budgetAmountField"_s), u"120000.00"_s);
        BudgetDialogState *dialog = home()->headPanel()->budgetDialog();
        // A negative amount is stopped in the dialog, before any request is made.
        dialog->setAmountInput(u"-5"_s);
        QVERIFY(m_screen.click(u"budgetDialogSave"_s));
        QCOMPARE(m_screen.text(u"budgetAmountError"_s), u"বাজেটের সঠিক পরিমাণ লিখুন (০ লিখলে বাজেট মুছে যায়)"_s);
        QVERIFY(posts().isEmpty());

        dialog->setAmountInput(u"১৫০০০০"_s);
        m_screen.server->enqueue(TestReply::json(400, R"({"error":"বাজেট রাখা যায়নি।"})"));
        QVERIFY(m_screen.click(u"budgetDialogSave"_s));
        QTRY_COMPARE(m_screen.text(u"budgetDialogError"_s), u"বাজেট রাখা যায়নি।"_s);

        // The reply for the budgets is replaced before the save, so the ১,৫০,০০০.০০৳ expected on
        // the card can only come from the fetch that follows it.
        m_screen.script->reply(
            "budgets?fiscal_year=2023", 200, R"({"items":[{"head":1,"fiscal_year":2023,"amount":15000000}]})");
        m_screen.server->enqueue(TestReply::json(200, "{}"));
        QVERIFY(m_screen.click(u"budgetDialogSave"_s));
        QTRY_VERIFY(!m_screen.shown(u"budgetDialogTitle"_s) && !home()->busy());
        QCOMPARE(posts().at(1).path, QByteArray("/velmora/api/budget"));
        // The amount travels as the text that was entered, Bengali digits included, and not as
        // paisa. Index 1 is the accepted request; index 0 was the refused one.
        QCOMPARE(posts().at(1).body, QByteArray(R"({"head":1,"fiscal_year":2023,"amount":"১৫০০০০"})"));
        QTRY_COMPARE(m_screen.text(u"headBudget_0"_s), u"বাজেট ১,৫০,০০০.০০৳"_s);
        QCOMPARE(calls().last(), QByteArray("GET budgets?fiscal_year=2023"));
    }

    // ভাড়া appears in no row, as the book has no entry under it. On 5 March the only entry
    // without a head is the rejected tea, so even a rejected entry brings up the line খাত নেই.
    void headWiseLinesAddUpToTheCards_data()
    {
        QTest::addColumn<Ledger::Period>("period");
        QTest::addColumn<QStringList>("names");
        // Active heads always; the switched-off ভাড়া only with entries; entries under no head last.
        QTest::newRow("day") << Ledger::Period::Day << QStringList { u"বেতন"_s, u"চাঁদা"_s, u"বিবিধ"_s, u"খাত নেই"_s };
        QTest::newRow("month") << Ledger::Period::Month
                               << QStringList { u"বেতন"_s, u"চাঁদা"_s, u"বিবিধ"_s, u"খাত নেই"_s };
        QTest::newRow("year") << Ledger::Period::Year << QStringList { u"বেতন"_s, u"চাঁদা"_s, u"বিবিধ"_s, u"খাত নেই"_s };
    }
    void headWiseLinesAddUpToTheCards()
    {
        QFETCH(Ledger::Period, period);
        QFETCH(QStringList, names);
        signIn("accountant", 200, fourHeads, headWiseBook);
        // Runs the event loop until the period has been chosen. Only then is the record cleared,
        // so the later check that nothing was fetched concerns the opening of the section alone.
        QCoro::waitFor(home()->ledger()->choosePeriodTask(period));
        QVERIFY(m_screen.shown(u"headWiseToggle"_s));
        QCOMPARE(m_screen.text(u"headWiseToggle"_s), u"খাতওয়ারি হিসাব"_s);
        QVERIFY(!m_screen.shown(u"headWiseLine_0"_s)); // closed until opened
        m_screen.script->clear();
        QVERIFY(m_screen.click(u"headWiseToggle"_s));
        QTRY_VERIFY(m_screen.shown(u"headWiseTotal"_s));
        QVERIFY(calls().isEmpty()); // the period shown needs nothing fetched

        QStringList shown;
        // The lines are numbered from 0 without gaps, so the first one not shown ends the list.
        for (int i = 0; m_screen.shown(u"headWiseLine_%1"_s.arg(i)); ++i) {
            shown.append(m_screen.cardText(m_screen.find(u"headWiseLine_%1"_s.arg(i)), u"headWiseName"_s));
        }
        QCOMPARE(shown, names);

        // The lines add up to the cards, and the total line says what they say.
        const std::optional<CashTotals> &cards = home()->ledger()->totals();
        const std::optional<HeadTotals> &lines = home()->headWise()->totals();
        QVERIFY(cards && lines);
        // The sum is built up here from the rows, apart from the total that the head lines carry.
        // An entry missing from a line, or counted in two of them, would show against the cards
        // even if that total were right.
        PeriodSums sum;
        for (const HeadRow &row : lines->rows) {
            sum.add(row.sums);
        }
        QCOMPARE(sum, cards->sums());
        QCOMPARE(lines->total, cards->sums());
        QQuickItem *total = m_screen.find(u"headWiseTotal"_s);
        QCOMPARE(m_screen.cardText(total, u"headWiseIncome"_s), u"আয় "_s + home()->ledger()->incomeText());
        QCOMPARE(m_screen.cardText(total, u"headWiseExpense"_s), u"খরচ "_s + home()->ledger()->expenseText());
    }

    void fiscalYearLinesShowTheBudgetAndWhatIsOver()
    {
        signIn("accountant", 200, fourHeads, headWiseBook);
        // 500000 paisa for চাঁদা and 1000000 for বেতন; the other heads have no budget. The reply
        // is set early, but the budgets are asked for only when the fiscal year is chosen.
        m_screen.script->reply("budgets?fiscal_year=2023", 200, budgets2023);
        QVERIFY(m_screen.click(u"headWiseToggle"_s));
        QTRY_VERIFY(m_screen.shown(u"headWiseFiscalYearChip"_s));
        QCOMPARE(m_screen.text(u"headWiseFiscalYearChip"_s), u"অর্থবছর ২০২৩-২৪"_s);
        m_screen.script->clear();
        QVERIFY(m_screen.click(u"headWiseFiscalYearChip"_s));
        // Totals already exist for the period shown before, so their presence alone proves
        // nothing. `withBudgets` tells that the new ones have arrived.
        QTRY_VERIFY(home()->headWise()->totals() && home()->headWise()->totals()->withBudgets && !home()->busy());
        QCOMPARE(calls(), QList<QByteArray> { "GET budgets?fiscal_year=2023" });

        // A reference into what the state holds, so it is used before the next chip is clicked and
        // the totals are replaced.
        const HeadTotals &totals = *home()->headWise()->totals();
        // The whole fiscal year, across two calendar years: August 2023 counts, and so does the income of January.
        const CashTotals year = CashTotals::calculateDays(home()->entryList(), QDate(2023, 7, 1), QDate(2024, 6, 30));
        QCOMPARE(totals.total, year.sums());

        QQuickItem *salary = m_screen.find(u"headWiseLine_0"_s);
        QCOMPARE(m_screen.cardText(salary, u"headWiseName"_s), u"বেতন"_s);
        // The pending advance of 250000 and the approved salary of 800000 make 1050000 paisa, or
        // 10,500 taka: a pending expense counts as spent.
        QCOMPARE(m_screen.cardText(salary, u"headWiseExpense"_s), u"খরচ ১০,৫০০.০০৳"_s);
        // 1050000 less the budget of 1000000 leaves 50000 paisa, or 500 taka. The share used is
        // 10,500 of 10,000, the 105% read out below, while the approved part is given apart from
        // it as 8,000.
        QCOMPARE(m_screen.cardText(salary, u"headWiseOver"_s), u"বাজেট ছাড়িয়েছে ৫০০.০০৳"_s);
        // Said in words and marked in the error colour.
        QCOMPARE(visibleItem(salary, u"headWiseOver"_s)->property("color").value<QColor>(), Theme().error());
        // One row a screen reader reads whole: the name and every figure.
        QCOMPARE(spoken(salary),
            u"বেতন: আয় ০.০০৳, খরচ ১০,৫০০.০০৳, অনুমোদন বাকি ২,৫০০.০০৳, বাজেট ১০,০০০.০০৳, "
            u"অনুমোদিত খরচ ৮,০০০.০০৳, ব্যবহৃত ১০৫%, বাজেট ছাড়িয়েছে ৫০০.০০৳"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(salary)->role(), QAccessible::Row);

        QQuickItem *gifts = m_screen.find(u"headWiseLine_1"_s);
        QCOMPARE(m_screen.cardText(gifts, u"headWiseName"_s), u"চাঁদা"_s);
        QVERIFY(!visibleItem(gifts, u"headWiseOver"_s));
        // For a head of income the budget is a sum to be reached: 1,500 of 5,000 has come in,
        // which is 30%, and 3,500 is still to come. The sentence uses other words than that of an
        // expense head and has no part about going over.
        QCOMPARE(spoken(gifts),
            u"চাঁদা: আয় ১,৫০০.০০৳, খরচ ০.০০৳, বাজেট ৫,০০০.০০৳, প্রাপ্ত আয় ১,৫০০.০০৳, বাকি ৩,৫০০.০০৳, ব্যবহৃত ৩০%"_s);

        // Back to the period the ledger shows: its figures, no budgets.
        QVERIFY(m_screen.click(u"headWisePeriodChip"_s));
        // The switch back is recognised by the budgets being gone, since totals are there before
        // and after it.
        QTRY_VERIFY(!home()->headWise()->totals()->withBudgets);
        QCOMPARE(home()->headWise()->totals()->total, home()->ledger()->totals()->sums());
    }

    void headWiseSectionAtEightHundredByKeyboardAlone()
    {
        signIn("accountant", 200, fourHeads, headWiseBook);
        m_screen.script->reply("budgets?fiscal_year=2023", 200, budgets2023);
        // A resize reaches the content item through the event loop, so the size is awaited before
        // anything is measured or focused.
        m_screen.view->resize(800, 600);
        QTRY_COMPARE(m_screen.view->contentItem()->size(), QSizeF(800, 600));
        // Tab until the section's button holds the focus, then open it with Space.
        for (int i = 0; i < 40 && m_screen.focused() != u"headWiseToggle"_s; ++i) {
            // The number of steps is limited, so a section that can't be reached by Tab ends in
            // the failed comparison below and not in an endless loop.
            m_screen.key(Qt::Key_Tab);
        }
        QCOMPARE(m_screen.focused(), u"headWiseToggle"_s);
        m_screen.key(Qt::Key_Space);
        QTRY_VERIFY(home()->headWise()->expanded());
        m_screen.key(Qt::Key_Tab);
        QCOMPARE(m_screen.focused(), u"headWisePeriodChip"_s);
        m_screen.key(Qt::Key_Tab);
        QCOMPARE(m_screen.focused(), u"headWiseFiscalYearChip"_s);
        m_screen.key(Qt::Key_Space);
        QTRY_VERIFY(home()->headWise()->totals() && home()->headWise()->totals()->withBudgets && !home()->busy());
        // Choosing the fiscal year changes the lines, so the window has to come to rest before Tab
        // moves on to the first of them.
        QVERIFY(m_screen.settle());
        m_screen.key(Qt::Key_Tab);
        QTRY_COMPARE(m_screen.focused(), u"headWiseLine_0"_s);
        m_screen.settle();
        QQuickItem *line = m_screen.find(u"headWiseLine_0"_s);
        QQuickItem *area = m_screen.find(u"panelArea"_s);
        // Both rectangles are brought into scene coordinates, as the line and the area have
        // different parents and their own positions could not be compared.
        const QRectF shown = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
        const QRectF placed = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
        // Taking the focus must scroll the line fully into the visible area. Half a pixel on each
        // side allows for rounding, and the message gives both rectangles when the check fails.
        QVERIFY2(shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(placed),
            qPrintable(u"%1,%2 %3x%4 in %5,%6 %7x%8"_s.arg(placed.x())
                           .arg(placed.y())
                           .arg(placed.width())
                           .arg(placed.height())
                           .arg(shown.x())
                           .arg(shown.y())
                           .arg(shown.width())
                           .arg(shown.height())));
        // Every figure on one line, drawn whole in its box.
        for (int i = 0; m_screen.shown(u"headWiseLine_%1"_s.arg(i)); ++i) {
            QQuickItem *each = m_screen.find(u"headWiseLine_%1"_s.arg(i));
            for (const QString &name : { u"headWiseIncome"_s, u"headWiseExpense"_s }) {
                QQuickItem *figure = visibleItem(each, name);
                QVERIFY(figure);
                // A figure that had wrapped at this width would report two lines or more.
                QCOMPARE(figure->property("lineCount").toInt(), 1);
                // Text wider than its box would be cut off or run into its neighbour, even on a
                // single line. Half a pixel is allowed for rounding.
                QVERIFY2(figure->property("contentWidth").toReal() <= figure->width() + 0.5,
                    qPrintable(figure->property("text").toString()));
            }
        }
    }

    // The second size is wider but has 88 pixels less height, which is what a dialog with buttons
    // at its foot runs short of.
    void headDialogsKeepTheirButtonsInsideSmallWindows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("911x512") << QSize(911, 512);
    }
    void headDialogsKeepTheirButtonsInsideSmallWindows()
    {
        QFETCH(QSize, size);
        signIn("admin", 200, fourHeads, ServiceScript::twoEntries);
        openHeads();
        m_screen.view->resize(size);
        QTRY_COMPARE(m_screen.view->contentItem()->size(), QSizeF(size));
        const QRectF window { QPointF(0, 0), QSizeF(size) };
        // Gives false for a part that isn't there, so a missing button fails under its own name
        // just like one outside the window.
        const auto inside = [&](const QString &name) {
            QQuickItem *item = m_screen.find(name);
            return item && window.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
        };
        // Each pair holds the button that opens a dialog and the parts that must fit. The first
        // part also serves as the sign that the dialog is open or closed, so it has to belong to
        // that dialog alone.
        const QList<std::pair<QString, QStringList>> dialogs {
            { u"headEdit_0"_s, { u"headDialogBack"_s, u"headDialogSave"_s, u"headNameField"_s } },
            { u"headBudgetButton_0"_s, { u"budgetDialogBack"_s, u"budgetDialogSave"_s, u"budgetAmountField"_s } },
        };
        for (const auto &[opener, parts] : dialogs) {
            QVERIFY(m_screen.clickIn(m_screen.find(u"headCard_0"_s), opener));
            QTRY_VERIFY(m_screen.shown(parts.first()));
            QVERIFY(m_screen.settle());
            for (const QString &part : parts) {
                QVERIFY2(inside(part), qPrintable(part));
            }
            // The dialog must be gone before the next round, whose opener lies on the card behind
            // it.
            m_screen.key(Qt::Key_Escape);
            QTRY_VERIFY(!m_screen.shown(parts.first()));
        }
    }

    // Zero is accepted in either script, with or without decimals. An empty field is not the same
    // as zero and is refused, so a budget can't be cleared by leaving it blank. Spaces around the
    // amount don't matter, but a sign does, even a plus.
    void budgetZeroClearsAndOtherAmountsFollowTheEntryRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("zero") << u"0"_s << true;
        QTest::newRow("bengali zero") << u"০.০০"_s << true;
        QTest::newRow("amount") << u" 1250.50 "_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("sign") << u"+5"_s << false;
        QTest::newRow("three decimals") << u"1.234"_s << false;
    }
    void budgetZeroClearsAndOtherAmountsFollowTheEntryRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        // As with the order, the validator returns the error text, and an empty one means
        // accepted.
        QCOMPARE(BudgetDialogState::validateAmount(text).isEmpty(), taken);
    }

    // The files made from the ledger know the book's heads: the export gains
    // the head column; from a service without heads it stays as it was.
    void filesFromTheLedgerCarryTheHeads_data()
    {
        QTest::addColumn<int>("headsStatus");
        QTest::addColumn<bool>("headColumn");
        QTest::newRow("a service with heads") << 200 << true;
        QTest::newRow("an older service") << 404 << false;
    }
    void filesFromTheLedgerCarryTheHeads()
    {
        QFETCH(int, headsStatus);
        QFETCH(bool, headColumn);
        signIn("accountant", headsStatus, headsStatus == 200 ? fourHeads : QByteArray("{}"), bookWithHeads);
        // `known()` also becomes true after a 404: it says that the question is answered, not that
        // there are heads. The dialog must not be opened earlier, or its export could be made
        // before the heads are there.
        QTRY_VERIFY(home()->heads()->known() && !home()->busy());
        // Filled by the signal, since the opened dialog isn't returned by any call here. The cast
        // leaves it null for a dialog of another type, and a `QPointer` becomes null by itself if
        // the dialog is deleted.
        QPointer<ExchangeDialogState> exchange;
        connect(home(), &CashHomeState::dialogOpened, this,
            [&exchange](ModalState *dialog) { exchange = qobject_cast<ExchangeDialogState *>(dialog); });
        home()->ledger()->openExchange();
        QTRY_VERIFY(exchange);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"book.csv"_s);
        QVERIFY(exchange->exportCsv(QUrl::fromLocalFile(path)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first line is the heading, and trimming removes its line end so that the last column
        // can be compared. A byte order mark in front makes no difference, as only the end is
        // looked at.
        const QString heading = QString::fromUtf8(file.readLine()).trimmed();
        // Comparing with the expected flag covers both rows: the column must be there with heads
        // and must be missing without them.
        QCOMPARE(heading.endsWith(u",খাত"_s), headColumn);
        exchange->requestClose(false);
    }
};

QTEST_MAIN(HeadScreensTest)
#include "tst_headscreens.moc"
