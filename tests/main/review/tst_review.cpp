// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Deleting, approving and rejecting entries, and the review view, in the real
// window, offscreen, against the loopback HTTPS service: the questions asked,
// what is sent after a confirmation and nothing after any other close, the
// reason as typed, what a failure leaves, and which entries the review lists.

#include "ScreenFixture.h"

#include <QApplication>
#include <QGuiApplication>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Pending and rejected expenses among others, on days far apart: the review
// lists them whatever the ledger's day, period and search.
const QByteArray mixedBook
    = "["
      R"({"id":1,"version":1,"day":"2024-03-05","kind":"income","title":"চাঁদা","amount":150000,"status":"approved","author":"rahim"},)"
      R"({"id":2,"version":3,"day":"2023-01-10","kind":"expense","title":"ক্ষতিপূরণ","amount":5000,"status":"pending","author":"rahim"},)"
      R"({"id":3,"version":1,"day":"2024-03-05","kind":"expense","title":"স্বাক্ষর খাতা","amount":700,"status":"approved","author":"karim","reviewer":"anika"},)"
      R"({"id":4,"version":2,"day":"2022-07-01","kind":"expense","title":"ক্যাম্প","amount":90000,"status":"rejected","author":"karim","reviewer":"anika","rejection_reason":"রসিদ নেই"},)"
      R"({"id":5,"version":1,"day":"2024-03-05","kind":"expense","title":"চা","amount":2000,"status":"pending","author":"karim"})"
      "]";

// One pending expense at version 3. Its day, 5 March 2024, is the one ask() picks in the ledger,
// so the same entry can be reached from both views; change both together.
const QByteArray onePending
    = R"([{"id":2,"version":3,"day":"2024-03-05","kind":"expense","title":"চা","amount":5000,"status":"pending","author":"rahim"}])";
// The same entry as the service would list it after approval: version 4, approved, with a
// reviewer. Fetched after a change, it has to leave the review.
const QByteArray oneApproved
    = R"([{"id":2,"version":4,"day":"2024-03-05","kind":"expense","title":"চা","amount":5000,"status":"approved","author":"rahim","reviewer":"anika"}])";

} // namespace

// The tests share one path: openReview() signs in and opens the view, ask() opens a question on
// the first card, and the test then answers it and compares the requests the loopback server
// recorded. The helpers that use QVERIFY return void, as the macro leaves its function with a
// plain return.
class ReviewTest : public ScreenTest
{
    Q_OBJECT

private:
    /// Signs in as an administrator on `entries` and opens the review view.
    void openReview(const QByteArray &entries)
    {
        QVERIFY(m_screen.signIn("admin", "false", entries));
        QVERIFY(m_screen.click(u"nav_review"_s));
        QTRY_VERIFY(m_screen.shown(u"panel_review"_s));
        // Opening the view fetches the list. Clearing the record before that fetch has ended could
        // let its request be counted among those of the test.
        QTRY_VERIFY(!m_screen.home()->busy());
        // Forgets the requests recorded so far; the scripted replies stay. Tests can therefore
        // count from zero after this helper.
        m_screen.script->clear();
    }

    QList<QQuickItem *> cards(const QString &under = u"panel_review"_s) const
    {
        // The list returned is a snapshot of item pointers, so the window is left to come to rest
        // before they are collected.
        m_screen.settle();
        return m_screen.entryCards(under);
    }
    QStringList titles() const
    {
        QStringList result;
        for (QQuickItem *card : cards()) {
            result.append(ScreenFixture::cardText(card, u"entryTitle"_s));
        }
        return result;
    }
    /// Clicks the button `name` on the card at `index` under `under`.
    bool press(int index, const QString &name, const QString &under = u"panel_review"_s) const
    {
        // value() yields a null item for an index past the end, where operator[] would assert, so
        // a missing card does not stop the whole program here.
        return m_screen.clickIn(cards(under).value(index), name);
    }
    /// Opens the question of `operation` ("delete", "approve", "reject") for the first card.
    void ask(const QString &operation)
    {
        // The review's cards carry no delete button, so the question about deleting is opened from
        // the ledger.
        if (operation == u"delete"_s) {
            QVERIFY(m_screen.click(u"nav_ledger"_s));
            QTRY_VERIFY(m_screen.shown(u"panel_ledger"_s));
            QTRY_VERIFY(!m_screen.home()->busy());
            // The ledger is moved to the day of the entry in `onePending`; on another day its card
            // would not be there to press.
            m_screen.home()->ledger()->pickDay(QDate(2024, 3, 5));
            // The way to the ledger may have sent requests of its own. They are dropped so that
            // what follows the question is counted alone.
            m_screen.script->clear();
            QVERIFY(press(0, u"deleteButton"_s, u"expenseGroup"_s));
        } else {
            // The button is looked for on the first card, so the list given to openReview() must
            // start, among the entries the review shows, with a pending one.
            QVERIFY(press(0, operation == u"approve"_s ? u"approveButton"_s : u"rejectButton"_s));
        }
        // Returns only once the question is on screen, so callers can read its texts or press its
        // buttons at once.
        QTRY_VERIFY(m_screen.shown(u"confirmDialogConfirm"_s));
    }

private Q_SLOTS:
    void reviewListsPendingAndRejectedInListOrder_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QStringList>("titles");

        // Entries 2, 4 and 5 of the five remain. Their days are 2023-01-10, 2022-07-01 and
        // 2024-03-05, so the expected order is that of the list and not of the dates.
        QTest::newRow("mixed book") << mixedBook << QStringList { u"ক্ষতিপূরণ"_s, u"ক্যাম্প"_s, u"চা"_s };
        // The kind is not looked at; a status of another case or type never matches.
        QTest::newRow("kind ignored, status exact") << QByteArray(
            R"([{"id":1,"version":1,"day":"2024-03-05","kind":"income","title":"a","amount":1,"status":"pending"},)"
            R"({"id":2,"version":1,"day":"2024-03-05","kind":"expense","title":"b","amount":1,"status":"Pending"},)"
            R"({"id":3,"version":1,"day":"2024-03-05","kind":"expense","title":"c","amount":1,"status":1},)"
            R"({"id":4,"version":1,"day":"2024-03-05","kind":"expense","title":"d","amount":1},)"
            R"({"id":5,"version":1,"day":"2024-03-05","kind":"transfer","title":"e","amount":1,"status":"rejected"}])")
                                                    << QStringList { u"a"_s, u"e"_s };
        QTest::newRow("nothing to review") << QByteArray(
            R"([{"id":1,"version":1,"day":"2024-03-05","kind":"expense","title":"a","amount":1,"status":"approved"}])")
                                           << QStringList();
        QTest::newRow("empty book") << QByteArray("[]") << QStringList();
    }
    void reviewListsPendingAndRejectedInListOrder()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, titles);
        QVERIFY(m_screen.signIn("admin", "false", entries));
        // The ledger's search and period do not narrow the review.
        QVERIFY(m_screen.type(u"searchField"_s, u"zzz"_s));
        // Together with the search for "zzz", which none of the titles contains, this would empty
        // or shrink the review if it shared the ledger's filters.
        QVERIFY(m_screen.click(u"periodChip_year"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        // From here the record holds just what opening the review sends, which must be a single
        // fetch of the list.
        m_screen.script->clear();
        QVERIFY(m_screen.click(u"nav_review"_s));
        QTRY_VERIFY(m_screen.shown(u"panel_review"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        QCOMPARE(calls(), QList<QByteArray> { "GET entries" });

        QCOMPARE(m_screen.text(u"reviewHeading"_s), u"খরচের অনুমোদন"_s);
        QCOMPARE(m_screen.text(u"reviewNote"_s), u"এই খরচগুলো ইতোমধ্যে জেরের হিসাবে অন্তর্ভুক্ত আছে।"_s);
        m_screen.settle();
        // The fetched column hides the method of the same name, so the method is called through
        // `this`.
        QCOMPARE(this->titles(), titles);
        // The text for an empty review and the cards exclude each other: it must show for the last
        // two rows and stay hidden for the first two.
        QCOMPARE(m_screen.shown(u"reviewEmpty"_s), titles.isEmpty());
        if (titles.isEmpty()) {
            QCOMPARE(m_screen.text(u"reviewEmpty"_s), u"অনুমোদনের অপেক্ষায় বা বাতিল কোনো খরচ নেই।"_s);
        }
        QVERIFY(!m_screen.shown(u"bottomBar"_s));
    }

    // An unchanged list (a 304) leaves the review's cards as they are, so a
    // click in the same instant lands on the card it was aimed at.
    void unchangedListKeepsTheCards()
    {
        openReview(onePending);
        // A first fetch hands the client a list with a tag. Without it the client would have
        // nothing to send in If-None-Match, and the 304 below would answer a question not asked.
        TestReply tagged = TestReply::json(200, onePending);
        tagged.headers = { { "ETag", "\"v1\"" } };
        m_screen.script->reply("entries", tagged);
        QVERIFY(m_screen.click(u"nav_review"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        // A QPointer turns null when its item is destroyed, so it tells a card that was kept from
        // one that was rebuilt with the same content.
        const QPointer<QQuickItem> card = cards().value(0);
        QVERIFY(card);
        // A model reset makes a view build its delegates anew even if the rows are equal. The spy
        // is set after the first two fetches so that it counts the third alone.
        QSignalSpy reset(m_screen.home()->review()->entries(), &QAbstractItemModel::modelReset);

        TestReply unchanged { 304 };
        unchanged.headers = { { "ETag", "\"v1\"" } };
        m_screen.script->reply("entries", unchanged);
        m_screen.script->clear();
        QVERIFY(m_screen.click(u"nav_review"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        QCOMPARE(m_screen.server->requests().size(), 1);
        QCOMPARE(m_screen.server->requests().first().header("If-None-Match"), QByteArray("\"v1\""));
        QCOMPARE(reset.count(), 0);
        QVERIFY(card);
        // Being alive is not enough: the same object must still stand first in the list. The click
        // below then goes through the old pointer, as a user's aimed click would.
        QCOMPARE(cards().value(0), card.data());
        QVERIFY(m_screen.clickIn(card, u"rejectButton"_s));
        QTRY_VERIFY(m_screen.shown(u"reasonField"_s));
    }

    void reviewCardsOfferDecisionsOnPendingOnly()
    {
        openReview(mixedBook);
        const QList<QQuickItem *> shown = cards();
        QCOMPARE(shown.size(), 3);
        for (int i = 0; i < shown.size(); ++i) {
            // The review shows entries 2, 4 and 5 of the mixed book, so index 1 is the rejected
            // one and the others are pending.
            const bool pending = i != 1;
            QCOMPARE(visibleItem(shown[i], u"approveButton"_s) != nullptr, pending);
            QCOMPARE(visibleItem(shown[i], u"rejectButton"_s) != nullptr, pending);
            QVERIFY(!visibleItem(shown[i], u"editButton"_s));
            QVERIFY(!visibleItem(shown[i], u"deleteButton"_s));
        }
        QCOMPARE(visibleItem(shown[1], u"entryDetail"_s)->property("text").toString(),
            u"১ জুল, ২০২২ · karim · বাতিল করেছেন anika · কারণ: রসিদ নেই"_s);
        QCOMPARE(visibleItem(shown[0], u"approveButton"_s)->property("text").toString(), u"অনুমোদন করুন"_s);
        QCOMPARE(visibleItem(shown[0], u"rejectButton"_s)->property("text").toString(), u"বাতিল করুন"_s);
    }

    void questionsAskWithTheirOwnTexts_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("title");
        // The column also steers the checks: an empty message marks the question that shows the
        // reason field, and the focus expected at the start differs with it.
        QTest::addColumn<QString>("message"); // empty: the reason field instead
        QTest::addColumn<QString>("confirm");
        QTest::newRow("delete") << u"delete"_s << u"এন্ট্রি মুছবেন?"_s << u"এটি জের থেকে বাদ যাবে।"_s << u"মুছুন"_s;
        QTest::newRow("approve") << u"approve"_s << u"খরচ অনুমোদন করবেন?"_s << u"অনুমোদন নিশ্চিত করুন।"_s
                                 << u"অনুমোদন করুন"_s;
        QTest::newRow("reject") << u"reject"_s << u"খরচ বাতিল করবেন?"_s << QString() << u"বাতিল নিশ্চিত করুন"_s;
    }
    void questionsAskWithTheirOwnTexts()
    {
        QFETCH(QString, operation);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, confirm);
        openReview(onePending);
        ask(operation);
        QCOMPARE(m_screen.text(u"confirmDialogTitle"_s), title);
        QCOMPARE(m_screen.shown(u"confirmDialogText"_s), !message.isEmpty());
        QCOMPARE(m_screen.shown(u"reasonField"_s), message.isEmpty());
        if (message.isEmpty()) {
            QQuickItem *reason = m_screen.find(u"reasonField"_s);
            QCOMPARE(reason->property("label").toString(), u"কারণ (ঐচ্ছিক)"_s);
            // The field and its counter start at nothing. The counter is compared in Bengali
            // digits, as it is shown.
            QCOMPARE(reason->property("text").toString(), QString());
            QCOMPARE(m_screen.text(u"reasonFieldCounter"_s), u"০/৫০০"_s);
            QCOMPARE(m_screen.focused(), u"reasonField"_s);
        } else {
            QCOMPARE(m_screen.text(u"confirmDialogText"_s), message);
            // The way back holds the focus, so a Space pressed at once closes the question and
            // does not confirm it.
            QCOMPARE(m_screen.focused(), u"confirmDialogBack"_s);
            // Its focus ring shows, as after Tab: the keyboard user sees where Space acts.
            QVERIFY(m_screen.find(u"confirmDialogBack"_s)->property("visualFocus").toBool());
        }
        QCOMPARE(m_screen.text(u"confirmDialogBack"_s), u"ফিরে যান"_s);
        QCOMPARE(m_screen.text(u"confirmDialogConfirm"_s), confirm);
        QCOMPARE(m_screen.find(u"confirmDialogConfirm"_s)->property("kind").toString(), u"filled"_s);
        QCOMPARE(m_screen.find(u"confirmDialogBack"_s)->property("kind").toString(), u"text"_s);
        // Asking is not an action: the controller is not busy while the question is open.
        QVERIFY(!m_screen.home()->busy());
        // Opening a question sends nothing. The record was cleared in openReview() or ask(), so
        // any request found here came from the question itself.
        QVERIFY(m_screen.server->requests().isEmpty());
    }

    void confirmedChangeSendsThenFetchesUnderTheBusyFlag_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("reason"); // typed into the reason field
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("delete") << u"delete"_s << QString() << QByteArray("POST delete")
                                << QByteArray(R"({"id":2,"version":3})");
        QTest::newRow("approve has no reason")
            << u"approve"_s << QString() << QByteArray("POST approve") << QByteArray(R"({"id":2,"version":3})");
        QTest::newRow("reject without a reason sends an empty one")
            << u"reject"_s << QString() << QByteArray("POST reject")
            << QByteArray(R"({"id":2,"version":3,"reason":""})");
        QTest::newRow("reject sends the reason as typed")
            << u"reject"_s << u"  রসিদ নেই, ক্ষমা করবেন "_s << QByteArray("POST reject")
            << QByteArray(R"({"id":2,"version":3,"reason":"  রসিদ নেই, ক্ষমা করবেন "})");
    }
    void confirmedChangeSendsThenFetchesUnderTheBusyFlag()
    {
        QFETCH(QString, operation);
        QFETCH(QString, reason);
        QFETCH(QByteArray, call);
        QFETCH(QByteArray, body);
        openReview(onePending);
        ask(operation);
        if (!reason.isEmpty()) {
            QVERIFY(m_screen.type(u"reasonField"_s, reason));
        }
        TestReply slow = TestReply::json(200, R"({"ok":true})");
        // The delay keeps the controller busy long enough for the checks between the click and the
        // final wait; with an instant reply they could miss the busy state.
        slow.delay = 600ms;
        // mid(5) cuts off "POST ", so "POST approve" scripts the reply of "approve".
        m_screen.script->reply(call.mid(5), slow);
        m_screen.script->reply("entries", 200, operation == u"delete"_s ? "[]" : oneApproved);
        QVERIFY(m_screen.click(u"confirmDialogConfirm"_s));
        QTRY_VERIFY(!m_screen.shown(u"confirmDialogConfirm"_s));

        // Under the busy flag: the progress bar shows and the cards' buttons rest.
        QTRY_VERIFY(m_screen.shown(u"progressBar"_s));
        // Deleting is asked in the ledger and the other two in the review, so the card and its
        // button are looked up where the question was opened.
        const QString page = operation == u"delete"_s ? u"expenseGroup"_s : u"panel_review"_s;
        const QString button = operation == u"delete"_s ? u"deleteButton"_s : u"approveButton"_s;
        // The change has not been answered yet, so the old list is still shown and its card is
        // there to be examined.
        QVERIFY(!visibleItem(cards(page).value(0), button)->isEnabled());
        QVERIFY(!m_screen.enabled(u"signOutButton"_s));

        QTRY_VERIFY(!m_screen.home()->busy());
        // The order counts: the change goes first and the fetch after it, and there is no third
        // request.
        QCOMPARE(calls(), (QList<QByteArray> { call, "GET entries" }));
        // Compared byte for byte, so an added field or another order of the keys fails too.
        // Approving must not carry a "reason", while rejecting sends one even if it is empty.
        QCOMPARE(m_screen.server->requests().first().body, body);
        QVERIFY(!m_screen.shown(u"progressBar"_s));
        // The list is the one fetched: the entry has left the review.
        if (operation != u"delete"_s) {
            m_screen.settle();
            QVERIFY(cards().isEmpty());
            QVERIFY(m_screen.shown(u"reviewEmpty"_s));
        }
    }

    void closingWithoutConfirmingSendsNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("how");
        // Three operations times three ways of closing make nine rows, named like "reject,
        // escape".
        for (const QString &operation : { u"delete"_s, u"approve"_s, u"reject"_s }) {
            for (const QString &how : { u"back"_s, u"escape"_s, u"outside"_s }) {
                QTest::addRow("%s, %s", qPrintable(operation), qPrintable(how)) << operation << how;
            }
        }
    }
    void closingWithoutConfirmingSendsNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, how);
        openReview(onePending);
        ask(operation);
        // A reason is typed before closing, so that the last check can show it was dropped and not
        // just never entered.
        if (operation == u"reject"_s) {
            QVERIFY(m_screen.type(u"reasonField"_s, u"রসিদ নেই"_s));
        }
        if (how == u"back"_s) {
            QVERIFY(m_screen.click(u"confirmDialogBack"_s));
        } else if (how == u"escape"_s) {
            m_screen.key(Qt::Key_Escape);
        } else {
            // Presses near the window's lower left corner, away from the question, 5 pixels from
            // either edge.
            QTest::mouseClick(m_screen.view.get(), Qt::LeftButton, {}, QPoint(5, m_screen.view->height() - 5));
        }
        QTRY_VERIFY(!m_screen.shown(u"confirmDialogConfirm"_s));
        // There is no event to wait for when nothing should happen, so a request sent by mistake
        // gets 200 ms to arrive before the record is checked.
        QTest::qWait(200);
        QVERIFY(m_screen.server->requests().isEmpty());
        QVERIFY(!m_screen.home()->busy());

        // The next question starts afresh: a discarded reason is gone.
        if (operation == u"reject"_s) {
            ask(operation);
            QCOMPARE(m_screen.text(u"reasonField"_s), QString());
        }
    }

    void reasonTakesAtMostFiveHundredCharacters()
    {
        openReview(onePending);
        ask(u"reject"_s);
        // The last part is four UTF-16 units, so 497 + 4 = 501 are typed. The limit of 500 cuts
        // the final vowel sign and leaves the three units compared at the end.
        QVERIFY(m_screen.type(u"reasonField"_s, QString(497, u'ক') + u"স্বা"_s));
        QCOMPARE(m_screen.text(u"reasonField"_s).size(), 500);
        QCOMPARE(m_screen.text(u"reasonFieldCounter"_s), u"৫০০/৫০০"_s);
        m_screen.script->reply("reject", 200, "{}");
        m_screen.script->reply("entries", 200, onePending);
        QVERIFY(m_screen.click(u"confirmDialogConfirm"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        QTRY_COMPARE(calls().size(), 2);
        // The body is parsed instead of compared as bytes, so the check rests on the reason's
        // content and not on how the JSON is written.
        const Json sent = Json::parse(m_screen.server->requests().first().body.toStdString());
        QCOMPARE(QString::fromStdString(sent["reason"].get<std::string>()), QString(497, u'ক') + u"স্ব"_s);
    }

    void failureShowsItsTextAndKeepsTheList_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("requestFails"); // otherwise the fetch after it fails
        for (const QString &operation : { u"delete"_s, u"approve"_s, u"reject"_s }) {
            QTest::addRow("%s refused", qPrintable(operation)) << operation << true;
            QTest::addRow("%s, then the fetch fails", qPrintable(operation)) << operation << false;
        }
    }
    void failureShowsItsTextAndKeepsTheList()
    {
        QFETCH(QString, operation);
        QFETCH(bool, requestFails);
        openReview(onePending);
        ask(operation);
        const QByteArray endpoint = operation == u"delete"_s ? "delete" : operation.toLatin1();
        // Both cases use the same error text, once as the refusal of the change and once as the
        // failure of the fetch after it, so one comparison of the snack bar serves both.
        if (requestFails) {
            m_screen.script->reply(endpoint, 409, R"({"error":"এন্ট্রিটি এর মধ্যে বদলে গেছে।"})");
        } else {
            m_screen.script->reply(endpoint, 200, "{}");
            m_screen.script->reply("entries", 500, R"({"error":"এন্ট্রিটি এর মধ্যে বদলে গেছে।"})");
        }
        QVERIFY(m_screen.click(u"confirmDialogConfirm"_s));
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), u"এন্ট্রিটি এর মধ্যে বদলে গেছে।"_s);
        QTRY_VERIFY(!m_screen.home()->busy());
        // A refused request is not followed by a fetch.
        const QList<QByteArray> expected = requestFails ? QList<QByteArray> { "POST " + endpoint }
                                                        : QList<QByteArray> { "POST " + endpoint, "GET entries" };
        QCOMPARE(calls(), expected);
        // Neither failure may empty or replace the list: the one entry stays, with its title.
        QCOMPARE(m_screen.home()->entryCount(), 1);
        const QString page = operation == u"delete"_s ? u"expenseGroup"_s : u"panel_review"_s;
        const QList<QQuickItem *> shown = cards(page);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(visibleItem(shown[0], u"entryTitle"_s)->property("text").toString(), u"চা"_s);
        // The buttons must be usable again after a failure, or the user could not try a second
        // time.
        QVERIFY(visibleItem(shown[0], operation == u"delete"_s ? u"deleteButton"_s : u"approveButton"_s)->isEnabled());
    }

    void recordsKeysGoBackUnchanged()
    {
        // Whatever type the service gave "id" and "version", they are sent back as they came.
        openReview(
            R"([{"id":"e-9","version":12.5,"day":"2024-03-05","kind":"expense","title":"x","amount":1,"status":"pending"}])");
        ask(u"approve"_s);
        m_screen.script->reply("approve", 200, "{}");
        QVERIFY(m_screen.click(u"confirmDialogConfirm"_s));
        QTRY_COMPARE(calls().size(), 2);
        // The id is text and the version has a fraction. Turning the version into an integer would
        // send 12, and reading the id as a number would lose it.
        QCOMPARE(m_screen.server->requests().first().body, QByteArray(R"({"id":"e-9","version":12.5})"));
    }

    void keyboardAnswersTheQuestion()
    {
        openReview(onePending);
        ask(u"reject"_s);
        QVERIFY(m_screen.type(u"reasonField"_s, u"ভুল"_s));
        // Tab goes from the reason to the way back and only then to the confirming button, so
        // confirming by keyboard takes two steps.
        m_screen.key(Qt::Key_Tab);
        QCOMPARE(m_screen.focused(), u"confirmDialogBack"_s);
        m_screen.key(Qt::Key_Tab);
        QCOMPARE(m_screen.focused(), u"confirmDialogConfirm"_s);
        // Scripted before Space is pressed, as that key sends the request.
        m_screen.script->reply("reject", 200, "{}");
        m_screen.key(Qt::Key_Space);
        QTRY_COMPARE(calls().size(), 2);
        QCOMPARE(m_screen.server->requests().first().body, QByteArray(R"({"id":2,"version":3,"reason":"ভুল"})"));
    }
};

int main(int argc, char **argv)
{
    // Must come before the application object, which picks and loads its platform plugin while it
    // is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication, as the host makes it.
    QApplication app(argc, argv);
    ReviewTest test;
    // qExec() returns zero when all tests passed, so its result serves directly as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_review.moc"
