// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The book's closes in the real window, offscreen, against the loopback HTTPS
// service: the period bar's mark, the cards' buttons disabled on closed days
// with their reason, the entry dialog's first day, the close and re-open
// dialogs of the accounts view, the import's refusal, and nothing of it all
// from a service that has no closes. Today is fixed at 5 March 2024 in
// Bangladesh.

#include "ScreenFixture.h"
#include "cash_api/Failure.h"
#include "cash_api/ReplyDecoding.h"
#include "closing/ClosingState.h"
#include "components/DatePickerState.h"
#include "exchange/ExchangeDialogState.h"
#include "protocol/Today.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// An approved income and a pending expense on 4 March, an income on 5 March.
const QByteArray book
    = "["
      R"({"id":1,"version":1,"day":"2024-03-04","kind":"income","title":"চাঁদা","amount":150000,"status":"approved","author":"rahim"},)"
      R"({"id":2,"version":1,"day":"2024-03-04","kind":"expense","title":"চা","amount":5000,"status":"pending","author":"rahim"},)"
      R"({"id":3,"version":1,"day":"2024-03-05","kind":"income","title":"দান","amount":20000,"status":"approved","author":"karim"})"
      "]";

// Builds the reply of the "closes" call. A null day gives no close and an empty list; any other
// day gives that day and one matching close. The figures of the seal are the same for every day
// (150000 - 5000 = 145000), so a test that checks figures needs a reply of its own.
QByteArray closedThrough(const char *day)
{
    if (!day) {
        return R"({"closed_through":null,"items":[]})";
    }
    // The raw literal and `day` are both plain pointers, which cannot be joined with +; wrapping
    // the day in a QByteArray makes the whole chain a QByteArray.
    return R"({"closed_through":")" + QByteArray(day) + R"(","items":[{"action":"close","day":")" + day
        + R"(","by":"anika","at":"2024-03-05T04:00:00Z","count":2,"income":150000,"expense":5000,"balance":145000,"reason":""}]})";
}

// The two reasons differ in wording: the first is expected on edit and delete, the second on
// approve and reject. Both name 4 March, so they fit only tests that close the book through
// 2024-03-04.
const QString closedOn4 = u"৪ মার্চ, ২০২৪ পর্যন্ত হিসাব বন্ধ, তাই এই এন্ট্রি সংশোধন বা মোছা যায় না"_s;
const QString reviewClosedOn4 = u"৪ মার্চ, ২০২৪ পর্যন্ত হিসাব বন্ধ, তাই এই খরচ অনুমোদন বা বাতিল করা যায় না"_s;

// A null item, or one with no accessible interface, gives "<missing>", so a comparison fails with
// a readable text instead of a crash on a null pointer.
QString accessibleText(QQuickItem *item, QAccessible::Text which)
{
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(which) : u"<missing>"_s;
}

} // namespace

// Drives the real window through the scripted service. A test scripts the replies first, then acts
// on the window, waits until home is no longer busy, and only then checks what is shown and which
// calls were made. init() and cleanup() give each test and each data row a freshly started window.
class ClosingTest : public ScreenTest
{
    Q_OBJECT

private:
    /// Signs in with `role` on the book above, closed through `day` (none: nothing is).
    void signInClosed(const char *day, const QByteArray &role = "accountant")
    {
        // Scripted before the sign-in, because the session learns of the closes there. Without
        // this reply the service has no "closes" at all, which is the case of
        // olderServiceShowsNothing().
        m_screen.script->reply("closes", 200, closedThrough(day));
        // When this fails, QVERIFY records the failure and returns from this helper only; the slot
        // that called it runs on.
        QVERIFY(m_screen.signIn(role, "false", book));
    }
    // Shows all of March, so that the cards of 4 and 5 March stand side by side. The task is
    // awaited first, then the busy state, and last the window settles, so a caller may look up
    // cards at once.
    void showMonth()
    {
        QCoro::waitFor(m_screen.home()->ledger()->choosePeriodTask(Ledger::Period::Month));
        QTRY_VERIFY(!m_screen.home()->busy());
        m_screen.settle();
    }
    /// The ledger's cards by title, with the edit button of each.
    QHash<QString, QQuickItem *> editButtons() const
    {
        // Keyed by title, so the titles in the book must differ, or one card would hide another.
        // The hash is built anew on each call; fetch again after the list changes rather than keep
        // old pointers.
        QHash<QString, QQuickItem *> buttons;
        for (QQuickItem *card : m_screen.entryCards(u"panel_ledger"_s)) {
            buttons.insert(ScreenFixture::cardText(card, u"entryTitle"_s), visibleItem(card, u"editButton"_s));
        }
        return buttons;
    }
    // Opens the accounts view and leaves the record of calls empty, so that calls() in the test
    // afterwards holds only what the test itself set off.
    void openAccounts()
    {
        m_screen.script->reply("users", 200, ServiceScript::oneAccount);
        QVERIFY(m_screen.click(u"nav_accounts"_s));
        QTRY_VERIFY(m_screen.shown(u"panel_accounts"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        // Forgets the calls made so far but keeps the scripted replies:
        // fetchOfTheListFollowsTheCloses() sets a reply, clears, and still receives it.
        m_screen.script->clear();
    }
    /// The text of the tooltip with that objectName that shows now; empty
    /// when none does. A tooltip is a popup, the child of the item it explains.
    QString shownToolTip(const QString &name) const
    {
        // A std::function, because the lambda has to call itself by name. It goes depth first and
        // returns the first text that is not empty.
        std::function<QString(QQuickItem *)> walk = [&](QQuickItem *item) -> QString {
            // A popup is a QObject child of its item but not a QQuickItem, so childItems() would
            // never list it. Hence both trees are used: children() to find the tooltip,
            // childItems() to descend.
            for (QObject *child : item->children()) {
                if (child->objectName() == name && !child->isWidgetType() && child->property("visible").toBool()
                    && !child->inherits("QQuickItem")) {
                    return child->property("text").toString();
                }
            }
            for (QQuickItem *child : item->childItems()) {
                if (const QString text = walk(child); !text.isEmpty()) {
                    return text;
                }
            }
            return {};
        };
        return walk(m_screen.view->contentItem());
    }
    // The body of the latest request to that path, or empty when there was none. Going backwards
    // matters where a call is made twice: after a refused close of 5 March and a second one of 3
    // March, it gives the second.
    QByteArray lastBody(const QByteArray &path) const
    {
        const auto requests = m_screen.server->requests();
        for (auto request = requests.crbegin(); request != requests.crend(); ++request) {
            // The slash makes the whole last segment count: "close" matches a path ending in
            // "/close" but not one ending in "/closes".
            if (request->path.endsWith('/' + path)) {
                return request->body;
            }
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test drops this setting when a test function ends, so it is made again here before
        // each one. Any warning that names the application's QML then fails the test.
        QTest::failOnWarning(QRegularExpression(u"qrc:/qt/qml/Velmora/"_s));
        // 10:00 UTC is 16:00 in Bangladesh, so both clocks agree on 5 March. It is set before the
        // window starts, so that nothing in it reads the real date.
        Protocol::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC); });
        const QString failure = m_screen.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanup()
    {
        // The window stops before the fixed clock is taken away, so it never sees the date change
        // while it runs.
        m_screen.stop();
        Protocol::setClock({});
    }

    // The mark depends on where the close falls in the shown period. A period that ends on or
    // before the closed day is closed, one that begins after it has no mark, and one that holds
    // both closed and open days is partly closed. With a close through 4 March, February is
    // closed, March is partly closed, and the day of 5 March is unmarked.
    void periodBarMarksClosedDays_data()
    {
        QTest::addColumn<QByteArray>("closed"); // empty: nothing closed
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("mark"); // empty: none

        QTest::newRow("nothing closed") << QByteArray() << u"month"_s << QDate(2024, 3, 5) << QString();
        // The closed day itself belongs to the close: closed through the 5th, the 5th is marked.
        QTest::newRow("the day closed") << QByteArray("2024-03-05") << u"day"_s << QDate(2024, 3, 5)
                                        << u"হিসাব বন্ধ · ৫ মার্চ, ২০২৪ পর্যন্ত"_s;
        QTest::newRow("the day after the close")
            << QByteArray("2024-03-04") << u"day"_s << QDate(2024, 3, 5) << QString();
        QTest::newRow("part of the month") << QByteArray("2024-03-04") << u"month"_s << QDate(2024, 3, 5)
                                           << u"আংশিক বন্ধ · ৪ মার্চ, ২০২৪ পর্যন্ত হিসাব বন্ধ"_s;
        QTest::newRow("an earlier month")
            << QByteArray("2024-03-04") << u"month"_s << QDate(2024, 2, 10) << u"হিসাব বন্ধ · ৪ মার্চ, ২০২৪ পর্যন্ত"_s;
        // 2024 is a leap year, so 29 February is the very last day before March. The same close
        // leaves the month unmarked here and the year partly closed in the next row.
        QTest::newRow("closed before the month")
            << QByteArray("2024-02-29") << u"month"_s << QDate(2024, 3, 5) << QString();
        QTest::newRow("part of the year") << QByteArray("2024-02-29") << u"year"_s << QDate(2024, 3, 5)
                                          << u"আংশিক বন্ধ · ২৯ ফেব, ২০২৪ পর্যন্ত হিসাব বন্ধ"_s;
    }
    void periodBarMarksClosedDays()
    {
        QFETCH(QByteArray, closed);
        QFETCH(QString, period);
        QFETCH(QDate, day);
        QFETCH(QString, mark);
        // An empty QByteArray still gives a non-null pointer from constData(), which would produce
        // an empty day in the reply. Only nullptr stands for nothing closed, so the empty case is
        // chosen explicitly.
        signInClosed(closed.isEmpty() ? nullptr : closed.constData());
        QVERIFY(m_screen.click(u"periodChip_"_s + period));
        QTRY_VERIFY(!m_screen.home()->busy());
        // The chip sets the length of the period and the day places it: "month" with 10 February
        // shows February.
        m_screen.home()->ledger()->pickDay(day);
        m_screen.settle();
        // Compares in both directions: the mark must be there when a text is expected and must be
        // absent when none is.
        QCOMPARE(m_screen.shown(u"periodClosedMark"_s), !mark.isEmpty());
        if (!mark.isEmpty()) {
            QCOMPARE(m_screen.text(u"periodClosedText"_s), mark);
            // A screen reader reads the mark as one text.
            QCOMPARE(accessibleText(m_screen.find(u"periodClosedMark"_s), QAccessible::Name), mark);
        }
    }

    // On a closed day the card's edit and delete are disabled, and say why
    // when the pointer rests on them; on an open day they work as ever.
    void closedDaysDisableEditAndDelete()
    {
        signInClosed("2024-03-04");
        showMonth();
        const auto buttons = editButtons();
        // The count comes first because value() gives a null pointer for a title that is not
        // there, and the next lines dereference it.
        QCOMPARE(buttons.size(), 3);
        // Both entries of 4 March are locked, the approved income as well as the pending expense:
        // the day decides, not the status.
        QVERIFY(!buttons.value(u"চাঁদা"_s)->isEnabled());
        QVERIFY(!buttons.value(u"চা"_s)->isEnabled());
        QVERIFY(buttons.value(u"দান"_s)->isEnabled());
        // A disabled button gives its reason to a screen reader as its description, with the same
        // text as the tooltip.
        QCOMPARE(accessibleText(buttons.value(u"চা"_s), QAccessible::Description), closedOn4);

        for (QQuickItem *card : m_screen.entryCards(u"panel_ledger"_s)) {
            if (ScreenFixture::cardText(card, u"entryTitle"_s) != u"চা"_s) {
                continue;
            }
            QQuickItem *remove = visibleItem(card, u"deleteButton"_s);
            QVERIFY(!remove->isEnabled());
            // Brought into view before its position is taken, since scrolling would move it away
            // from the point computed below.
            m_screen.reveal(remove);
            QTest::mouseMove(m_screen.view.get(), remove->mapToScene(QPointF(remove->width() / 2, 4)).toPoint());
            QTRY_COMPARE(shownToolTip(u"deleteButtonToolTip"_s), closedOn4);
            // A click on it does nothing.
            QVERIFY(m_screen.clickWhenReachable(remove));
            // Checking that something does not appear needs the window at rest; otherwise a dialog
            // about to open would be missed.
            m_screen.settle();
            QVERIFY(!m_screen.shown(u"confirmDialog"_s));
        }
        // Nothing was sent since the month was fetched.
        QCOMPARE(calls(), (QList<QByteArray> { "GET entries", "GET closes" }));
    }

    void closedDaysDisableTheReview()
    {
        signInClosed("2024-03-04", "admin");
        QVERIFY(m_screen.click(u"nav_review"_s));
        QTRY_VERIFY(m_screen.shown(u"panel_review"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        m_screen.settle();
        const QList<QQuickItem *> cards = m_screen.entryCards(u"panel_review"_s);
        // Only the pending expense waits for review; the two approved entries have no card here.
        QCOMPARE(cards.size(), 1);
        for (const QString &name : { u"approveButton"_s, u"rejectButton"_s }) {
            QQuickItem *button = visibleItem(cards.first(), name);
            QVERIFY(button && !button->isEnabled());
            QCOMPARE(accessibleText(button, QAccessible::Description), reviewClosedOn4);
        }
        QQuickItem *approve = visibleItem(cards.first(), u"approveButton"_s);
        QTest::mouseMove(m_screen.view.get(), approve->mapToScene(QPointF(approve->width() / 2, 4)).toPoint());
        QTRY_COMPARE(shownToolTip(u"approveButtonToolTip"_s), reviewClosedOn4);
    }

    // Another administrator closes the book: the next fetch of the list brings
    // the close with it, and the ledger follows; a re-open frees the days again.
    void fetchOfTheListFollowsTheCloses()
    {
        signInClosed(nullptr);
        showMonth();
        QVERIFY(editButtons().value(u"চা"_s)->isEnabled());
        QVERIFY(!m_screen.shown(u"periodClosedMark"_s));

        // The reply takes effect with the next fetch; the window goes on showing an open book
        // until then.
        m_screen.script->reply("closes", 200, closedThrough("2024-03-04"));
        m_screen.script->clear();
        // The month is already chosen, yet a click on its chip fetches the list again, and the
        // closes after it.
        QVERIFY(m_screen.click(u"periodChip_month"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        QCOMPARE(calls(), (QList<QByteArray> { "GET entries", "GET closes" }));
        QTRY_VERIFY(m_screen.shown(u"periodClosedMark"_s));
        m_screen.settle();
        // Looked up again after the fetch, so that the check is made on the cards now shown.
        QVERIFY(!editButtons().value(u"চা"_s)->isEnabled());
        QVERIFY(editButtons().value(u"দান"_s)->isEnabled());

        m_screen.script->reply("closes", 200, closedThrough(nullptr));
        QVERIFY(m_screen.click(u"periodChip_month"_s));
        QTRY_VERIFY(!m_screen.shown(u"periodClosedMark"_s));
        QTRY_VERIFY(!m_screen.home()->busy());
        m_screen.settle();
        QVERIFY(editButtons().value(u"চা"_s)->isEnabled());
    }

    // A service older than closing the book (no "closes": 404) shows nothing
    // of it, and is not asked again in the session.
    void olderServiceShowsNothing()
    {
        // Signs in directly, not through signInClosed(), so no reply for "closes" is scripted.
        QVERIFY(m_screen.signIn("admin", "false", book));
        showMonth();
        // No "GET closes" follows the list, unlike in the other tests: the sign-in has already
        // found out that the service lacks it.
        QCOMPARE(calls(), QList<QByteArray> { "GET entries" });
        QVERIFY(!m_screen.shown(u"periodClosedMark"_s));
        for (QQuickItem *button : editButtons()) {
            QVERIFY(button->isEnabled());
        }
        openAccounts();
        QVERIFY(m_screen.shown(u"createAccountButton"_s));
        // Even an administrator sees neither button here. On a service that does have closes, an
        // open book shows the close button, as closeDialogShowsPendingRefusalAndSeal() checks.
        QVERIFY(!m_screen.shown(u"closeBookButton"_s));
        QVERIFY(!m_screen.shown(u"reopenBookButton"_s));
    }

    // Closes of another shape fail the fetch as any reply of the wrong shape
    // does: the snack bar says so and nothing of that fetch is shown.
    void closesOfAnotherShapeFailTheFetch_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Well formed as text, but February 2024 ends on the 29th, so it is no date.
        QTest::newRow("no such day") << QByteArray(R"({"closed_through":"2024-02-30","items":[]})");
        QTest::newRow("a number for the day") << QByteArray(R"({"closed_through":20240301,"items":[]})");
        // A missing member is not the same as null: null says that nothing is closed, while a
        // reply without the member is of the wrong shape.
        QTest::newRow("no day member") << QByteArray(R"({"items":[]})");
        QTest::newRow("no items") << QByteArray(R"({"closed_through":null})");
        QTest::newRow("items not a list") << QByteArray(R"({"closed_through":null,"items":{}})");
        QTest::newRow("a list") << QByteArray("[]");
    }
    void closesOfAnotherShapeFailTheFetch()
    {
        QFETCH(QByteArray, reply);
        signInClosed(nullptr);
        m_screen.script->reply("closes", 200, reply);
        // The list fetched along with the bad closes is itself valid and has two entries instead
        // of three. A count that stays at 3 thus proves that the good half was dropped too; with
        // the same book in both replies the count would prove nothing.
        m_screen.script->reply("entries", 200, ServiceScript::twoEntries);
        QVERIFY(m_screen.click(u"periodChip_month"_s));
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), Failure::textOf(Failure::Reason::WrongShape));
        QTRY_VERIFY(!m_screen.home()->busy());
        QCOMPARE(m_screen.home()->entryCount(), 3); // the list before, not the one fetched with them
        // Still the state from the sign-in, where nothing was closed; no part of the bad reply has
        // been taken over.
        QVERIFY(!m_screen.home()->closedThrough().isValid());
    }

    // A new entry starts after the last close, and its picker offers no earlier day.
    void newEntryStartsAfterTheLastClose_data()
    {
        QTest::addColumn<QDate>("shown"); // the ledger's day
        QTest::addColumn<QDate>("opensOn");
        QTest::newRow("the ledger on an open day") << QDate(2024, 3, 5) << QDate(2024, 3, 5);
        // Closed through 1 March, the first open day is 2 March, so the ledger's 20 February is
        // moved up to it. An open day, as in the row above, is kept.
        QTest::newRow("the ledger on a closed day") << QDate(2024, 2, 20) << QDate(2024, 3, 2);
    }
    void newEntryStartsAfterTheLastClose()
    {
        QFETCH(QDate, shown);
        QFETCH(QDate, opensOn);
        signInClosed("2024-03-01");
        m_screen.home()->ledger()->pickDay(shown);
        QVERIFY(m_screen.click(u"newEntryButton"_s));
        QTRY_VERIFY(m_screen.shown(u"dayButton"_s));
        auto *dialog = m_screen.find(u"entryDialog"_s)->property("dialogState").value<EntryDialogState *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->day(), opensOn);
        // The limit follows the close alone, so it is 2 March in both rows, whatever day the
        // ledger shows.
        QCOMPARE(dialog->firstDay(), QDate(2024, 3, 2));

        QVERIFY(m_screen.click(u"dayButton"_s));
        QTRY_VERIFY(m_screen.shown(u"datePickerGrid"_s));
        // The picker is a popup: its state hangs on the popup that holds the grid.
        DatePickerState *picker = nullptr;
        // Climbs from the grid through its visual parents and asks the QObject parent of each for
        // its "state". Other objects may have a property of that name with another type; value()
        // then gives null and the climb goes on.
        for (QQuickItem *item = m_screen.find(u"datePickerGrid"_s); item && !picker; item = item->parentItem()) {
            if (item->parent()) {
                picker = item->parent()->property("state").value<DatePickerState *>();
            }
        }
        QVERIFY(picker);
        QCOMPARE(picker->firstDate(), QDate(2024, 3, 2));
        // The upper limit is the fixed today.
        QCOMPARE(picker->lastDate(), QDate(2024, 3, 5));
        // By keyboard: no step goes before the first open day.
        for (int i = 0; i < 10; ++i) {
            // From 5 March three steps reach 2 March, and in the other row the picker is there
            // from the start; the remaining presses push against the limit.
            m_screen.key(Qt::Key_Left);
        }
        QCOMPARE(picker->selected(), QDate(2024, 3, 2));
        // Return accepts the selected day and closes the picker; only then is the day checked in
        // the entry dialog.
        m_screen.key(Qt::Key_Return);
        QTRY_VERIFY(!m_screen.shown(u"datePickerGrid"_s));
        QCOMPARE(dialog->day(), QDate(2024, 3, 2));
    }

    // The days the close dialog offers: after the last close, to today.
    void closeDialogOffersTheDaysAfterTheLastClose_data()
    {
        QTest::addColumn<QDate>("closed");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QString>("message");
        const QString line = u"বেছে নেওয়া দিন পর্যন্ত কোনো এন্ট্রি আর যোগ, সংশোধন, মোছা, অনুমোদন বা বাতিল করা যাবে না।"_s;
        // An invalid QDate stands for nothing closed; the first day offered is then 1 January
        // 2000.
        QTest::newRow("nothing closed") << QDate() << QDate(2000, 1, 1) << line;
        QTest::newRow("closed through 1 March")
            << QDate(2024, 3, 1) << QDate(2024, 3, 2) << line + u" এখন ১ মার্চ, ২০২৪ পর্যন্ত হিসাব বন্ধ আছে।"_s;
        // The day after the close would be 6 March, later than today. The first day stops at
        // today, so the range never turns upside down and holds the single day 5 March.
        QTest::newRow("closed through today")
            << QDate(2024, 3, 5) << QDate(2024, 3, 5) << line + u" এখন ৫ মার্চ, ২০২৪ পর্যন্ত হিসাব বন্ধ আছে।"_s;
    }
    void closeDialogOffersTheDaysAfterTheLastClose()
    {
        QFETCH(QDate, closed);
        QFETCH(QDate, first);
        QFETCH(QString, message);
        // Builds the dialog's state directly, without a click or a request, from the same book
        // decoded as a service reply would be.
        CloseDialogState dialog(
            nullptr, EntryList::fromRecords(ReplyDecoding::decodeRecordList(book)), closed, QDate(2024, 3, 5));
        QCOMPARE(dialog.firstDay(), first);
        QCOMPARE(dialog.lastDay(), QDate(2024, 3, 5));
        QCOMPARE(dialog.day(), QDate(2024, 3, 5));
        QCOMPARE(dialog.message(), message);
        // A day before the range is moved to its first day. In the first two rows that day lies
        // before 4 March and nothing is pending; in the third it is 5 March and the expense of the
        // 4th counts.
        dialog.setDay(QDate(1999, 1, 1));
        QCOMPARE(dialog.day(), first);
        // The pending expense of 4 March counts from that day on.
        QCOMPARE(dialog.pendingCount(), first <= QDate(2024, 3, 4) ? 0 : 1);
    }

    // The close dialog: the pending expenses up to the day it would be
    // refused for, the service's refusal as it came, and once closed the seal.
    void closeDialogShowsPendingRefusalAndSeal()
    {
        signInClosed(nullptr, "admin");
        openAccounts();
        QVERIFY(m_screen.shown(u"closeBookButton"_s));
        QVERIFY(!m_screen.shown(u"reopenBookButton"_s));
        QVERIFY(m_screen.click(u"closeBookButton"_s));
        QTRY_VERIFY(m_screen.shown(u"closeBookConfirm"_s));
        QTRY_COMPARE(m_screen.focused(), u"closeBookDay"_s);
        CloseDialogState *dialog = m_screen.home()->closing()->closeDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->day(), QDate(2024, 3, 5));
        QCOMPARE(m_screen.text(u"closeBookPending"_s),
            u"এই দিন পর্যন্ত ১টি খরচের অনুমোদন বাকি; সেগুলো অনুমোদন বা বাতিল না হলে হিসাব বন্ধ করা যাবে না।"_s);

        const QString refusal
            = u"৫ মার্চ, ২০২৪ পর্যন্ত ১টি খরচের অনুমোদন বাকি। আগে সেগুলো অনুমোদন বা বাতিল করুন, তারপর হিসাব বন্ধ করুন।"_s;
        // The text is placed in the JSON without escaping, so it must hold no quotes or
        // backslashes.
        m_screen.script->reply("close", 409, R"({"error":")" + refusal.toUtf8() + R"("})");
        QVERIFY(m_screen.click(u"closeBookConfirm"_s));
        QTRY_COMPARE(m_screen.text(u"closeBookError"_s), refusal);
        // A refusal leaves the dialog open, so another day can be tried, as happens next.
        QVERIFY(m_screen.shown(u"closeBookConfirm"_s));
        QCOMPARE(lastBody("close"), QByteArray(R"({"day":"2024-03-05"})"));

        // The day before today: nothing waits up to it.
        dialog->setDay(QDate(2024, 3, 3));
        // The only pending expense is of 4 March, so a close through 3 March has nothing to wait
        // for.
        QTRY_COMPARE(m_screen.text(u"closeBookPending"_s), u"এই দিন পর্যন্ত কোনো খরচের অনুমোদন বাকি নেই।"_s);
        // The figures differ on purpose from what the book would add up to: the seal must show the
        // service's numbers, not a sum made in the window.
        m_screen.script->reply("close", 200,
            R"({"action":"close","day":"2024-03-03","by":"rahim","at":"2024-03-05T04:00:00Z","count":12,"income":123456,"expense":23456,"balance":100000,"reason":""})");
        // Scripted before the click, as the closes are fetched again after the dialog has gone and
        // must then agree with the close just made.
        m_screen.script->reply("closes", 200,
            R"({"closed_through":"2024-03-03","items":[{"action":"close","day":"2024-03-03","by":"rahim","at":"2024-03-05T04:00:00Z","count":12,"income":123456,"expense":23456,"balance":100000,"reason":""}]})");
        m_screen.script->clear();
        QVERIFY(m_screen.click(u"closeBookConfirm"_s));
        QTRY_VERIFY(m_screen.shown(u"closeBookDone"_s));
        QCOMPARE(lastBody("close"), QByteArray(R"({"day":"2024-03-03"})"));
        QCOMPARE(m_screen.text(u"closeBookDialogTitle"_s), u"হিসাব বন্ধ হয়েছে"_s);
        // In order: count, income, expense, balance. Amounts are in hundredths, so 123456 reads
        // 1,234.56, and 123456 - 23456 = 100000 reads 1,000.00.
        const QStringList values { u"১২"_s, u"১,২৩৪.৫৬৳"_s, u"২৩৪.৫৬৳"_s, u"১,০০০.০০৳"_s };
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(m_screen.text(u"sealValue_%1"_s.arg(i)), values.at(i));
        }
        // Return goes to the focused button, so the focus has to arrive before the key is pressed.
        QTRY_COMPARE(m_screen.focused(), u"closeBookDone"_s);
        m_screen.key(Qt::Key_Return);
        QTRY_VERIFY(!m_screen.shown(u"closeBookDialog"_s));
        // The book fetched again once the dialog has gone.
        QTRY_VERIFY(calls().contains("GET closes") && !m_screen.home()->busy());
        // The order counts: the close, then the list, the accounts of the open view, and the
        // closes last.
        QCOMPARE(calls(), (QList<QByteArray> { "POST close", "GET entries", "GET users", "GET closes" }));
        QCOMPARE(m_screen.home()->closedThrough(), QDate(2024, 3, 3));
        QTRY_VERIFY(m_screen.shown(u"reopenBookButton"_s));
    }

    // Re-opening asks the reason, sends it as typed with the day or null.
    void reopenAsksTheReasonAndTheDay_data()
    {
        QTest::addColumn<bool>("fully");
        QTest::addColumn<QByteArray>("body");
        // The blanks around the reason are part of the expected body: it is sent untrimmed. A null
        // day re-opens the whole book.
        QTest::newRow("fully") << true << QByteArray(R"({"day":null,"reason":"  ভুল এন্ট্রি ঠিক করতে "})");
        QTest::newRow("after a day") << false << QByteArray(R"({"day":"2024-03-01","reason":"  ভুল এন্ট্রি ঠিক করতে "})");
    }
    void reopenAsksTheReasonAndTheDay()
    {
        QFETCH(bool, fully);
        QFETCH(QByteArray, body);
        signInClosed("2024-03-04", "admin");
        openAccounts();
        QVERIFY(m_screen.click(u"reopenBookButton"_s));
        QTRY_VERIFY(m_screen.shown(u"reopenBookConfirm"_s));
        ReopenDialogState *dialog = m_screen.home()->closing()->reopenDialog();
        QVERIFY(dialog);
        // The day before the last close. To stay closed through 4 March would re-open nothing, so
        // 3 March is the latest choice.
        QCOMPARE(dialog->lastDay(), QDate(2024, 3, 3));

        // No reason, no re-open.
        QVERIFY(m_screen.click(u"reopenBookConfirm"_s));
        QTRY_COMPARE(m_screen.text(u"reopenReasonError"_s), u"আবার খোলার কারণ লিখুন"_s);
        // openAccounts() left the record empty, so an empty list means that the missing reason
        // stopped the request in the window.
        QVERIFY(calls().isEmpty());

        if (!fully) {
            // Re-opening fully is the preset, so only the other row sets the extent. The day's
            // button appears only after that.
            dialog->setExtent(u"day"_s);
            QTRY_VERIFY(m_screen.shown(u"reopenBookDay"_s));
            dialog->setDay(QDate(2024, 3, 1));
        }
        QVERIFY(m_screen.type(u"reopenReason"_s, u"  ভুল এন্ট্রি ঠিক করতে "_s));
        m_screen.script->reply("reopen", 200, R"({"action":"reopen"})");
        // The state after the re-open, ready for the fetch that follows the dialog.
        m_screen.script->reply("closes", 200, closedThrough(fully ? nullptr : "2024-03-01"));
        QVERIFY(m_screen.click(u"reopenBookConfirm"_s));
        QTRY_VERIFY(!m_screen.shown(u"reopenBookDialog"_s));
        // Both conditions are needed: home is also idle in the moment before the new fetch begins,
        // when the old closes are still in place.
        QTRY_VERIFY(calls().contains("GET closes") && !m_screen.home()->busy());
        QCOMPARE(lastBody("reopen"), body);
        QCOMPARE(m_screen.home()->closedThrough(), fully ? QDate() : QDate(2024, 3, 1));
        // With the book fully open there is nothing left to re-open, so the button goes; closed
        // through 1 March, it stays.
        QCOMPARE(m_screen.shown(u"reopenBookButton"_s), !fully);
    }

    // As with a refused close, the service's text is shown word for word and the dialog stays
    // open.
    void reopenRefusalShowsItsText()
    {
        signInClosed("2024-03-04", "admin");
        openAccounts();
        QVERIFY(m_screen.click(u"reopenBookButton"_s));
        QTRY_VERIFY(m_screen.shown(u"reopenBookConfirm"_s));
        QVERIFY(m_screen.type(u"reopenReason"_s, u"কারণ"_s));
        const QString refusal = u"হিসাব এখন কোনো দিন পর্যন্ত বন্ধ নেই।"_s;
        m_screen.script->reply("reopen", 409, R"({"error":")" + refusal.toUtf8() + R"("})");
        QVERIFY(m_screen.click(u"reopenBookConfirm"_s));
        QTRY_COMPARE(m_screen.text(u"reopenBookError"_s), refusal);
        QVERIFY(m_screen.shown(u"reopenBookConfirm"_s));
    }

    // At 800 × 600 and by keyboard alone: the mark whole in the period bar,
    // the close dialog from its button to the seal, the re-open dialog from
    // its button to the service, every button inside the window.
    void closeAndReopenByKeyboardAt800x600()
    {
        m_screen.view->resize(800, 600);
        // The resize reaches the content later, so the test waits for it before anything is
        // measured.
        QTRY_COMPARE(m_screen.view->contentItem()->size(), QSizeF(800, 600));
        signInClosed("2024-03-01", "admin");
        showMonth();
        QQuickItem *mark = m_screen.find(u"periodClosedText"_s);
        QVERIFY(mark);
        // A Text item reports "truncated" when it had to cut its text; being inside the window
        // alone would not show that.
        QVERIFY(!mark->property("truncated").toBool());
        QVERIFY(mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height())).right() <= 800);
        openAccounts();

        // Presses Tab at most 40 times, so a button that cannot be reached gives false rather than
        // an endless loop.
        const auto tabTo = [this](const QString &name) {
            for (int i = 0; i < 40 && m_screen.focused() != name; ++i) {
                m_screen.key(Qt::Key_Tab);
            }
            return m_screen.focused() == name;
        };
        // Measures in scene coordinates, the whole rectangle and not just a corner; an item that
        // is not found counts as not inside.
        const auto inside = [this](const QString &name) {
            QQuickItem *item = m_screen.find(name);
            return item
                && QRectF(0, 0, 800, 600).contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
        };
        QVERIFY(tabTo(u"closeBookButton"_s));
        m_screen.key(Qt::Key_Space);
        QTRY_COMPARE(m_screen.focused(), u"closeBookDay"_s);
        QVERIFY(inside(u"closeBookConfirm"_s) && inside(u"closeBookBack"_s));
        m_screen.key(Qt::Key_Return);
        QTRY_VERIFY(m_screen.shown(u"datePickerGrid"_s));
        // From today, 5 March, one step left to the 4th; the Return after it takes that day.
        m_screen.key(Qt::Key_Left);
        m_screen.key(Qt::Key_Return);
        QTRY_VERIFY(!m_screen.shown(u"datePickerGrid"_s));
        QCOMPARE(m_screen.home()->closing()->closeDialog()->day(), QDate(2024, 3, 4));
        QVERIFY(tabTo(u"closeBookConfirm"_s));
        m_screen.script->reply("close", 200,
            R"({"action":"close","day":"2024-03-04","by":"rahim","at":"2024-03-05T04:00:00Z","count":2,"income":150000,"expense":5000,"balance":145000,"reason":""})");
        m_screen.script->reply("closes", 200, closedThrough("2024-03-04"));
        m_screen.key(Qt::Key_Return);
        QTRY_COMPARE(m_screen.focused(), u"closeBookDone"_s);
        // sealValue_3 is the last line of the seal, so when it fits, the list is not cut off at
        // the bottom.
        QVERIFY(inside(u"closeBookDone"_s) && inside(u"sealValue_3"_s));
        m_screen.key(Qt::Key_Space);
        QTRY_VERIFY(!m_screen.shown(u"closeBookDialog"_s));
        QTRY_VERIFY(m_screen.home()->closedThrough() == QDate(2024, 3, 4) && !m_screen.home()->busy());

        QVERIFY(tabTo(u"reopenBookButton"_s));
        m_screen.key(Qt::Key_Space);
        QTRY_VERIFY(m_screen.shown(u"reopenBookConfirm"_s));
        QVERIFY(inside(u"reopenBookConfirm"_s) && inside(u"reopenBookBack"_s));
        // Into the reason's box (its text area), typed, then to the button.
        for (int i = 0; i < 10 && !m_screen.view->activeFocusItem()->inherits("QQuickTextEdit"); ++i) {
            // Stops by the class of the focused item, not by objectName, because the focus lands
            // on the text area within the box.
            m_screen.key(Qt::Key_Tab);
        }
        QVERIFY(m_screen.view->activeFocusItem()->inherits("QQuickTextEdit"));
        // These letters have no key code in Qt, so each goes as an unknown key that carries the
        // letter as its text. The word is three QChars, each a whole code point, and thus three
        // presses.
        for (const QChar c : u"ভুল"_s) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_screen.view.get(), &press);
            QCoreApplication::sendEvent(m_screen.view.get(), &release);
        }
        QCOMPARE(m_screen.home()->closing()->reopenDialog()->reasonInput(), u"ভুল"_s);
        QVERIFY(tabTo(u"reopenBookConfirm"_s));
        m_screen.script->reply("reopen", 200, R"({"action":"reopen"})");
        m_screen.script->reply("closes", 200, closedThrough(nullptr));
        m_screen.key(Qt::Key_Space);
        QTRY_VERIFY(!m_screen.shown(u"reopenBookDialog"_s));
        QTRY_VERIFY(!m_screen.home()->closedThrough().isValid() && !m_screen.home()->busy());
        QCOMPARE(lastBody("reopen"), QByteArray(R"({"day":null,"reason":"ভুল"})"));
    }

    // The import's dry run refuses the rows of closed days.
    void importRefusesClosedDays()
    {
        signInClosed("2024-03-04", "admin");
        // Removes itself and the file in it at the end of the test, also when a check fails.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"rows.csv"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            u"তারিখ,ধরন,বিবরণ,অতিরিক্ত বিবরণ,পরিমাণ\r\n2024-03-04,আয়,বন্ধ দিন,,10\r\n2024-03-05,আয়,খোলা দিন,,10\r\n"_s
                .toUtf8());
        // Closing writes out what is still buffered; the import reads the file by its path and
        // needs all of it.
        file.close();
        m_screen.home()->ledger()->openExchange();
        ExchangeDialogState *dialog = nullptr;
        // The assignment within the check is intended: it looks again until the dialog's state
        // exists under the ledger, and keeps the pointer for the lines below.
        QTRY_VERIFY((dialog = m_screen.home()->ledger()->findChild<ExchangeDialogState *>()));
        QVERIFY(dialog->planImport(QUrl::fromLocalFile(path)));
        // Of the two rows only the one of 5 March is planned; the other is of the last closed day
        // and is refused.
        QCOMPARE(dialog->plannedCount(), 1);
        const QVariantList refused = dialog->refusedRows();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().toMap().value(u"line"_s).toString(), u"২"_s);
        QCOMPARE(refused.first().toMap().value(u"reason"_s).toString(),
            u"হিসাব ৪ মার্চ, ২০২৪ পর্যন্ত বন্ধ করা আছে। বন্ধ দিনের কোনো এন্ট্রি তৈরি, সম্পাদনা, মুছে ফেলা, অনুমোদন বা বাতিল করা যায় না।"_s);
    }
};

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication, as the host makes it.
    QApplication app(argc, argv);
    // Made after the application and so destroyed before it. qExec() returns the number of failed
    // tests, which makes the exit code zero only when all pass.
    ClosingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closing.moc"
