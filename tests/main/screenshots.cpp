// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Renders the sign-in screen, the signed-in frame and every panel and dialog
// of the real UI into PNG files, signing in against a loopback service with
// scripted replies.
// Usage: velmora_screenshots <output directory>

#include "platform/AppSetup.h"
#include "shell/CashHomeState.h"
#include "entry/EntryTile.h"
#include "session/PasswordPanelState.h"
#include "ServiceScript.h"
#include "sheet/SheetDialogState.h"
#include "VisibleItem.h"
#include "protocol/DayText.h"
#include "protocol/Today.h"

#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The step shared by all the series: wait, grab the window, write the file and print its path. A
// false result makes the caller give up its series. The wait of 600 ms also counts for callers
// that photograph a passing state.
bool save(QQuickView &view, const QString &path)
{
    // Let animations (the floating labels, the snack bar) settle first.
    QTest::qWait(600);
    const QImage image = view.grabWindow();
    // An empty image, a missing directory and an unwritable file all end here. The image is tested
    // first, since there is nothing to save without one.
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A small book around `today`: income, approved, pending and rejected
// expenses with notes, reviewers and reasons, in the service's shape.
QByteArray demoBook(QDate today)
{
    struct Row
    {
        // Days before `today`; 0 puts the entry on that day itself, so the book moves along with
        // the calendar.
        int daysBack;
        const char *kind;
        const char *status;
        const char *title;
        const char *notes;
        qint64 amount;
        const char *author;
        // Null is written as JSON null below, whereas an empty `reason` stays an empty string.
        const char *reviewer;
        const char *reason;
    };
    // Other data is computed from these rows by hand: the totals of both closes in closingShots()
    // and the list of heads in headShots(). A row added, moved or changed in amount or day has to
    // be carried over there.
    const Row rows[] = {
        { 40, "income", "approved", "প্রারম্ভিক নগদ", "", 5000000, "admin", nullptr, "" },
        { 20, "expense", "approved", "অফিস ভাড়া", "নভেম্বর মাসের", 1800000, "karim", "admin", "" },
        { 9, "income", "approved", "পণ্য বিক্রয়", "ক্যাশ মেমো ১২৪", 2350000, "karim", nullptr, "" },
        { 6, "expense", "rejected", "ক্ষুদ্র মেরামত", "", 120000, "karim", "admin", "রসিদ সংযুক্ত নেই" },
        { 3, "expense", "pending", "স্বাস্থ্য বীমা কিস্তি", "ক্যাশবই অনুযায়ী", 450000, "karim", nullptr, "" },
        { 0, "income", "approved", "সেবা চার্জ", "", 1525050, "admin", nullptr, "" },
        { 0, "expense", "approved", "চা-নাশতা", "অতিথি আপ্যায়ন", 85000, "karim", "admin", "" },
        { 0, "expense", "pending", "কুরিয়ার খরচ", "চট্টগ্রামে নমুনা পাঠানো", 45000, "karim", nullptr, "" },
        { 0, "expense", "rejected", "ক্যাটারিং বিল", "বার্ষিক সভা", 975000, "karim", "admin", "অনুমোদিত বাজেটের বেশি" },
    };
    Json book = Json::array();
    int id = 1;
    for (const Row &row : rows) {
        Json entry = Json::object();
        // Ids count from 1 in row order, so the entry at index 1 of the array has id 2.
        entry["id"] = id++;
        entry["version"] = 1;
        entry["day"] = Protocol::dayString(today.addDays(-row.daysBack)).toStdString();
        entry["kind"] = row.kind;
        entry["title"] = row.title;
        entry["notes"] = row.notes;
        entry["amount"] = row.amount;
        entry["status"] = row.status;
        entry["author"] = row.author;
        entry["reviewer"] = row.reviewer ? Json(row.reviewer) : Json();
        entry["rejection_reason"] = row.reason;
        book.push_back(entry);
    }
    return QByteArray::fromStdString(book.dump());
}

// Scrolls the panel so that the named item sits near its top.
void scrollToItem(QQuickView &view, const QString &name)
{
    // The scrolling area and the item are both looked up by name. If either is not on screen,
    // nothing moves and the picture is taken at the present position.
    QQuickItem *area = visibleItem(view.contentItem(), u"panelArea"_s);
    QQuickItem *item = visibleItem(view.contentItem(), name);
    if (area && item) {
        // Measured against the area's content item and not the window, so the result does not
        // depend on how far the panel is already scrolled.
        const qreal y = item->mapToItem(area->property("contentItem").value<QQuickItem *>(), QPointF()).y();
        // The furthest the content can scroll, or 0 when it fits. The lower bound is needed
        // because std::clamp requires its limits to be in order.
        const qreal end = std::max(0.0, area->property("contentHeight").toReal() - area->height());
        // Leaves 16 pixels above the item unless the end comes first. With y = 500, a content
        // height of 1200 and an area of 900, the end is 300, so the position is 300 and not 484.
        area->setProperty("contentY", std::clamp(y - 16, 0.0, end));
    }
}

// The ledger in each period, narrow, with the entry dialog in its states, a
// rejected card and the error state of a malformed record.
bool ledgerShots(QQuickView &view, CashHomeState *home, ServiceScript &script, const QDir &out)
{
    const auto shot = [&](const QString &name) { return save(view, out.filePath(name)); };
    const auto scrollTo = [&](const QString &name) { scrollToItem(view, name); };
    // Clicks the middle of the named item through the window, as a user would. It returns false
    // when the item is not visible, so a following shot cannot show the wrong state.
    const auto press = [&](const QString &name) {
        QQuickItem *item = visibleItem(view.contentItem(), name);
        if (!item) {
            return false;
        }
        QTest::mouseClick(
            &view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    };

    script.reply("login", 200, ServiceScript::user("accountant"));
    // The book is built around the same Bangladesh date the client's protocol code offers, so the
    // rows with 0 days back fall on today.
    script.reply("entries", 200, demoBook(Protocol::bangladeshToday()));
    home->session()->setPasswordInput(u"secret"_s);
    // waitFor() runs an event loop until the task has finished, so the replies of the server in
    // this same process can be delivered meanwhile.
    QCoro::waitFor(home->session()->loginTask());
    view.resize(1280, 900);
    // The sign-in is checked before the first picture; otherwise a refused one would yield
    // pictures of the sign-in screen under the ledger's names.
    if (!home->session()->signedIn() || !shot(u"ledger-day.png"_s)) {
        return false;
    }
    scrollTo(u"expenseGroup"_s);
    if (!shot(u"ledger-day-rejected-card.png"_s)) {
        return false;
    }
    QCoro::waitFor(home->ledger()->choosePeriodTask(Ledger::Period::Month));
    scrollTo(u"panel_ledger"_s);
    if (!shot(u"ledger-month.png"_s)) {
        return false;
    }
    // The cash sheet dialog on the month, and the month's sheet saved beside the pictures.
    SheetDialogState::setPathChooser([&](const QString &) { return out.filePath(u"sheet-month.pdf"_s); });
    if (!press(u"ledgerSheetButton"_s) || !shot(u"sheet-dialog.png"_s)) {
        return false;
    }
    // Looked up after the button was pressed and the dialog photographed, as the state is needed
    // only to learn when writing has ended.
    auto *sheet = home->findChild<SheetDialogState *>();
    // The steps run from left to right: press save, wait up to 60 seconds for the writing to end,
    // then take the picture. Photographing earlier would show the dialog still at work.
    if (!sheet || !press(u"sheetSave"_s) || !QTest::qWaitFor([sheet] { return !sheet->writing(); }, 60000)
        || !shot(u"sheet-dialog-saved.png"_s)) {
        return false;
    }
    // An empty chooser brings the file dialog back, which the next press on save is meant to open.
    SheetDialogState::setPathChooser({});
    // The file dialog that asks where to save, with the name made from the period.
    if (!press(u"sheetSave"_s) || !shot(u"sheet-file-dialog.png"_s)) {
        return false;
    }
    view.resize(800, 600);
    if (!shot(u"sheet-file-dialog-small.png"_s)) {
        return false;
    }
    view.resize(1280, 900);
    // Two dialogs lie on top of each other. The first Escape closes the file dialog and the second
    // the sheet dialog, with a pause so that the second key meets the right one.
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(300);
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(300);
    QCoro::waitFor(home->ledger()->choosePeriodTask(Ledger::Period::Year));
    if (!shot(u"ledger-year.png"_s)) {
        return false;
    }
    view.resize(600, 900);
    if (!shot(u"ledger-narrow.png"_s)) {
        return false;
    }
    view.resize(1280, 900);
    // The layout has to follow the new size before press() works out where the button is.
    QTest::qWait(200);
    if (!press(u"datePickerButton"_s) || !shot(u"ledger-date-picker.png"_s)) {
        return false;
    }
    QTest::keyClick(&view, Qt::Key_Escape);

    // The dialog for a new entry, then its validation texts.
    if (!press(u"newEntryButton"_s) || !shot(u"entry-dialog-new.png"_s)) {
        return false;
    }
    // Saving is pressed on an untouched form, so its required fields are still blank and the texts
    // about them appear.
    if (!press(u"saveButton"_s) || !shot(u"entry-dialog-invalid.png"_s)) {
        return false;
    }
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(300);

    // The dialog for an existing entry, refused by the service.
    scrollTo(u"expenseGroup"_s);
    QTest::qWait(200);
    // The first expense card's button: the income cards' lie scrolled away above.
    QQuickItem *expenses = visibleItem(view.contentItem(), u"expenseGroup"_s);
    // The search starts from the expense group and not from the window, so that it cannot end at a
    // button on an income card.
    QQuickItem *edit = expenses ? visibleItem(expenses, u"editButton"_s) : nullptr;
    if (!edit) {
        return false;
    }
    QTest::mouseClick(
        &view, Qt::LeftButton, {}, edit->mapToScene(QPointF(edit->width() / 2, edit->height() / 2)).toPoint());
    QTest::qWait(300);
    if (!shot(u"entry-dialog-edit.png"_s)) {
        return false;
    }
    // Scripted before save is pressed. The dialog stays open on a refusal, and the picture shows
    // the service's own text in it.
    script.reply("edit", 409, R"({"error":"এন্ট্রিটি এর মধ্যে বদলে গেছে। তালিকা নতুন করে দেখে আবার চেষ্টা করুন।"})");
    if (!press(u"saveButton"_s)) {
        return false;
    }
    QTest::qWait(500);
    if (!shot(u"entry-dialog-service-error.png"_s)) {
        return false;
    }
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(300);

    // A record the totals cannot read.
    script.reply(
        "entries", 200, R"([{"id":1,"version":1,"day":"2024-02-30","kind":"income","amount":100,"title":"x"}])");
    // The scripted record is dated 30 February, a day that does not exist. Choosing the period has
    // the ledger read the list again and meet it.
    QCoro::waitFor(home->ledger()->choosePeriodTask(Ledger::Period::Day));
    scrollTo(u"panel_ledger"_s);
    return shot(u"ledger-error.png"_s);
}

// The book closed through four days ago: the month's mark and the disabled
// cards with a reason under the pointer, at full size and at 800 × 600; the
// accounts view's actions, the close dialog before and after, the re-open dialog.
bool closingShots(QQuickView &view, CashHomeState *home, ServiceScript &script, const QDir &out)
{
    const auto shot = [&](const QString &name) { return save(view, out.filePath(name)); };
    const QDate today = Protocol::bangladeshToday();
    const QString closedDay = Protocol::dayString(today.addDays(-4));
    // The figures match demoBook() through four days ago: the first four rows, with income 5000000
    // + 2350000 = 7350000 and expense 1800000 + 120000 = 1920000, leaving 5430000. The rejected
    // expense is counted.
    const QByteArray closes = R"({"closed_through":")" + closedDay.toUtf8() + R"(","items":[{"action":"close","day":")"
        + closedDay.toUtf8()
        + R"(","by":"anika","at":"2026-12-01T04:30:00Z","count":4,"income":7350000,"expense":1920000,"balance":5430000,"reason":""}]})";
    script.reply("logout", 200, "{}");
    // The ledger's series signed in as an accountant, while this one needs the administrator, so
    // the session is ended first.
    QCoro::waitFor(home->session()->signOutTask());
    script.reply("login", 200, ServiceScript::user("admin"));
    script.reply("entries", 200, demoBook(today));
    // All replies are scripted ahead of the sign-in, so whatever the sign-in and the views after
    // it fetch is already there.
    script.reply("closes", 200, closes);
    script.reply("users", 200, ServiceScript::oneAccount);
    home->session()->setPasswordInput(u"secret"_s);
    QCoro::waitFor(home->session()->loginTask());
    QCoro::waitFor(home->ledger()->choosePeriodTask(Ledger::Period::Month));
    // The month before, all of it closed.
    home->ledger()->shift(-1);
    // The width goes into the file name, giving closed-ledger-1280.png and closed-ledger-800.png.
    // The loop ends at 800 × 600, the size the next pictures rely on.
    for (const QSize size : { QSize(1280, 900), QSize(800, 600) }) {
        view.resize(size);
        QTest::qWait(300);
        scrollToItem(view, u"periodBar"_s);
        if (!shot(u"closed-ledger-%1.png"_s.arg(size.width()))) {
            return false;
        }
    }
    // A disabled delete button of a closed day, its reason under the pointer.
    const std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *at) -> QQuickItem * {
        // A null start is returned as it is, which covers an expense group that is not shown.
        // Otherwise the search goes depth first and stops at the first visible but disabled delete
        // button.
        if (!at || (at->objectName() == u"deleteButton"_s && at->isVisible() && !at->isEnabled())) {
            return at;
        }
        for (QQuickItem *child : at->childItems()) {
            if (QQuickItem *found = find(child)) {
                return found;
            }
        }
        return nullptr;
    };
    QQuickItem *closedButton = find(visibleItem(view.contentItem(), u"expenseGroup"_s));
    if (!closedButton) {
        return false;
    }
    scrollToItem(view, u"expenseGroup"_s);
    QTest::qWait(300);
    // The position is worked out after scrolling, since the button has moved in the window. The
    // pointer rests 6 pixels below its upper edge, and the wait after it gives the reason time to
    // appear.
    QTest::mouseMove(&view, closedButton->mapToScene(QPointF(closedButton->width() / 2, 6)).toPoint());
    QTest::qWait(900);
    if (!shot(u"closed-card-reason-800.png"_s)) {
        return false;
    }
    QCoro::waitFor(home->navTask(CashHomeState::View::Accounts));
    if (!shot(u"closed-accounts-800.png"_s)) {
        return false;
    }
    // The task is started but not awaited, because it lasts until its dialog is closed. Waiting
    // here would block before anything could be photographed or answered.
    auto closing = home->closing()->closeBookTask();
    QTest::qWait(300);
    if (!shot(u"close-dialog-800.png"_s)) {
        return false;
    }
    // The totals are those of the whole demo book: nine entries, income 5000000 + 2350000 +
    // 1525050 = 8875050, expense 3475000, and 5400050 left.
    script.reply("close", 200,
        R"({"action":"close","day":")" + Protocol::dayString(today).toUtf8()
            + R"(","by":"rahim","at":"2026-12-31T04:30:00Z","count":9,"income":8875050,"expense":3475000,"balance":5400050,"reason":""})");
    if (!home->closing()->closeDialog()) {
        return false;
    }
    // This waits for the service's answer only. The dialog remains open and shows the sealed
    // figures, which is the next picture.
    QCoro::waitFor(home->closing()->closeDialog()->confirmTask());
    if (!shot(u"close-dialog-sealed-800.png"_s)) {
        return false;
    }
    // The dialog has to be closed before its task is awaited; in the other order the wait would
    // not end.
    home->closing()->closeDialog()->requestClose(true);
    QCoro::waitFor(std::move(closing));
    view.resize(1280, 900);
    // Handled like the closing above: start the task, work on the dialog while it is open, close
    // it, and only then wait.
    auto reopening = home->closing()->reopenBookTask();
    QTest::qWait(300);
    if (!home->closing()->reopenDialog()) {
        return false;
    }
    home->closing()->reopenDialog()->setExtent(u"day"_s);
    home->closing()->reopenDialog()->setReasonInput(u"নভেম্বরের একটি রসিদ ভুল তারিখে লেখা হয়েছিল; সংশোধনের জন্য খোলা হলো।"_s);
    if (!shot(u"reopen-dialog.png"_s)) {
        return false;
    }
    view.resize(800, 600);
    if (!shot(u"reopen-dialog-800.png"_s)) {
        return false;
    }
    // Closed with false after the pictures, so no reply for re-opening needs to be scripted.
    home->closing()->reopenDialog()->requestClose(false);
    QCoro::waitFor(std::move(reopening));
    view.resize(1280, 720);
    return true;
}

// The password panel (forced, a broken rule, by choice), the accounts view
// with the account dialog refused, the review view with and without entries,
// and the questions asked before a change.
bool panelShots(QQuickView &view, CashHomeState *home, ServiceScript &script, const QDir &out)
{
    const auto shot = [&](const QString &name) { return save(view, out.filePath(name)); };
    view.resize(1280, 800);
    script.reply("logout", 200, "{}");
    QCoro::waitFor(home->session()->signOutTask());

    script.reply("login", 200, ServiceScript::user("admin", "true"));
    QCoro::waitFor(home->session()->loginTask());
    QTest::qWait(4500); // the snack bar of the ledger's failure closes
    // No view was chosen here: the forced change itself brings up the password panel. If it is not
    // visible, or its state cannot be found, the series ends.
    QQuickItem *panelItem = visibleItem(view.contentItem(), u"panel_security"_s);
    auto *panel = panelItem ? panelItem->findChild<PasswordPanelState *>() : nullptr;
    if (!panel || !shot(u"password-forced.png"_s)) {
        return false;
    }
    panel->setCurrentInput(u"temporary-pass"_s);
    panel->setNewInput(u"ক্ষমা-স্বপ্ন"_s);
    // Both new fields hold the same text, so the message in the picture is not about the two
    // differing.
    panel->setRepeatInput(u"ক্ষমা-স্বপ্ন"_s);
    QCoro::waitFor(panel->saveTask());
    if (!shot(u"password-rule-broken.png"_s)) {
        return false;
    }
    QCoro::waitFor(home->session()->signOutTask());
    // This time without the flag for a forced change, so the password panel has to be opened
    // through the navigation.
    script.reply("login", 200, ServiceScript::user("admin"));
    script.reply("entries", 200, demoBook(Protocol::bangladeshToday()));
    QCoro::waitFor(home->session()->loginTask());
    QCoro::waitFor(home->navTask(CashHomeState::View::Security));
    if (!shot(u"password-voluntary.png"_s)) {
        return false;
    }

    // Two active accounts and one switched off, so the cards show both states.
    script.reply("users", 200,
        R"([{"id":1,"username":"admin","role":"admin","active":1},)"
        R"({"id":2,"username":"karim","role":"accountant","active":1},)"
        R"({"id":3,"username":"sultana","role":"accountant","active":0}])");
    QCoro::waitFor(home->navTask(CashHomeState::View::Accounts));
    if (!shot(u"accounts.png"_s)) {
        return false;
    }
    // The activity under the accounts, opened, with entry and account events.
    script.reply("activity?limit=50", 200,
        R"({"items":[)"
        R"({"action":"edit","by":"karim","at":"2026-12-14T10:42:00Z","id":4,"version":4,"day":"2026-12-14","title":"ক্ষুদ্র মেরামত","username":null,"peer":null},)"
        R"({"action":"approve","by":"admin","at":"2026-12-14T09:15:00Z","id":4,"version":3,"day":"2026-12-14","title":"ক্ষুদ্র মেরামত","username":null,"peer":null},)"
        R"({"action":"sign-in-failed","by":"sultana","at":"2026-12-14T08:01:00Z","id":null,"version":null,"day":null,"title":null,"username":"sultana","peer":"192.168.1.24"},)"
        R"({"action":"account-off","by":"admin","at":"2026-12-13T12:30:00Z","id":null,"version":null,"day":null,"title":null,"username":"sultana","peer":null},)"
        R"({"action":"create","by":"karim","at":"2026-12-13T04:05:00Z","id":4,"version":1,"day":"2026-12-13","title":"ক্ষুদ্র মেরামত <b>জরুরি</b>","username":null,"peer":null}],)"
        R"("next":"17"})");
    QQuickItem *openButton = visibleItem(view.contentItem(), u"activityOpenButton"_s);
    if (!openButton) {
        return false;
    }
    // Emits the button's signal directly, which works even where the button lies outside the
    // visible part of the panel and a mouse click could not reach it.
    QMetaObject::invokeMethod(openButton, "clicked");
    // There is no task to await after a signal, so the reply gets a fixed time. Scrolling comes
    // after it, because the list makes the panel longer and moves the scroll limit.
    QTest::qWait(800);
    scrollToItem(view, u"activitySection"_s);
    QTest::qWait(300);
    if (!shot(u"activity.png"_s)) {
        return false;
    }
    // The history of one entry: created, approved, then edited.
    script.reply("history?id=4", 200,
        R"([{"version":1,"action":"create","by":"karim","at":"2026-12-13T04:05:00Z","day":"2026-12-13","kind":"expense","title":"ক্ষুদ্র মেরামত <b>জরুরি</b>","notes":"","amount":120000,"status":"pending","reviewer":null,"rejection_reason":""},)"
        R"({"version":2,"action":"reject","by":"admin","at":"2026-12-13T06:00:00Z","day":"2026-12-13","kind":"expense","title":"ক্ষুদ্র মেরামত <b>জরুরি</b>","notes":"","amount":120000,"status":"rejected","reviewer":"admin","rejection_reason":"রসিদ সংযুক্ত নেই"},)"
        R"({"version":3,"action":"edit","by":"karim","at":"2026-12-14T09:15:00Z","day":"2026-12-14","kind":"expense","title":"ক্ষুদ্র মেরামত","notes":"রসিদসহ","amount":135050,"status":"pending","reviewer":null,"rejection_reason":""},)"
        R"({"version":4,"action":"approve","by":"admin","at":"2026-12-14T10:42:00Z","day":"2026-12-14","kind":"expense","title":"ক্ষুদ্র মেরামত","notes":"রসিদসহ","amount":135050,"status":"approved","reviewer":"admin","rejection_reason":""}])");
    // A record with just these three fields is enough for the dialog. Its id has to be 4, as the
    // reply above is scripted under "history?id=4".
    home->entryActions()->showHistory(
        QVariant::fromValue(EntryRecord { Json { { "id", 4 }, { "version", 4 }, { "title", "ক্ষুদ্র মেরামত" } } }));
    QTest::qWait(800);
    if (!shot(u"history-dialog.png"_s)) {
        return false;
    }
    if (QQuickItem *close = visibleItem(view.contentItem(), u"historyDialogClose"_s)) {
        QMetaObject::invokeMethod(close, "clicked");
    }
    QTest::qWait(500);
    home->accounts()->createAccount();
    QTest::qWait(300);
    AccountDialogState *dialog = home->accounts()->accountDialog();
    if (!dialog) {
        return false;
    }
    dialog->setRole(u"admin"_s);
    dialog->setUsernameInput(u"karim"_s);
    dialog->setPasswordInput(u"অস্থায়ী-পাসওয়ার্ড"_s);
    // The name "users" serves both the list and the creating of an account, so this refusal also
    // replaces the list. The list is scripted again before the password reset.
    script.reply("users", 409, R"({"error":"এই ইউজারনেম আগে থেকেই আছে।"})");
    QCoro::waitFor(dialog->saveTask());
    if (!shot(u"account-dialog-error.png"_s)) {
        return false;
    }
    dialog->finish(false);
    QTest::qWait(300);

    // The password reset of karim's card: the question, then the password,
    // in the full window and at 800x600.
    script.reply("users", 200,
        R"([{"id":1,"username":"admin","role":"admin","active":1},)"
        R"({"id":2,"username":"karim","role":"accountant","active":1},)"
        R"({"id":3,"username":"sultana","role":"accountant","active":0}])");
    for (const QSize size : { QSize(1280, 800), QSize(800, 600) }) {
        view.resize(size);
        const QString suffix = size.width() == 800 ? u"-800x600.png"_s : u".png"_s;
        // Index 1 counts from zero and means the second account, karim, in the list scripted
        // above.
        home->accounts()->resetPassword(1);
        QTest::qWait(300);
        PasswordResetDialogState *reset = home->accounts()->resetDialog();
        // A null state means that the question did not open. It is tested before the shot, and the
        // pointer is used further down for the confirming and the closing.
        if (!reset || !shot(u"password-reset-question"_s + suffix)) {
            return false;
        }
        script.reply("password-reset", 200, R"({"username":"karim","temporaryPassword":"k7Pq-xM3d-9RtZ-hw2E"})");
        // Confirming leads from the question to the new password within the same dialog, so the
        // same state object serves both pictures.
        QCoro::waitFor(reset->confirmTask());
        reset->copyPassword();
        if (!shot(u"password-reset-shown"_s + suffix)) {
            return false;
        }
        // The dialog has to be gone before the next round opens it at the smaller size.
        reset->requestClose(true);
        QTest::qWait(500);
    }
    view.resize(1280, 800);

    // The review view, then each question asked over it.
    QCoro::waitFor(home->navTask(CashHomeState::View::Review));
    if (!shot(u"review.png"_s)) {
        return false;
    }
    // Answers true only if the confirming button is visible after the click, so a press that
    // opened no question does not pass for one.
    const auto ask = [&](const QString &button) {
        QQuickItem *item = visibleItem(view.contentItem(), button);
        if (!item) {
            return false;
        }
        QTest::mouseClick(
            &view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        QTest::qWait(300);
        return visibleItem(view.contentItem(), u"confirmDialogConfirm"_s) != nullptr;
    };
    if (!ask(u"approveButton"_s) || !shot(u"confirm-approve.png"_s)) {
        return false;
    }
    // Escape closes the question without sending, so the same pending entry is still there for the
    // next one.
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(300);
    if (!ask(u"rejectButton"_s)) {
        return false;
    }
    // The text is sent to the window one character at a time. Each event carries its character as
    // text with no known key code, and it reaches the reason field because that field has the
    // focus when the question opens.
    for (const QChar c : u"রসিদে স্বাক্ষর নেই, ক্ষমা করবেন"_s) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&view, &press);
    }
    if (!shot(u"confirm-reject.png"_s)) {
        return false;
    }
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(300);
    QCoro::waitFor(home->navTask(CashHomeState::View::Ledger));
    // The first card's delete button, moved out from under the bottom bar.
    scrollToItem(view, u"deleteButton"_s);
    QTest::qWait(300);
    if (!ask(u"deleteButton"_s) || !shot(u"confirm-delete.png"_s)) {
        return false;
    }
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(300);

    // The only entry is approved, so nothing is left to review and the panel shows its text for an
    // empty list.
    script.reply("entries", 200,
        R"([{"id":1,"version":1,"day":"2024-03-05","kind":"income","title":"চাঁদা","amount":150000,"status":"approved"}])");
    QCoro::waitFor(home->navTask(CashHomeState::View::Review));
    return shot(u"review-empty.png"_s);
}

} // namespace

// The heads of account: the ledger's head-wise section for the period and for
// the fiscal year against its budgets, wide and at 800 × 600, the entry
// dialog's head, and the administration with its dialogs.
bool headShots(QQuickView &view, CashHomeState *home, ServiceScript &script, const QDir &out)
{
    const auto shot = [&](const QString &name) { return save(view, out.filePath(name)); };
    const auto scrollTo = [&](const QString &name) { scrollToItem(view, name); };
    const QDate today = Protocol::bangladeshToday();
    // The fiscal year is named by the calendar year in which its July falls: a date in March 2026
    // gives 2025, one in July 2026 gives 2026.
    const int fiscalYear = today.month() >= 7 ? today.year() : today.year() - 1;

    // The demo book, each entry under a head of its kind (the rejected repair under none).
    Json book = Json::parse(demoBook(today).toStdString());
    // Runs parallel to the rows of demoBook(), with 0 for no head. The second row, the office
    // rent, gets head 5, which is switched off in the list below.
    const int heads[] = { 2, 5, 2, 0, 1, 4, 3, 3, 1 };
    // Bounded by the shorter of the two, so a book and a list of different lengths cannot read
    // past the end.
    for (std::size_t i = 0; i < book.size() && i < std::size(heads); ++i) {
        book[i]["head"] = heads[i] != 0 ? Json(heads[i]) : Json();
    }
    script.reply("logout", 200, "{}");
    QCoro::waitFor(home->session()->signOutTask());
    script.reply("heads", 200,
        R"({"items":[{"id":1,"name":"কর্মীদের বেতন ও স্বাস্থ্য বীমা","kind":"expense","order":1,"active":1},)"
        R"({"id":2,"name":"বিক্রয় ও প্রারম্ভিক নগদ","kind":"income","order":2,"active":1},)"
        R"({"id":3,"name":"আপ্যায়ন ও ডাক খরচ","kind":"expense","order":3,"active":1},)"
        R"({"id":4,"name":"সেবা চার্জ","kind":"both","order":4,"active":1},)"
        R"({"id":5,"name":"অফিস ভাড়া","kind":"expense","order":5,"active":0}]})");
    const QByteArray year = QByteArray::number(fiscalYear);
    // The year is part of the name the reply is scripted under, so it has to agree with the fiscal
    // year the client asks for. Head 1 has entries of 450000 and 975000 against a budget of
    // 400000, head 3 has 85000 and 45000 against 500000; heads 4 and 5 have no budget.
    script.reply("budgets?fiscal_year=" + year, 200,
        R"({"items":[{"head":1,"fiscal_year":)" + year + R"(,"amount":400000},)"
        R"({"head":3,"fiscal_year":)" + year + R"(,"amount":500000},)"
        R"({"head":2,"fiscal_year":)" + year + R"(,"amount":10000000}]})");
    script.reply("login", 200, ServiceScript::user("admin"));
    script.reply("entries", 200, QByteArray::fromStdString(book.dump()));
    home->session()->setPasswordInput(u"secret"_s);
    QCoro::waitFor(home->session()->loginTask());
    if (!home->session()->signedIn()) {
        return false;
    }
    QCoro::waitFor(home->ledger()->choosePeriodTask(Ledger::Period::Month));
    view.resize(1280, 800);
    home->headWise()->toggle();
    QTest::qWait(300);
    scrollTo(u"headWiseSection"_s);
    if (!shot(u"heads-ledger-month.png"_s)) {
        return false;
    }
    // Leaves the chosen period for the whole fiscal year, the view in which the budgets scripted
    // above are compared.
    QCoro::waitFor(home->headWise()->showFiscalYearTask(true));
    scrollTo(u"headWiseSection"_s);
    if (!shot(u"heads-ledger-fiscal-year.png"_s)) {
        return false;
    }
    view.resize(800, 600);
    QTest::qWait(300);
    // The small window scrolls to the first line and not to the section's heading, which leaves
    // more room for the lines themselves.
    scrollTo(u"headWiseLine_0"_s);
    if (!shot(u"heads-ledger-fiscal-year-800x600.png"_s)) {
        return false;
    }

    // The entry dialog with its head, and an edit under a switched-off head.
    // The form scrolled to its end, where the head stands.
    home->entryActions()->editEntry(QVariant::fromValue(EntryRecord { book[1] }));
    QTest::qWait(600);
    if (QQuickItem *form = visibleItem(view.contentItem(), u"entryDialog"_s)) {
        // Set to the furthest scroll position, or 0 when the whole form fits.
        form->setProperty("contentY", std::max(0.0, form->property("contentHeight").toReal() - form->height()));
    }
    if (!shot(u"heads-entry-dialog-800x600.png"_s)) {
        return false;
    }
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(300);
    view.resize(1280, 800);
    // Called without a record, the same method opens the dialog for a new entry.
    home->entryActions()->editEntry();
    QTest::qWait(600);
    if (!shot(u"heads-entry-dialog-new.png"_s)) {
        return false;
    }
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(300);

    // The accounts view is opened next, and its accounts and activity are given short replies, as
    // the pictures are about the heads.
    script.reply("users", 200, ServiceScript::oneAccount);
    script.reply("activity?limit=50", 200, R"({"items":[],"next":null})");
    QCoro::waitFor(home->navTask(CashHomeState::View::Accounts));
    QCoro::waitFor(home->headPanel()->toggleTask());
    scrollTo(u"headSection"_s);
    if (!shot(u"heads-admin-800x600.png"_s)) {
        return false;
    }
    view.resize(1280, 800);
    QTest::qWait(300);
    scrollTo(u"headSection"_s);
    if (!shot(u"heads-admin.png"_s)) {
        return false;
    }
    // Index 0 is the first head in the list, the expense head with the order 1.
    home->headPanel()->editHead(0);
    QTest::qWait(600);
    if (!shot(u"heads-head-dialog.png"_s)) {
        return false;
    }
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(300);
    view.resize(800, 600);
    home->headPanel()->setBudget(0);
    QTest::qWait(600);
    return shot(u"heads-budget-dialog-800x600.png"_s);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Exit code 2 stands for a wrong call, 1 for a failure on the way and 0 for a complete set of
    // pictures.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent directories too; an existing directory is no error.
    QDir().mkpath(out.path());
    AppSetup::apply();

    HttpsTestServer::trustTestCa();
    HttpsTestServer server;
    ServiceScript script(server);
    // Set before the QML is loaded, because the scene creates the session that will sign in
    // against this origin.
    SessionState::setDefaultOrigin(server.origin());

    QQuickView view;
    view.engine()->addImportPath(u"qrc:/qt/qml"_s);
    // The root item follows the window, which is what lets view.resize() change the layout for the
    // small and narrow pictures.
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(u"qrc:/qt/qml/Velmora/CashApp.qml"_s));
    if (view.status() != QQuickView::Ready) {
        for (const auto &error : view.errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        }
        return 1;
    }
    view.resize(1280, 720);
    view.show();
    // A window that is not exposed renders nothing, so neither grabbing it nor clicking in it
    // would work before this.
    if (!QTest::qWaitForWindowExposed(&view)) {
        return 1;
    }
    if (!save(view, out.filePath(u"sign-in.png"_s))) {
        return 1;
    }

    // The state object of the whole UI, which the series drive directly for whatever needs no
    // click. It belongs to the scene and must not be deleted here.
    auto *home = view.rootObject()->findChild<CashHomeState *>(u"homeState"_s);
    if (!home) {
        return 1;
    }
    home->session()->setUsernameInput(u"rahim"_s);
    home->session()->setPasswordInput(u"wrong password"_s);
    script.reply("login", 401, R"({"error":"ইউজারনেম বা পাসওয়ার্ড ভুল।"})");
    QCoro::waitFor(home->session()->loginTask());
    if (!save(view, out.filePath(u"sign-in-refused.png"_s))) {
        return 1;
    }

    script.reply("login", 200, ServiceScript::user("admin"));
    script.reply("entries", 200, ServiceScript::twoEntries);
    home->session()->setPasswordInput(u"secret"_s);
    QCoro::waitFor(home->session()->loginTask());
    QTest::qWait(4500); // the snack bar of the refused sign-in closes
    if (!home->session()->signedIn() || !save(view, out.filePath(u"signed-in.png"_s))) {
        return 1;
    }

    // The narrow window: the view row and the panel area keep their insets.
    view.resize(700, 520);
    if (!save(view, out.filePath(u"signed-in-narrow.png"_s))) {
        return 1;
    }
    view.resize(1280, 720);

    // Signing in again, slowly, with a temporary password: the busy form, then
    // the forced change.
    script.reply("logout", 200, "{}");
    QCoro::waitFor(home->session()->signOutTask());
    TestReply slow = TestReply::json(200, ServiceScript::user("accountant", "true"));
    // save() waits 600 ms before it grabs the window, so a reply after 3000 ms is still
    // outstanding when the busy form is photographed.
    slow.delay = std::chrono::milliseconds(3000);
    script.reply("login", slow);
    home->session()->setPasswordInput(u"temporary-pass"_s);
    auto signingIn = home->session()->loginTask();
    if (!save(view, out.filePath(u"sign-in-busy.png"_s))) {
        return 1;
    }
    // The task started above is finished before going on, so the forced change is in place when it
    // is checked and photographed.
    QCoro::waitFor(std::move(signingIn));
    if (!home->session()->forcedChange() || !save(view, out.filePath(u"forced-change.png"_s))) {
        return 1;
    }

    // A short window: the sign-in card scrolls; the password shown in clear,
    // with the show/hide button's tooltip under the pointer.
    QCoro::waitFor(home->session()->signOutTask());
    view.resize(480, 420);
    QTest::qWait(300);
    QQuickItem *toggle = visibleItem(view.contentItem(), u"passwordFieldToggle"_s);
    if (!toggle) {
        return 1;
    }
    // Worked out after the resize and the pause, since the button's place depends on the new
    // layout.
    const QPoint centre = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
    // The pointer is moved onto the button as well, because the tooltip comes from hovering and
    // needs the wait below to appear.
    QTest::mouseMove(&view, centre);
    QTest::qWait(900);
    if (!save(view, out.filePath(u"sign-in-short-password-shown.png"_s))) {
        return 1;
    }
    // Each series stops at its first shot that cannot be taken; say which.
    const bool panels = panelShots(view, home, script, out);
    if (!panels) {
        qWarning("screenshots: the panels' series stopped early");
    }
    // Runs even if the series before stopped early: each one scripts its own replies and signs in
    // itself, so one gap does not cost the remaining pictures.
    const bool ledger = ledgerShots(view, home, script, out);
    if (!ledger) {
        qWarning("screenshots: the ledger's series stopped early");
    }
    const bool closing = closingShots(view, home, script, out);
    if (!closing) {
        qWarning("screenshots: the closing series stopped early");
    }
    const bool heads = headShots(view, home, script, out);
    if (!heads) {
        qWarning("screenshots: the heads' series stopped early");
    }
    // Success needs all four series; one that stopped makes the exit code 1, although the pictures
    // taken until then stay on disk.
    return panels && ledger && closing && heads ? 0 : 1;
}
