// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The ledger panel in the real window against the loopback service: the four
// summary cards, the period chips, stepping and the date picker, the card
// breakpoint, the search and its groups, and the error state of a malformed
// record. Today is fixed at 15 March 2024 in Bangladesh.

#include "entry/EntryListModel.h"
#include "HomeNames.h"
#include "ScreenFixture.h"
#include "WorkedExample.h"
#include "protocol/Today.h"

#include <QSignalSpy>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {


} // namespace

// Qt Test runs init() before and cleanup() after each test function, and does so for each row of a
// _data table too, so no test inherits a period, day or scripted reply from another. The tests act
// through m_screen, finding items by object name, and then check either the text on display or the
// state behind home()->ledger(). Replies set on m_screen.script decide what the next fetch of
// "entries" returns.
class LedgerTest : public ScreenTest
{
    Q_OBJECT

private:
    CashHomeState *home() const { return m_screen.home(); }
    // Returns the text of the visible metricValue inside the named card. The label name is shared
    // by the cards, so the search starts from the card and not from the window. An absent card
    // gives "<missing>", which makes the failed comparison readable.
    QString cardValue(const QString &card) const
    {
        QQuickItem *item = m_screen.find(card);
        return item ? visibleItem(item, u"metricValue"_s)->property("text").toString() : u"<missing>"_s;
    }
    QString cardCaption(const QString &card) const
    {
        QQuickItem *item = m_screen.find(card);
        return item ? visibleItem(item, u"metricCaption"_s)->property("text").toString() : u"<missing>"_s;
    }
    // The model behind a group's list, or null when no item has that name. Reading the model and
    // not the cards matters for long lists, where most rows have no card.
    EntryListModel *group(const QString &name) const
    {
        QQuickItem *item = m_screen.find(name);
        return item ? item->property("entries").value<EntryListModel *>() : nullptr;
    }
    QString groupTotal(const QString &name) const
    {
        QQuickItem *item = m_screen.find(name);
        return item ? visibleItem(item, u"groupTotal"_s)->property("text").toString() : u"<missing>"_s;
    }
    // Titles in model order, so comparisons check the sorting as well as the content. A null model
    // yields an empty list, the same as a group without entries; groupTotal() tells the two apart,
    // as it returns "<missing>" for an absent group.
    QStringList titles(const QString &name) const
    {
        QStringList result;
        EntryListModel *model = group(name);
        for (int row = 0; model && row < model->rowCount(); ++row) {
            result.append(QString::fromStdString(model->at(row).value("title", std::string())));
        }
        return result;
    }
    // Clicks the chip and then lets the event loop run until the fetch it started is over. False
    // means that the click failed or that the window was still busy at the timeout. A test that
    // wants to look at the busy state must click the chip itself.
    bool choose(const QString &period)
    {
        return m_screen.click(u"periodChip_"_s + period) && QTest::qWaitFor([this] { return !home()->busy(); });
    }

private Q_SLOTS:
    void init()
    {
        // The clock is fixed before the window starts, so nothing in it can pick up the real date.
        // 10:00 UTC is 16:00 in Bangladesh, so both agree on 15 March.
        Protocol::setClock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0), Qt::UTC); });
        // start() reports failure as text and success as an empty string.
        const QString failure = m_screen.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Signing in leaves the ledger on the day period at 15 March. Tests that never call
        // choose() rely on that starting point.
        QVERIFY(m_screen.signIn("accountant", "false", workedExample));
    }
    void cleanup()
    {
        // The window stops first, so it never runs with the fixed clock already gone.
        m_screen.stop();
        Protocol::setClock({});
    }

    void workedExampleFillsTheFourCards()
    {
        QVERIFY(choose(u"month"_s));
        QCOMPARE(m_screen.text(u"ledgerTitle"_s), u"হিসাবের সারসংক্ষেপ"_s);
        QCOMPARE(m_screen.text(u"periodLabel"_s), u"মার্চ ২০২৪"_s);
        // The four figures must balance: 3,800.00 opening plus 2,000.00 income less 857.50 expense
        // gives the 4,942.50 closing.
        QCOMPARE(cardValue(u"openingCard"_s), u"৩,৮০০.০০৳"_s);
        QCOMPARE(cardCaption(u"openingCard"_s), u"আগের জের"_s);
        QCOMPARE(cardValue(u"incomeCard"_s), u"২,০০০.০০৳"_s);
        QCOMPARE(cardCaption(u"incomeCard"_s), u"জমা"_s);
        // The entry of another kind counts as an expense of 7.00 taka.
        QCOMPARE(cardValue(u"expenseCard"_s), u"৮৫৭.৫০৳"_s);
        // Pending and rejected amounts are named in the caption but stay in the card's total:
        // 300.00 pending, 450.50 rejected, 100.00 for the remaining expense and 7.00 of the other
        // kind make 857.50.
        QCOMPARE(cardCaption(u"expenseCard"_s), u"৩০০.০০৳ · ১টি অনুমোদন বাকি\n৪৫০.৫০৳ বাতিল খরচ অন্তর্ভুক্ত"_s);
        QCOMPARE(cardValue(u"closingCard"_s), u"৪,৯৪২.৫০৳"_s);
        QCOMPARE(cardCaption(u"closingCard"_s), u"নির্বাচিত সময় শেষে জের"_s);
        QCOMPARE(m_screen.find(u"closingCard"_s)->property("color").value<QColor>(), QColor(0xFF174E36));
        QCOMPARE(m_screen.text(u"transactionsHeading"_s), u"লেনদেন"_s);

        // Neither group lists the entry of another kind.
        QCOMPARE(titles(u"incomeGroup"_s), QStringList { u"মাসিক চাঁদা"_s });
        QCOMPARE(titles(u"expenseGroup"_s), (QStringList { u"Office Tea"_s, u"ছাপা"_s, u"স্বাক্ষর খাতা"_s }));
        QCOMPARE(groupTotal(u"incomeGroup"_s), u"২,০০০.০০৳"_s);
        // 7.00 less than the expense card, because the group's total covers only the entries it
        // lists.
        QCOMPARE(groupTotal(u"expenseGroup"_s), u"৮৫০.৫০৳"_s);
    }

    void expenseCaptionIsOneLineWithoutRejections()
    {
        // 15 March alone: one approved expense and the entry of another kind.
        QCOMPARE(m_screen.text(u"periodLabel"_s), u"শুক্রবার, ১৫ মার্চ, ২০২৪"_s);
        QCOMPARE(cardCaption(u"expenseCard"_s), u"০.০০৳ · ০টি অনুমোদন বাকি"_s);
        // The income group is the empty one, as nothing was received on this day.
        QVERIFY(m_screen.shown(u"groupEmpty"_s));
        QCOMPARE(m_screen.text(u"groupEmpty"_s), u"দেখানোর মতো কোনো এন্ট্রি নেই"_s);
    }

    void chipsGoThroughRun()
    {
        // The chip already selected fetches the list again.
        QVERIFY(choose(u"day"_s));
        QCOMPARE(m_screen.script->endpoints(), QList<QByteArray> { "entries" });
        QCOMPARE(home()->ledger()->period(), Ledger::Period::Day);

        // While busy a chip is dropped: nothing changes and nothing is fetched.
        TestReply slow = TestReply::json(200, workedExample);
        // The delay keeps the window busy long enough for the checks and the second click below,
        // which must all happen before the reply lands.
        slow.delay = 500ms;
        m_screen.script->reply("entries", slow);
        // Forgets the calls recorded so far, so the single "entries" expected at the end can only
        // come from the year chip.
        m_screen.script->clear();
        QVERIFY(m_screen.click(u"periodChip_year"_s));
        QVERIFY(home()->busy());
        // The period and its label change at the click, without waiting for the reply.
        QCOMPARE(home()->ledger()->period(), Ledger::Period::Year);
        QCOMPARE(m_screen.text(u"periodLabel"_s), u"২০২৪"_s);
        // The month chip still looks enabled and takes the click; it is the action behind it that
        // is ignored.
        QVERIFY(m_screen.enabled(u"periodChip_month"_s));
        QVERIFY(m_screen.click(u"periodChip_month"_s));
        QCOMPARE(home()->ledger()->period(), Ledger::Period::Year);
        QTRY_VERIFY(!home()->busy());
        QCOMPARE(m_screen.script->endpoints(), QList<QByteArray> { "entries" });
        QVERIFY(m_screen.find(u"periodChip_year"_s)->property("selected").toBool());
    }

    // Each row gives a starting day, a direction and the day expected after one step. Month and
    // year steps land on the first day of the new period: 15 March back one month is 1 February,
    // and 29 February forward one is 1 March. A step that would enter a period after today's
    // leaves the anchor alone.
    void shiftStopsAtToday_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("anchor");
        QTest::addColumn<int>("step");
        QTest::addColumn<QDate>("result");

        const QDate today(2024, 3, 15);
        QTest::newRow("day: next from today") << u"day"_s << today << 1 << today;
        QTest::newRow("day: previous") << u"day"_s << today << -1 << QDate(2024, 3, 14);
        QTest::newRow("day: previous over a year end") << u"day"_s << QDate(2024, 1, 1) << -1 << QDate(2023, 12, 31);
        QTest::newRow("month: next within this month") << u"month"_s << QDate(2024, 3, 1) << 1 << QDate(2024, 3, 1);
        QTest::newRow("month: previous to the 1st") << u"month"_s << today << -1 << QDate(2024, 2, 1);
        QTest::newRow("month: next up to this month") << u"month"_s << QDate(2024, 2, 29) << 1 << QDate(2024, 3, 1);
        QTest::newRow("month: previous from January") << u"month"_s << QDate(2024, 1, 20) << -1 << QDate(2023, 12, 1);
        QTest::newRow("year: previous") << u"year"_s << QDate(2023, 5, 10) << -1 << QDate(2022, 1, 1);
        QTest::newRow("year: next up to this year") << u"year"_s << QDate(2022, 1, 1) << 1 << QDate(2023, 1, 1);
        QTest::newRow("year: next from this year") << u"year"_s << QDate(2024, 1, 1) << 1 << QDate(2024, 1, 1);
    }
    void shiftStopsAtToday()
    {
        QFETCH(QString, period);
        QFETCH(QDate, anchor);
        QFETCH(int, step);
        QFETCH(QDate, result);

        QVERIFY(choose(period));
        // Sets the anchor directly, which spares the test a walk through the date picker. The
        // period check at the end also proves that neither this call nor the step changes the
        // period.
        home()->ledger()->pickDay(anchor);
        QVERIFY(m_screen.click(step < 0 ? u"previousPeriodButton"_s : u"nextPeriodButton"_s));
        QCOMPARE(home()->ledger()->selectedDay(), result);
        QCOMPARE(home()->ledger()->period(), periodNamed(period));
    }

    // Stepping back from 15 March in months moves the anchor to 1 February. Switching to days must
    // then show that day, and not return to today or to the 15th.
    void stepThenSwitchKeepsTheNewAnchor()
    {
        QVERIFY(choose(u"month"_s));
        QVERIFY(m_screen.click(u"previousPeriodButton"_s));
        QVERIFY(choose(u"day"_s));
        QCOMPARE(m_screen.text(u"periodLabel"_s), u"বৃহস্পতিবার, ১ ফেব্রুয়ারী, ২০২৪"_s);
    }

    // Stepping only moves the anchor and is allowed during a fetch, unlike the chips. The new
    // entry button is disabled until the fetch ends.
    void stepsWorkWhileBusy()
    {
        TestReply slow = TestReply::json(200, workedExample);
        slow.delay = 500ms;
        m_screen.script->reply("entries", slow);
        QVERIFY(m_screen.click(u"periodChip_day"_s));
        QVERIFY(home()->busy());
        QVERIFY(m_screen.click(u"previousPeriodButton"_s));
        QCOMPARE(home()->ledger()->selectedDay(), QDate(2024, 3, 14));
        QVERIFY(!m_screen.enabled(u"ledgerNewEntryButton"_s));
        QTRY_VERIFY(!home()->busy());
        QVERIFY(m_screen.enabled(u"ledgerNewEntryButton"_s));
    }

    void datePickerChoosesByKeyboardWithinItsRange()
    {
        QVERIFY(m_screen.click(u"datePickerButton"_s));
        QTRY_VERIFY(m_screen.shown(u"datePickerGrid"_s));
        QCOMPARE(m_screen.text(u"datePickerMonth"_s), u"মার্চ ২০২৪"_s);
        // Today is the last selectable day: the next day and month stay out of reach.
        m_screen.key(Qt::Key_Right);
        m_screen.key(Qt::Key_PageDown);
        QCOMPARE(m_screen.text(u"datePickerSelected"_s), u"শুক্রবার, ১৫ মার্চ, ২০২৪"_s);
        QVERIFY(!m_screen.enabled(u"datePickerNext"_s));
        // From 15 March, Page Up goes to 15 February, Left to the 14th and Up one week back to the
        // 7th.
        m_screen.key(Qt::Key_PageUp);
        m_screen.key(Qt::Key_Left);
        m_screen.key(Qt::Key_Up);
        QCOMPARE(m_screen.text(u"datePickerSelected"_s), u"বুধবার, ৭ ফেব্রুয়ারী, ২০২৪"_s);
        m_screen.key(Qt::Key_Return);
        QTRY_VERIFY(!m_screen.shown(u"datePickerGrid"_s));
        QCOMPARE(home()->ledger()->selectedDay(), QDate(2024, 2, 7));
        QCOMPARE(home()->ledger()->period(), Ledger::Period::Day);

        // Escape cancels and leaves the day as it was.
        QVERIFY(m_screen.click(u"datePickerButton"_s));
        QTRY_VERIFY(m_screen.shown(u"datePickerGrid"_s));
        // Moves the picker's own selection to 6 February, so that Escape has a change to discard.
        m_screen.key(Qt::Key_Left);
        m_screen.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_screen.shown(u"datePickerGrid"_s));
        QCOMPARE(home()->ledger()->selectedDay(), QDate(2024, 2, 7));
    }

    // The picker's range begins on 1 January 2000, but the period buttons can go below it. Two
    // year steps from 2001 reach 1 January 1999; the picker then opens on its first day, and
    // cancelling must leave the 1999 anchor untouched.
    void datePickerOpensOnItsFirstDayForAnAnchorBefore2000()
    {
        QVERIFY(choose(u"year"_s));
        home()->ledger()->pickDay(QDate(2001, 6, 1));
        QVERIFY(m_screen.click(u"previousPeriodButton"_s));
        QVERIFY(m_screen.click(u"previousPeriodButton"_s));
        QCOMPARE(home()->ledger()->selectedDay(), QDate(1999, 1, 1));
        QVERIFY(m_screen.click(u"datePickerButton"_s));
        QTRY_VERIFY(m_screen.shown(u"datePickerGrid"_s));
        QCOMPARE(m_screen.text(u"datePickerSelected"_s), u"শনিবার, ১ জানুয়ারী, ২০০০"_s);
        QVERIFY(!m_screen.enabled(u"datePickerPrevious"_s));
        m_screen.key(Qt::Key_Left);
        m_screen.key(Qt::Key_PageUp);
        QCOMPARE(m_screen.text(u"datePickerSelected"_s), u"শনিবার, ১ জানুয়ারী, ২০০০"_s);
        m_screen.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_screen.shown(u"datePickerGrid"_s));
        QCOMPARE(home()->ledger()->selectedDay(), QDate(1999, 1, 1));
    }

    // The gap between cards is 12. Four across at 700 gives (700 - 3 * 12) / 4 = 166, and two
    // across at 699 gives (699 - 12) / 2 = 343.5.
    void summaryCardsBreakAt700_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("700: four across") << 700 << 166.0 << true;
        QTest::newRow("699: two across") << 699 << 343.5 << false;
    }
    void summaryCardsBreakAt700()
    {
        QFETCH(int, available);
        QFETCH(double, cardWidth);
        QFETCH(bool, oneRow);
        // The panel area is the window's width, less 24 on either side.
        m_screen.view->resize(available + 48, 800);
        // The resize reaches the layout through the event loop, so this waits for the new width
        // before any card is measured.
        QTRY_COMPARE(m_screen.find(u"summaryCards"_s)->width(), double(available));
        for (const QString &card : { u"openingCard"_s, u"incomeCard"_s, u"expenseCard"_s, u"closingCard"_s }) {
            QCOMPARE(m_screen.find(card)->width(), cardWidth);
        }
        QCOMPARE(m_screen.find(u"closingCard"_s)->y() == m_screen.find(u"openingCard"_s)->y(), oneRow);
        // The income card is second in either layout, so it starts one card and one gap from the
        // left: 178 or 355.5.
        QCOMPARE(m_screen.find(u"incomeCard"_s)->x(), cardWidth + 12);
    }

    // At the starting width the button is centred on the title's height; at 360 it must sit wholly
    // below the title. The same two items are measured before and after, so the layout has to move
    // them and not build new ones.
    void narrowWindowWrapsTheNewEntryButton()
    {
        QQuickItem *title = m_screen.find(u"ledgerTitle"_s);
        QQuickItem *button = m_screen.find(u"ledgerNewEntryButton"_s);
        QCOMPARE(button->y(), title->y() + (title->height() - button->height()) / 2);
        m_screen.view->resize(360, 800);
        QTRY_VERIFY(button->y() >= title->y() + title->height());
    }

    // A group's total follows the filter: "karim" keeps 300.00 and 450.50, hence 750.50. The cards
    // keep the figures of the whole month.
    void searchFiltersTheGroupsNotTheCards_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("income");
        QTest::addColumn<QStringList>("expense");
        QTest::addColumn<QString>("expenseTotal");

        const QStringList allExpense { u"Office Tea"_s, u"ছাপা"_s, u"স্বাক্ষর খাতা"_s };
        QTest::newRow("blanks only show everything")
            << u"   "_s << QStringList { u"মাসিক চাঁদা"_s } << allExpense << u"৮৫০.৫০৳"_s;
        QTest::newRow("capitals match lower case")
            << u"OFFICE"_s << QStringList() << QStringList { u"Office Tea"_s } << u"৩০০.০০৳"_s;
        QTest::newRow("notes are searched")
            << u"ক্ষুদ্র"_s << QStringList() << QStringList { u"Office Tea"_s } << u"৩০০.০০৳"_s;
        QTest::newRow("author is searched")
            << u"karim"_s << QStringList() << QStringList { u"Office Tea"_s, u"ছাপা"_s } << u"৭৫০.৫০৳"_s;
        QTest::newRow("nothing matches") << u"xyz"_s << QStringList() << QStringList() << u"০.০০৳"_s;
    }
    void searchFiltersTheGroupsNotTheCards()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, income);
        QFETCH(QStringList, expense);
        QFETCH(QString, expenseTotal);

        QVERIFY(choose(u"month"_s));
        QQuickItem *panel = m_screen.find(u"panel_ledger"_s);
        QQuickItem *field = m_screen.find(u"searchField"_s);
        QVERIFY(m_screen.type(u"searchField"_s, query));

        // Every keystroke updated the lists in place: same page, focus and cursor kept.
        QCOMPARE(m_screen.find(u"panel_ledger"_s), panel);
        QVERIFY(field->hasActiveFocus());
        // Both sides count UTF-16 units and not visible letters. The blanks-only query expects 3,
        // so the field keeps the blanks that the search ignores.
        QCOMPARE(field->property("cursorPosition").toInt(), query.size());
        QCOMPARE(titles(u"incomeGroup"_s), income);
        QCOMPARE(titles(u"expenseGroup"_s), expense);
        QCOMPARE(groupTotal(u"expenseGroup"_s), expenseTotal);
        QCOMPARE(cardValue(u"expenseCard"_s), u"৮৫৭.৫০৳"_s);
        QCOMPARE(cardValue(u"incomeCard"_s), u"২,০০০.০০৳"_s);
    }

    void longListsMakeOnlyTheCardsOnShow()
    {
        QByteArray book = "[";
        for (int i = 0; i < 3000; ++i) {
            const QByteArray n = QByteArray::number(i);
            // Dated today, so the whole list falls into the day period. The comma goes before each
            // record but the first, as JSON allows none at the end.
            book += (i ? "," : "") + QByteArray("{\"id\":") + n
                + ",\"version\":1,\"day\":\"2024-03-15\",\"kind\":\"expense\",\"status\":\"approved\","
                  "\"title\":\"খরচ "
                + n + "\",\"amount\":100,\"author\":\"rahim\"}";
        }
        book += "]";
        m_screen.script->reply("entries", 200, book);
        QVERIFY(choose(u"day"_s));
        QCOMPARE(group(u"expenseGroup"_s)->rowCount(), 3000);
        // Counted through the visual tree, where the views put the cards they make.
        const auto made = [this](const QString &name) {
            QList<QQuickItem *> found;
            // A std::function, because the lambda has to call itself by name.
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == name) {
                    found.append(item);
                }
                for (QQuickItem *child : item->childItems()) {
                    walk(child);
                }
            };
            walk(m_screen.view->contentItem());
            return found;
        };
        QVERIFY(made(u"entryCard"_s).size() > 0);
        // The bound is far below 3000 yet leaves room for a screenful and some buffer. It is
        // checked again after scrolling, so cards left behind must not pile up.
        QVERIFY2(made(u"entryCard"_s).size() < 60, qPrintable(QString::number(made(u"entryCard"_s).size())));

        // Scrolled to the end, the last cards are made and shown.
        QQuickItem *area = m_screen.find(u"panelArea"_s);
        QTRY_VERIFY(area->property("contentHeight").toReal() > 3000 * 50);
        const auto lastShown = [&] {
            // The end is worked out anew at each attempt, since the content height may change
            // while cards are being made.
            area->setProperty("contentY", area->property("contentHeight").toReal() - area->height());
            for (QQuickItem *title : made(u"entryTitle"_s)) {
                if (title->property("text").toString() == u"খরচ 2999"_s && title->isVisible()) {
                    return true;
                }
            }
            return false;
        };
        QTRY_VERIFY(lastShown());
        QVERIFY2(made(u"entryCard"_s).size() < 60, qPrintable(QString::number(made(u"entryCard"_s).size())));
    }

    // One unreadable record rejects the whole list. The second row's entry lies in December,
    // outside the day shown, and must still count as an error.
    void malformedRecordShowsTheErrorState_data()
    {
        QTest::addColumn<QByteArray>("book");
        QTest::newRow("day not a date") << QByteArray(
            R"([{"day":"2024-13-01","kind":"income","amount":1,"title":"x"}])");
        QTest::newRow("amount a text, after the period")
            << QByteArray(R"([{"day":"2024-12-01","kind":"income","amount":"1","title":"x"}])");
        QTest::newRow("day missing") << QByteArray(R"([{"kind":"income","amount":1,"title":"x"}])");
    }
    void malformedRecordShowsTheErrorState()
    {
        QFETCH(QByteArray, book);
        QVERIFY(m_screen.shown(u"summaryCards"_s));
        m_screen.script->reply("entries", 200, book);
        // Day is already selected, but clicking its chip fetches again, which is how the scripted
        // list gets in.
        QVERIFY(choose(u"day"_s));
        QVERIFY(m_screen.shown(u"ledgerError"_s));
        QCOMPARE(m_screen.text(u"ledgerErrorText"_s), u"সার্ভারের একটি রেকর্ড পড়া যায়নি।"_s);
        // No stale figures and no lists in place of the error.
        QVERIFY(!m_screen.shown(u"summaryCards"_s));
        QVERIFY(!m_screen.shown(u"incomeGroup"_s));
        QVERIFY(!m_screen.shown(u"expenseGroup"_s));

        // A good list brings the figures back.
        m_screen.script->reply("entries", 200, workedExample);
        QVERIFY(choose(u"day"_s));
        QVERIFY(!m_screen.shown(u"ledgerError"_s));
        QVERIFY(m_screen.shown(u"summaryCards"_s));
    }

    void periodBarButtonsSayWhatTheyDo()
    {
        QCOMPARE(m_screen.find(u"previousPeriodButton"_s)->property("toolTipText").toString(), u"আগের সময়কাল"_s);
        QCOMPARE(m_screen.find(u"datePickerButton"_s)->property("toolTipText").toString(), u"তারিখ নির্বাচন"_s);
        QCOMPARE(m_screen.find(u"nextPeriodButton"_s)->property("toolTipText").toString(), u"পরের সময়কাল"_s);
        QCOMPARE(m_screen.text(u"periodChip_day"_s), u"দৈনিক"_s);
        QCOMPARE(m_screen.text(u"periodChip_month"_s), u"মাসিক"_s);
        QCOMPARE(m_screen.text(u"periodChip_year"_s), u"বার্ষিক"_s);
        QCOMPARE(m_screen.find(u"searchField"_s)->property("label").toString(), u"এন্ট্রি খুঁজুন"_s);
        // Both groups have an item named groupTitle, so each lookup starts from its own group.
        QCOMPARE(visibleItem(m_screen.find(u"incomeGroup"_s), u"groupTitle"_s)->property("text").toString(),
            u"আয় (ক্রেডিট)"_s);
        QCOMPARE(visibleItem(m_screen.find(u"expenseGroup"_s), u"groupTitle"_s)->property("text").toString(),
            u"খরচ (ডেবিট)"_s);
    }
};

// Supplies main() with a GUI application and runs the private slots. The moc include after it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(LedgerTest)
#include "tst_ledger.moc"
