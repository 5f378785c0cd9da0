// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The entry dialog in the real window against the loopback service: how it
// opens for a new and an existing entry, the amount rule, the bodies it sends,
// one request_id per opening across failed saves, and closing while saving.
// Today is fixed at 5 March 2024 in Bangladesh.

#include "entry/EntryDialogState.h"
#include "entry/EntryTile.h"
#include "ledger/LedgerPanelState.h"
#include "ScreenFixture.h"
#include "cash_api/CashApi.h"
#include "protocol/Today.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Drives the entry dialog through the running window and compares what the service received with
// what was typed. init fixes the clock, starts the window and signs in before each data row;
// cleanup undoes this in reverse. Tests find items by object name through m_screen, put the
// service's replies in a queue before the click that needs them, and read the recorded requests
// back with posts, json, text and keys. Where the form is not the point, they set or read the
// EntryDialogState behind the dialog directly.
class EntryDialogTest : public ScreenTest
{
    Q_OBJECT

private:
    CashHomeState *home() const { return m_screen.home(); }
    // Null when no dialog item is found, so callers use it only after an opening has succeeded.
    EntryDialogState *dialog() const
    {
        QQuickItem *item = m_screen.find(u"entryDialog"_s);
        return item ? item->property("dialogState").value<EntryDialogState *>() : nullptr;
    }
    // The dialog is a popup: its items are found under the window's overlay.
    bool open(const QString &button)
    {
        // Returns only once the save button shows, or false when the click fails or the wait runs
        // out. Callers must check the result before touching the form.
        return m_screen.click(button) && QTest::qWaitFor([this] { return m_screen.shown(u"saveButton"_s); });
    }
    // Copies the POST requests in the order they arrived and leaves out the list fetches, so the
    // saves can be counted and indexed.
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
    static Json json(const TestRequest &request) { return Json::parse(request.body.toStdString()); }
    // A missing key or a value of another type gives a marker instead of an exception. An amount
    // sent as the number 50 would thus fail its comparison with a readable message.
    static QString text(const Json &object, const char *key)
    {
        return object.contains(key) && object[key].is_string() ? QString::fromStdString(object[key].get<std::string>())
                                                               : u"<not a text>"_s;
    }
    // The names come in the order Json yields them, unsorted, so comparing the list fixes the
    // order of the fields as well as the set.
    static QStringList keys(const Json &object)
    {
        QStringList names;
        for (const auto &[key, value] : object.items()) {
            names.append(QString::fromStdString(key));
        }
        return names;
    }

private Q_SLOTS:
    void init()
    {
        // Set before the window starts, so the first screen already sees this day. 10:00 UTC is
        // 16:00 in Bangladesh, the same date in both zones.
        Protocol::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC); });
        // start reports a failure as text; an empty text means success.
        const QString failure = m_screen.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(m_screen.signIn());
    }
    void cleanup()
    {
        m_screen.stop();
        // Done after the window has stopped, so that today does not change under a running screen.
        Protocol::setClock({});
    }

    void amountRule_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("accepted");
        // These fit the format but are refused for their value, in ASCII digits, Bangla digits and
        // a mix of both.
        for (const QString &zero : { u"0"_s, u"00"_s, u"0.0"_s, u"0.00"_s, u"০"_s, u"০.০০"_s, u"0০.0"_s }) {
            QTest::newRow(qPrintable(u"zero "_s + zero)) << zero << false;
        }
        QTest::newRow("0.01") << u"0.01"_s << true;
        QTest::newRow("০.০১") << u"০.০১"_s << true;
        // Ten digits before the point is the longest whole part accepted; the row with eleven is
        // refused. Up to two decimals may follow.
        QTest::newRow("ten digits") << u"1234567890"_s << true;
        QTest::newRow("ten digits, two decimals") << u"1234567890.12"_s << true;
        QTest::newRow("mixed digits") << u"১2৩.4৫"_s << true;
        // Outer spaces do not count against the amount; the save test further down shows that they
        // are not sent either.
        QTest::newRow("spaces around") << u"  125.5 "_s << true;
        QTest::newRow("eleven digits") << u"12345678901"_s << false;
        QTest::newRow("three decimals") << u"1.234"_s << false;
        // When there is a point, digits are needed on both sides of it.
        QTest::newRow("trailing point") << u"1."_s << false;
        QTest::newRow("leading point") << u".5"_s << false;
        QTest::newRow("grouping") << u"1,000"_s << false;
        QTest::newRow("minus") << u"-5"_s << false;
        QTest::newRow("plus") << u"+5"_s << false;
        QTest::newRow("empty") << QString() << false;
        // Only ASCII and Bangla digits count. A general Unicode digit test would let this one
        // through.
        QTest::newRow("Arabic-Indic digits") << u"٥"_s << false;
    }
    // An empty result means the amount is valid. Every refusal gives the same text, whatever the
    // cause.
    void amountRule()
    {
        QFETCH(QString, amount);
        QFETCH(bool, accepted);
        QCOMPARE(EntryDialogState::validateAmount(amount).isEmpty(), accepted);
        if (!accepted) {
            QCOMPARE(EntryDialogState::validateAmount(amount), u"শূন্যের বেশি সঠিক পরিমাণ লিখুন"_s);
        }
    }

    void newEntryOpensAsAnExpenseOnTheSelectedDay_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("bottom bar") << u"newEntryButton"_s;
        QTest::newRow("ledger header") << u"ledgerNewEntryButton"_s;
    }
    void newEntryOpensAsAnExpenseOnTheSelectedDay()
    {
        QFETCH(QString, button);
        // Moves the ledger from 5 to 4 March, so the day checked below can only come from the
        // selected day and not from today.
        QVERIFY(m_screen.click(u"previousPeriodButton"_s));
        QVERIFY(open(button));
        QCOMPARE(m_screen.find(u"entryDialog"_s)->property("title").toString(), u"নতুন এন্ট্রি"_s);
        QCOMPARE(m_screen.find(u"kindField"_s)->property("displayText").toString(), u"খরচ (ডেবিট)"_s);
        // The kind can be chosen for a new entry only; editing locks it.
        QVERIFY(m_screen.enabled(u"kindField"_s));
        QCOMPARE(m_screen.text(u"dayButton"_s), u"৪ মার্চ, ২০২৪"_s);
        QCOMPARE(m_screen.text(u"titleField"_s), QString());
        QCOMPARE(m_screen.text(u"amountField"_s), QString());
        QCOMPARE(m_screen.text(u"notesField"_s), QString());
        QCOMPARE(m_screen.find(u"titleField"_s)->property("label").toString(), u"বিবরণ"_s);
        QCOMPARE(m_screen.find(u"amountField"_s)->property("label").toString(), u"পরিমাণ (৳)"_s);
        QCOMPARE(m_screen.find(u"notesField"_s)->property("label").toString(), u"অতিরিক্ত বিবরণ (ঐচ্ছিক)"_s);
        QCOMPARE(m_screen.text(u"expenseNote"_s), u"খরচ হিসাবে যুক্ত হবে। পরিবর্তন করলে আবার অনুমোদন লাগবে।"_s);
        QCOMPARE(m_screen.text(u"backButton"_s), u"ফিরে যান"_s);
        QCOMPARE(m_screen.text(u"saveButton"_s), u"সংরক্ষণ করুন"_s);
        QVERIFY(!m_screen.shown(u"saveError"_s));
        // The title has the focus on opening, so typing can start without a click.
        QCOMPARE(m_screen.focused(), u"titleField"_s);

        // Going back closes it with nothing sent and nothing fetched.
        QVERIFY(m_screen.click(u"backButton"_s));
        QTRY_VERIFY(!m_screen.shown(u"entryDialog"_s));
        // Covers the step to the previous day too: neither it nor the dialog asked the service for
        // anything.
        QVERIFY(m_screen.server->requests().isEmpty());
    }

    void invalidFormSendsNothing()
    {
        QVERIFY(open(u"newEntryButton"_s));
        QVERIFY(!m_screen.shown(u"titleError"_s));
        // Spaces alone count as an empty title.
        QVERIFY(m_screen.type(u"titleField"_s, u"   "_s));
        QVERIFY(m_screen.type(u"amountField"_s, u"0.00"_s));
        // Validators run only on save.
        QVERIFY(!m_screen.shown(u"amountError"_s));
        // One click must report both fields; the check does not stop at the first error.
        QVERIFY(m_screen.click(u"saveButton"_s));
        QCOMPARE(m_screen.text(u"titleError"_s), u"বিবরণ লিখুন"_s);
        QCOMPARE(m_screen.text(u"amountError"_s), u"শূন্যের বেশি সঠিক পরিমাণ লিখুন"_s);
        QVERIFY(!dialog()->busy());
        // Gives a request sent by mistake time to reach the loopback service before the list is
        // found empty.
        QTest::qWait(100);
        QVERIFY(m_screen.server->requests().isEmpty());
    }

    // Saves three times within one opening: refused with a text, failed without one, then
    // accepted. The dialog must stay open and usable after the first two, and all three must carry
    // the same request_id.
    void requestIdStaysAcrossFailedSaves()
    {
        QVERIFY(open(u"newEntryButton"_s));
        // The spaces around title and amount are deliberate input: the field keeps them, the body
        // must not contain them.
        QVERIFY(m_screen.type(u"titleField"_s, u" চা-নাস্তা "_s));
        QVERIFY(m_screen.type(u"amountField"_s, u" ১২৫.৫০ "_s));
        // Sets the state and not the field; the displayed text below then shows that the field
        // follows the state.
        dialog()->setKind(u"income"_s);
        QCOMPARE(m_screen.find(u"kindField"_s)->property("displayText").toString(), u"আয় (ক্রেডিট)"_s);
        // The note about approval stays visible for income too.
        QVERIFY(m_screen.shown(u"expenseNote"_s));

        m_screen.server->enqueue(TestReply::json(409, R"({"error":"এন্ট্রিটি সংরক্ষণ করা যায়নি।"})"));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY(m_screen.shown(u"saveError"_s));
        QVERIFY(!dialog()->busy());
        // The service's own error text is shown word for word.
        QCOMPARE(m_screen.text(u"saveError"_s), u"এন্ট্রিটি সংরক্ষণ করা যায়নি।"_s);
        QCOMPARE(m_screen.find(u"saveError"_s)->property("color").value<QColor>(), QColor(0xFFF44336));
        QVERIFY(m_screen.enabled(u"saveButton"_s));
        // A failed save leaves the input as it was typed, outer spaces included.
        QCOMPARE(m_screen.text(u"titleField"_s), u" চা-নাস্তা "_s);

        m_screen.server->enqueue(TestReply::json(500, "{}")); // a failure without a text of its own
        QVERIFY(m_screen.click(u"saveButton"_s));
        // The error is still showing from the first failure, so it cannot signal the second one.
        // The count of posts shows that the request arrived, and the enabled button then shows
        // that its reply was handled.
        QTRY_COMPARE(posts().size(), 2);
        QTRY_VERIFY(m_screen.enabled(u"saveButton"_s));
        // Without an error text in the reply, the general one takes its place.
        QCOMPARE(m_screen.text(u"saveError"_s), CashApi::requestFailedText());

        m_screen.server->enqueue(TestReply::json(201, R"({"id":9})"));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY(!m_screen.shown(u"entryDialog"_s));
        // The successful save is followed by one fetch of the list.
        QTRY_COMPARE(m_screen.script->endpoints().count("entries"), 4);
        // The four calls are the three POSTs and one GET, which share the endpoint name. Waiting
        // until the window is idle lets the fetch finish before the requests are read.
        QTRY_VERIFY(!home()->busy());

        const QList<TestRequest> sent = posts();
        QCOMPARE(sent.size(), 3);
        const Json body = json(sent.first());
        // A new entry carries a request_id but no id and no version; an edit is the other way
        // round.
        QCOMPARE(
            keys(body), (QStringList { u"day"_s, u"kind"_s, u"title"_s, u"notes"_s, u"amount"_s, u"request_id"_s }));
        QCOMPARE(text(body, "day"), u"2024-03-05"_s);
        QCOMPARE(text(body, "kind"), u"income"_s);
        QCOMPARE(text(body, "title"), u"চা-নাস্তা"_s);
        QCOMPARE(text(body, "notes"), u""_s);
        // The amount goes out as text in the digits that were typed, only trimmed; it is not
        // turned into a number or into ASCII digits.
        QCOMPARE(text(body, "amount"), u"১২৫.৫০"_s);
        for (const TestRequest &request : sent) {
            QCOMPARE(request.path, QByteArray("/velmora/api/entries"));
            QCOMPARE(text(json(request), "request_id"), text(body, "request_id"));
        }
        QCOMPARE(m_screen.server->requests().last().method, QByteArray("GET"));

        // A new opening has a new identifier.
        QVERIFY(open(u"newEntryButton"_s));
        // Reads the identifier from the state of the new opening, so no further save is needed.
        QVERIFY(dialog()->requestIdentifier() != text(body, "request_id"));
    }

    // An entry saved on a day the ledger does not show would vanish from
    // sight: a notice names its day. Today is 5 March 2024.
    void savedOutsideThePeriodSaysWhere_data()
    {
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("notice");
        QTest::newRow("the day shown") << false << QDate(2024, 3, 5) << QString();
        QTest::newRow("another day") << false << QDate(2024, 1, 5)
                                     << u"এন্ট্রিটি ৫ জানু, ২০২৪ তারিখে সংরক্ষিত হয়েছে; সেই দিনটি দেখানো সময়কালের বাইরে"_s;
        // 1 March is not today, but it lies in the month shown, so no notice is due.
        QTest::newRow("the month shown") << true << QDate(2024, 3, 1) << QString();
        // The last day of February lies just outside March, which tests the edge of the month.
        QTest::newRow("another month")
            << true << QDate(2024, 2, 29)
            << u"এন্ট্রিটি ২৯ ফেব, ২০২৪ তারিখে সংরক্ষিত হয়েছে; সেই দিনটি দেখানো সময়কালের বাইরে"_s;
    }
    void savedOutsideThePeriodSaysWhere()
    {
        QFETCH(bool, monthly);
        QFETCH(QDate, day);
        QFETCH(QString, notice);
        if (monthly) {
            // Waits for the change of period to finish, so the month is in force before the dialog
            // opens.
            QCoro::waitFor(home()->ledger()->choosePeriodTask(Ledger::Period::Month));
        }
        QVERIFY(open(u"newEntryButton"_s));
        dialog()->setDay(day);
        QVERIFY(m_screen.type(u"titleField"_s, u"চা"_s));
        QVERIFY(m_screen.type(u"amountField"_s, u"10"_s));
        m_screen.server->enqueue(TestReply::json(201, R"({"id":9})"));
        // Created before the click, so a notice sent during the save is not missed.
        QSignalSpy noticed(home(), &CashHomeState::noticed);
        // Drops the earlier calls; a GET seen below must then come from after this save.
        m_screen.script->clear();
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY(!m_screen.shown(u"entryDialog"_s));
        // The list fetched again after the save: any notice came before it.
        QTRY_VERIFY(m_screen.script->calls().contains("GET entries") && !home()->busy());
        if (notice.isEmpty()) {
            QCOMPARE(noticed.count(), 0);
        } else {
            QCOMPARE(noticed.count(), 1);
            // The signal has come by now, but the bar may take a moment to show its text.
            QTRY_COMPARE(m_screen.text(u"snackBarText"_s), notice);
        }
    }

    // Opens a listed entry and saves it untouched: the fields must come from the record, and its
    // id and version must go back as they were.
    void editSendsIdAndVersionUnchanged()
    {
        QList<QQuickItem *> cards;
        // A std::function, because the lambda has to call itself to go down the item tree.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == u"entryCard"_s && item->isVisible()) {
                cards.append(item);
            }
            for (QQuickItem *child : item->childItems()) {
                walk(child);
            }
        };
        // The cards settle in their places.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Each attempt starts from an empty list; otherwise cards would be counted twice,
                // and pointers to cards replaced meanwhile could remain.
                cards.clear();
                m_screen.settle();
                walk(m_screen.view->contentItem());
                return cards.size() == 2;
            },
            20000));
        // The income card is first: its edit button opens it.
        QVERIFY(m_screen.clickIn(cards.first(), u"editButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown(u"saveButton"_s), 10000);

        QCOMPARE(m_screen.find(u"entryDialog"_s)->property("title").toString(), u"এন্ট্রি সংশোধন"_s);
        QCOMPARE(m_screen.find(u"kindField"_s)->property("displayText").toString(), u"আয় (ক্রেডিট)"_s);
        QVERIFY(!m_screen.enabled(u"kindField"_s));
        QCOMPARE(m_screen.text(u"titleField"_s), u"চাঁদা"_s);
        // The stored amount is put into the field in ASCII digits without grouping, a form the
        // amount rule accepts, so an unchanged entry can be saved.
        QCOMPARE(m_screen.text(u"amountField"_s), u"1500.00"_s);
        QCOMPARE(m_screen.text(u"dayButton"_s), u"৫ মার্চ, ২০২৪"_s);

        m_screen.server->enqueue(TestReply::json(200, "{}"));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY(!m_screen.shown(u"entryDialog"_s));
        // value(0) gives an empty request when nothing was sent, so the path comparison fails
        // instead of the access.
        const TestRequest request = posts().value(0);
        QCOMPARE(request.path, QByteArray("/velmora/api/edit"));
        const Json body = json(request);
        QCOMPARE(keys(body),
            (QStringList { u"day"_s, u"kind"_s, u"title"_s, u"notes"_s, u"amount"_s, u"id"_s, u"version"_s }));
        QCOMPARE(text(body, "kind"), u"income"_s);
        QCOMPARE(text(body, "amount"), u"1500.00"_s);
        // The id and version are compared as JSON numbers; sent as texts they would not be equal.
        QVERIFY(body["id"] == 1);
        QVERIFY(body["version"] == 1);
    }

    void openingRules_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("notes");
        // The amount is split at two decimals: 12345 becomes 123.45, and in the next row 5 is
        // padded to 0.05.
        QTest::newRow("12345 paisa") << QByteArray(
            R"({"day":"2024-03-01","kind":"expense","title":"x","amount":12345})")
                                     << u"expense"_s << u"123.45"_s << QString();
        QTest::newRow("5 paisa") << QByteArray(
            R"({"day":"2024-03-01","kind":"income","title":"x","amount":5,"notes":"n"})")
                                 << u"income"_s << u"0.05"_s << u"n"_s;
        // Missing kind and null notes must not stop the dialog from opening; they become an
        // expense and an empty text.
        QTest::newRow("missing kind is an expense")
            << QByteArray(R"({"day":"2024-03-01","title":"x","amount":5000,"notes":null})") << u"expense"_s
            << u"50.00"_s << QString();
    }
    void openingRules()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, notes);
        // Builds the state without the dialog. The date passed in differs from the record's, so
        // the check of day() shows that the record's day wins.
        EntryDialogState state(home()->api(), Json::parse(record.toStdString()), QDate(2024, 3, 5));
        QCOMPARE(state.kind(), kind);
        QCOMPARE(state.amountInput(), amount);
        QCOMPARE(state.notesInput(), notes);
        QCOMPARE(state.day(), QDate(2024, 3, 1));
        QVERIFY(!state.kindEnabled());
        // The state has an identifier for an existing entry too, although the edit body does not
        // carry it.
        QCOMPARE(state.requestIdentifier().size(), 36);
    }

    // Escape must close the dialog even while a save is open. The request already sent is not
    // repeated, and its late reply must not start a fetch.
    void escapeWhileSavingClosesWithoutRefresh()
    {
        QVERIFY(open(u"newEntryButton"_s));
        QVERIFY(m_screen.type(u"titleField"_s, u"ভাড়া"_s));
        QVERIFY(m_screen.type(u"amountField"_s, u"500"_s));
        TestReply slow = TestReply::json(201, "{}");
        // Keeps the save open while the button text and the disabled fields are checked.
        slow.delay = 500ms;
        m_screen.server->enqueue(slow);
        QVERIFY(m_screen.click(u"saveButton"_s));
        QCOMPARE(m_screen.text(u"saveButton"_s), u"সংরক্ষণ হচ্ছে…"_s);
        for (const QString &name : { u"kindField"_s, u"dayButton"_s, u"titleField"_s, u"amountField"_s, u"notesField"_s,
                 u"backButton"_s, u"saveButton"_s }) {
            QVERIFY2(!m_screen.enabled(name), qPrintable(name));
        }
        m_screen.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_screen.shown(u"entryDialog"_s));
        // Longer than the reply's delay of 500 ms, so a fetch caused by the late reply would have
        // been recorded by now.
        QTest::qWait(900);
        QCOMPARE(posts().size(), 1);
        QCOMPARE(m_screen.server->requests().size(), 1); // no fetch after a dialog without result
        QVERIFY(!home()->busy());
    }

    // Starts on 5 March, which is today. Right would lead to 6 March and Down to 12 March; both
    // are ignored.
    void datePickerOffersNoDayAfterToday()
    {
        QVERIFY(open(u"newEntryButton"_s));
        QVERIFY(m_screen.click(u"dayButton"_s));
        QTRY_VERIFY(m_screen.shown(u"datePickerGrid"_s));
        m_screen.key(Qt::Key_Right);
        m_screen.key(Qt::Key_Down);
        QCOMPARE(m_screen.text(u"datePickerSelected"_s), u"মঙ্গলবার, ৫ মার্চ, ২০২৪"_s);
        // A step back is allowed, and Return takes 4 March into the form.
        m_screen.key(Qt::Key_Left);
        m_screen.key(Qt::Key_Return);
        QTRY_VERIFY(!m_screen.shown(u"datePickerGrid"_s));
        QCOMPARE(m_screen.text(u"dayButton"_s), u"৪ মার্চ, ২০২৪"_s);
        // Return closes the picker alone; the dialog beneath stays open.
        QVERIFY(m_screen.shown(u"entryDialog"_s));
    }

    // Enter in the amount field does nothing, as in the other fields: the
    // entry is sent only by the save button.
    void enterInTheAmountSendsNothing_data()
    {
        QTest::addColumn<int>("key");
        // Qt has separate codes for the main Return key and the keypad's Enter, so both are tried.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void enterInTheAmountSendsNothing()
    {
        QFETCH(int, key);
        QVERIFY(open(u"newEntryButton"_s));
        QVERIFY(m_screen.type(u"titleField"_s, u"ভাড়া"_s));
        QVERIFY(m_screen.type(u"amountField"_s, u"500"_s));
        // With a reply ready, an entry sent by mistake would succeed and close the dialog, which
        // the checks below would notice.
        m_screen.server->enqueue(TestReply::json(201, "{}"));
        m_screen.key(Qt::Key(key));
        QTest::qWait(300);
        QVERIFY(posts().isEmpty());
        QVERIFY(m_screen.shown(u"saveButton"_s));
        QVERIFY(!dialog()->busy());
        QCOMPARE(m_screen.focused(), u"amountField"_s);
    }

    // The day button spans the form as its other controls do; the notes field
    // stays two lines high and scrolls what goes beyond.
    void formLayout()
    {
        QVERIFY(open(u"newEntryButton"_s));
        // Sizes and positions mean something only after the layout has come to rest.
        m_screen.settle();
        QQuickItem *day = m_screen.find(u"dayButton"_s);
        QQuickItem *title = m_screen.find(u"titleField"_s);
        QQuickItem *notes = m_screen.find(u"notesField"_s);
        QCOMPARE(day->width(), title->width());
        // Compared in scene coordinates, because the x of an item is relative to its own parent.
        QCOMPARE(day->mapToScene(QPointF()).x(), title->mapToScene(QPointF()).x());
        QCOMPARE(notes->width(), title->width());

        // Measured while the field is empty, to compare with the height after six lines.
        const qreal height = notes->height();
        const QStringList lines { u"এক"_s, u"দুই"_s, u"তিন"_s, u"চার"_s, u"পাঁচ"_s, u"ছয়"_s };
        for (const QString &line : lines) {
            if (line != lines.constFirst()) {
                // Return makes a new line in the notes. It is pressed between the lines only, so
                // the text has no empty line at the start.
                m_screen.key(Qt::Key_Return);
            }
            QVERIFY(m_screen.type(u"notesField"_s, line));
        }
        QCOMPARE(m_screen.text(u"notesField"_s), u"এক\nদুই\nতিন\nচার\nপাঁচ\nছয়"_s);
        m_screen.settle();
        QCOMPARE(notes->height(), height);
        QQuickItem *scroller = m_screen.find(u"notesFieldScroller"_s);
        QVERIFY(scroller);
        // Two lines of text and the padding: a box well under three lines of text.
        QVERIFY2(scroller->height() < 3 * 24 + 32, qPrintable(QString::number(scroller->height())));
        // The box is bounded at 3 * 24 + 32 = 104, and the six lines must be taller than it, or
        // there would be nothing to scroll.
        QVERIFY(scroller->property("contentHeight").toReal() > scroller->height());
        // The cursor at the end is kept in sight.
        QTRY_VERIFY(scroller->property("contentY").toReal() > 0);
    }

    // The limits count code points, as the service does: an emoji is one. A
    // text loaded from the record is never cut, and saving sends it whole.
    void limitsCountCodePointsAndNeverCutARecord()
    {
        QString notes;
        for (int i = 0; i < 250; ++i) {
            // Each round adds two code points but three UTF-16 units, since the emoji is a
            // surrogate pair. 250 rounds give exactly 500 code points in a QString of size 750.
            notes += u"😀ক"_s;
        }
        // 119 letters and one emoji: 120 code points, 121 units. A limit counted in units would
        // already be exceeded.
        QString title = QString(119, u'চ') + u"🙂"_s;
        QCOMPARE(notes.size(), 750);
        const QJsonObject record { { u"id"_s, 9 }, { u"version"_s, 4 }, { u"day"_s, u"2024-03-05"_s },
            { u"kind"_s, u"expense"_s }, { u"title"_s, title }, { u"notes"_s, notes }, { u"amount"_s, 5000 },
            { u"status"_s, u"pending"_s }, { u"author"_s, u"rahim"_s } };
        // Opens the dialog through the actions object, so the record need not be in the list.
        home()->entryActions()->editEntry(QVariant::fromValue(
            EntryRecord { Json::parse(QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString()) }));
        QTRY_VERIFY(m_screen.shown(u"saveButton"_s));
        QCOMPARE(m_screen.text(u"notesField"_s), notes);
        QCOMPARE(m_screen.text(u"titleField"_s), title);
        QCOMPARE(dialog()->notesInput(), notes);
        QCOMPARE(m_screen.text(u"notesFieldCounter"_s), u"৫০০/৫০০"_s);
        QCOMPARE(m_screen.text(u"titleFieldCounter"_s), u"১২০/১২০"_s);

        // At the limit typing stops, in either field.
        QVERIFY(m_screen.type(u"titleField"_s, u"x"_s));
        QCOMPARE(m_screen.text(u"titleField"_s), title);
        // The cursor position counts UTF-16 units, so the end of the notes is 750 and not 500.
        m_screen.find(u"notesField"_s)->setProperty("cursorPosition", notes.size());
        QVERIFY(m_screen.type(u"notesField"_s, u"x"_s));
        QCOMPARE(m_screen.text(u"notesField"_s), notes);
        QCOMPARE(dialog()->notesInput(), notes);

        // Only the amount changes; the texts go back exactly as they came.
        QQuickItem *amount = m_screen.find(u"amountField"_s);
        amount->forceActiveFocus();
        // Selects the old amount, so that typing replaces it instead of adding to it.
        QMetaObject::invokeMethod(amount, "selectAll");
        QVERIFY(m_screen.type(u"amountField"_s, u"75"_s));
        m_screen.server->enqueue(TestReply::json(200, "{}"));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY(!m_screen.shown(u"entryDialog"_s));
        const Json body = json(posts().value(0));
        // The amount goes as typed, without added decimals.
        QCOMPARE(text(body, "amount"), u"75"_s);
        // Compared as UTF-8 bytes, so a cut or damaged surrogate pair would show.
        QCOMPARE(QByteArray::fromStdString(body["notes"].get<std::string>()), notes.toUtf8());
        QCOMPARE(QByteArray::fromStdString(body["title"].get<std::string>()), title.toUtf8());
    }

    // A record's text longer than the limit (written before it, or by another
    // client) is shown whole and can be shortened, but not lengthened.
    void aLongerRecordTextIsShownWhole()
    {
        // Ten characters over the limit of 500; the title below is five over its limit of 120.
        // These letters are one unit each, so size and code points agree.
        const QString notes = QString(510, u'ক');
        const QJsonObject record { { u"id"_s, 9 }, { u"version"_s, 4 }, { u"day"_s, u"2024-03-05"_s },
            { u"kind"_s, u"expense"_s }, { u"title"_s, QString(125, u'চ') }, { u"notes"_s, notes },
            { u"amount"_s, 5000 } };
        home()->entryActions()->editEntry(QVariant::fromValue(
            EntryRecord { Json::parse(QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString()) }));
        QTRY_VERIFY(m_screen.shown(u"saveButton"_s));
        QCOMPARE(m_screen.text(u"notesField"_s), notes);
        // The counter shows the true length, even above the limit.
        QCOMPARE(m_screen.text(u"notesFieldCounter"_s), u"৫১০/৫০০"_s);
        QCOMPARE(m_screen.text(u"titleField"_s), QString(125, u'চ'));
        QCOMPARE(m_screen.text(u"titleFieldCounter"_s), u"১২৫/১২০"_s);
        QCOMPARE(dialog()->titleInput(), QString(125, u'চ'));
        m_screen.find(u"notesField"_s)->setProperty("cursorPosition", notes.size());
        QVERIFY(m_screen.type(u"notesField"_s, u"x"_s));
        // The refused letter must not cause the excess to be cut off either.
        QCOMPARE(m_screen.text(u"notesField"_s), notes);
        // Removes one letter, from 510 to 509. That is still above 500, so a shorter text is
        // accepted before it fits the limit.
        m_screen.key(Qt::Key_Backspace);
        QCOMPARE(m_screen.text(u"notesField"_s), QString(509, u'ক'));
        // The state has to follow the field, since the entry is saved from it.
        QCOMPARE(dialog()->notesInput(), QString(509, u'ক'));
    }
};

// As in the card test, the moc output of the class is included below this line.
QTEST_MAIN(EntryDialogTest)
#include "tst_entrydialog.moc"
