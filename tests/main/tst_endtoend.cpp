// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The client against the real velmora-server on loopback: an administrator
// records an expense through the entry dialog and sees it listed as pending,
// with the balances that follow from it; a new accountant's temporary password
// forces a change; the administrator approves and rejects the accountant's
// expenses from the review view; an accountant switched off cannot sign in.
// The cases build on each other, in order, on one book.

#include "trail/ActivityState.h"
#include "entry/EntryListModel.h"
#include "entry/EntryDialogState.h"
#include "entry/EntryTile.h"
#include "ledger/CashTotals.h"
#include "ScreenFixture.h"
#include "cash_api/CashApi.h"
#include "cash_api/RequestId.h"
#include "protocol/DayText.h"
#include "protocol/Today.h"
#include "format/Format.h"
#include "sheet/SheetText.h"
#include "sheet/SheetWriter.h"

#include "cash_api/HttpClient.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "AwaitTask.h"
#include "RealService.h"

using namespace Qt::StringLiterals;

namespace {

// Handed to the server at its start and good for one sign-in by boss: initTestCase replaces it
// with `password`, which the cases use from then on.
const QString temporaryPassword = u"temporary-password-1"_s;
const QString password = u"a long enough password"_s;
// Bengali text, so karim's passwords pass through the form fields and the service as non-ASCII
// input, unlike those of boss and mitu.
const QString karimTemporary = u"করিমের অস্থায়ী পাসওয়ার্ড"_s;
const QString karimPassword = u"করিমের নতুন পাসওয়ার্ড ২০২৬"_s;

} // namespace

// Qt Test runs the private slots in the order they are declared, and the cases lean on that: the
// server process, its book and its accounts live on from one case to the next, while the window is
// started anew at each sign-in. Moving, removing or renaming an entry in one case can therefore
// break a later one. Some steps go through the window in m_screen, others through separate CashApi
// clients with sessions of their own, so the window has to fetch again before it shows what such a
// client did.
class EndToEndTest : public QObject
{
    Q_OBJECT

private:
    // Declared before m_server so that it is destroyed after it: members go in reverse order, and
    // the directory must outlast the process that was started with its path.
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_origin;
    ScreenFixture m_screen;

    /// A fresh window, signed in through the form; false when the form does not
    /// go away (a refusal leaves its text in the snack bar).
    bool signIn(const QString &name, const QString &secret)
    {
        // The earlier window, with whoever was signed in to it, goes first. This is how a case
        // changes from one user to another without signing out.
        m_screen.stop();
        // start() returns a failure text, empty on success. The chain stops at the first step that
        // fails, so nothing is typed into a window that did not come up.
        if (!m_screen.start(m_origin).isEmpty() || !m_screen.type(u"usernameField"_s, name)
            || !m_screen.type(u"passwordField"_s, secret) || !m_screen.click(u"signInButton"_s)) {
            return false;
        }
        // A refusal ends the busy state just as a success does, so appBody decides which it was.
        // False can also mean a failed start or a timeout; cases that expect a refusal therefore
        // check afterwards that signInScreen is shown.
        return QTest::qWaitFor([this] { return !m_screen.home()->busy(); }, 20000) && m_screen.shown(u"appBody"_s);
    }
    // Returns at once when nothing is running, so it cannot see a fetch that has yet to begin.
    // Where one is expected later, wait for its visible result first, as recordExpense does.
    bool idle() const
    {
        return QTest::qWaitFor([this] { return !m_screen.home()->busy(); }, 20000);
    }
    // One name serves both the button and the panel: open("review") clicks nav_review and then
    // expects panel_review. The user must have that button, so an accountant cannot be taken to
    // the review this way.
    bool open(const QString &view)
    {
        return m_screen.click(u"nav_"_s + view) && idle() && m_screen.shown(u"panel_"_s + view);
    }
    /// The card titled `title` under `under`, or null.
    QQuickItem *card(const QString &under, const QString &title) const
    {
        // The cards are collected anew on each call, after the window has settled. Callers look a
        // card up again after a reload instead of keeping the old pointer, which may belong to a
        // card that is gone.
        m_screen.settle();
        for (QQuickItem *item : m_screen.entryCards(under)) {
            // Titles are compared whole and the first match wins, so the cases give their entries
            // different titles.
            if (ScreenFixture::cardText(item, u"entryTitle"_s) == title) {
                return item;
            }
        }
        return nullptr;
    }
    /// Records a new expense for today through the entry dialog.
    void recordExpense(const QString &title, const QString &amount)
    {
        // A failing QVERIFY returns from this helper alone, not from the case that called it.
        // Callers have to look at QTest::currentTestFailed() before they go on.
        QVERIFY(m_screen.click(u"newEntryButton"_s));
        QTRY_VERIFY(m_screen.shown(u"saveButton"_s));
        // Typed only once the dialog has opened and put the focus in its first field.
        QTRY_COMPARE(m_screen.focused(), u"titleField"_s);
        QVERIFY(m_screen.type(u"titleField"_s, title));
        QVERIFY(m_screen.type(u"amountField"_s, amount));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.shown(u"entryDialog"_s), 20000);
        // The list is fetched again on a later turn of the event loop than the
        // dialog's closing: wait for the new card, not only for "not busy".
        QTRY_VERIFY_WITH_TIMEOUT(card(u"panel_ledger"_s, title), 20000);
        QVERIFY(idle());
    }
    /// The index of the accounts view's card for `name`, or -1.
    int accountIndex(const QString &name) const
    {
        // The cards are numbered from 0 without gaps, and the first number not shown ends the
        // search. With boss at 0 and karim at 1, karim gives 1. The index is a position, not an
        // identity, so each case asks for it again.
        for (int i = 0; m_screen.shown(u"accountName_%1"_s.arg(i)); ++i) {
            if (m_screen.text(u"accountName_%1"_s.arg(i)) == name) {
                return i;
            }
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppSetup::apply();
        QVERIFY(m_dir.isValid());
        // Both macros come from the build and must expand to string literals, since QStringLiteral
        // puts a prefix on them. An empty origin means the server did not start, and the check
        // below then ends the run before any case.
        m_origin = startRealService(m_server, QStringLiteral(VELMORA_SERVER), QStringLiteral(VELMORA_MAKE_CERTS),
            m_dir.path(), temporaryPassword);
        QVERIFY(!m_origin.isEmpty());

        // The first administrator must change the temporary password first.
        CashApi api(m_origin, new HttpClient);
        // The login comes first because the change is requested in that client's session.
        // awaitTask throws ApiFailure when the service refuses, so the results need no check here.
        awaitTask(api.login(u"boss"_s, temporaryPassword));
        Json change = Json::object();
        change["currentPassword"] = temporaryPassword.toStdString();
        change["newPassword"] = password.toStdString();
        awaitTask(api.request(u"change-password"_s, change));
    }
    // The window is stopped before the server so that it does not lose its service while still
    // running. terminate() only asks the process to end; the wait gives it up to ten seconds,
    // after which the destructor of m_server would kill it.
    void cleanupTestCase()
    {
        m_screen.stop();
        m_server.terminate();
        m_server.waitForFinished(10000);
    }

    // Has to be the first case: one row in the expense group, an opening balance of zero and a
    // single waiting expense hold only for a book with nothing else in it.
    void newExpenseIsListedAsPendingWithItsTotals()
    {
        // Signs in step by step instead of through signIn(), so that a window that cannot start
        // reports its own failure text in place of a bare false.
        const QString failure = m_screen.start(m_origin);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(m_screen.type(u"usernameField"_s, u"boss"_s));
        QVERIFY(m_screen.type(u"passwordField"_s, password));
        QVERIFY(m_screen.click(u"signInButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown(u"appBody"_s) && !m_screen.home()->busy(), 20000);
        QVERIFY(m_screen.shown(u"panel_ledger"_s));

        QVERIFY(m_screen.click(u"newEntryButton"_s));
        QTRY_VERIFY(m_screen.shown(u"saveButton"_s));
        QTRY_COMPARE(m_screen.focused(), u"titleField"_s);
        QVERIFY(m_screen.type(u"titleField"_s, u"ক্যাশবাক্স মেরামত"_s));
        // Typed in Bengali digits; later cases type ASCII ones, such as 9750.50. The entry form
        // has to take both.
        QVERIFY(m_screen.type(u"amountField"_s, u"২৫০.৭৫"_s));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.shown(u"entryDialog"_s), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(card(u"panel_ledger"_s, u"ক্যাশবাক্স মেরামত"_s), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.home()->busy(), 20000);

        // Read from the model behind the group, so the count covers every row and not just the
        // cards that happen to be drawn.
        auto *expenses = m_screen.find(u"expenseGroup"_s)->property("entries").value<EntryListModel *>();
        QCOMPARE(expenses->rowCount(), 1);
        const EntryTile tile = EntryTile::fromRecord(expenses->at(0));
        QCOMPARE(tile.title, u"ক্যাশবাক্স মেরামত"_s);
        QCOMPARE(tile.chipText, u"অনুমোদন বাকি"_s);
        QCOMPARE(tile.amountText, u"২৫০.৭৫৳"_s);
        QVERIFY(tile.detail.endsWith(u" · boss"_s));

        // From here on this lambda hides the member function of the same name: card(name, part)
        // now reads the text of a visible part inside a named item.
        const auto card = [this](const QString &name, const QString &part) {
            return visibleItem(m_screen.find(name), part)->property("text").toString();
        };
        // A pending expense already counts in full: opening 0.00 less 250.75 gives a closing
        // balance of -250.75, while the caption tells how much of the total still waits for
        // approval.
        QCOMPARE(card(u"expenseCard"_s, u"metricValue"_s), u"২৫০.৭৫৳"_s);
        QCOMPARE(card(u"expenseCard"_s, u"metricCaption"_s), u"২৫০.৭৫৳ · ১টি অনুমোদন বাকি"_s);
        QCOMPARE(card(u"closingCard"_s, u"metricValue"_s), u"-২৫০.৭৫৳"_s);
        QCOMPARE(card(u"openingCard"_s, u"metricValue"_s), u"০.০০৳"_s);
        QCOMPARE(
            visibleItem(m_screen.find(u"expenseGroup"_s), u"groupTotal"_s)->property("text").toString(), u"২৫০.৭৫৳"_s);
    }

    void temporaryPasswordForcesTheChange()
    {
        // The administrator makes the accountant with a temporary password.
        QVERIFY(signIn(u"boss"_s, password));
        QVERIFY(open(u"accounts"_s));
        QVERIFY(m_screen.click(u"createAccountButton"_s));
        QTRY_VERIFY(m_screen.shown(u"accountDialogCreate"_s));
        QVERIFY(m_screen.type(u"newUsernameField"_s, u"karim"_s));
        QVERIFY(m_screen.type(u"temporaryPasswordField"_s, karimTemporary));
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.shown(u"accountDialogCreate"_s), 20000);
        QVERIFY(idle());
        // Looked up only after idle(), because the new card appears with the list fetched after
        // the dialog has closed.
        const int karim = accountIndex(u"karim"_s);
        QVERIFY(karim >= 0);
        QCOMPARE(m_screen.text(u"accountDetails_%1"_s.arg(karim)), u"হিসাবরক্ষক · চালু আছে"_s);

        // Signed in with it, the accountant sees only the forced change.
        QVERIFY(signIn(u"karim"_s, karimTemporary));
        QVERIFY(m_screen.shown(u"panel_security"_s));
        QCOMPARE(m_screen.text(u"passwordPanelTitle"_s), u"অস্থায়ী পাসওয়ার্ড পরিবর্তন করুন"_s);
        // Both forms of navigation must be gone, or the accountant could walk around the forced
        // change. Signing out stays possible.
        QVERIFY(!m_screen.shown(u"viewRow"_s));
        QVERIFY(!m_screen.shown(u"bottomBar"_s));
        QVERIFY(m_screen.shown(u"signOutButton"_s));

        QVERIFY(m_screen.type(u"currentPasswordField"_s, karimTemporary));
        QVERIFY(m_screen.type(u"newPasswordField"_s, karimPassword));
        QVERIFY(m_screen.type(u"repeatPasswordField"_s, karimPassword));
        QVERIFY(m_screen.click(u"changePasswordButton"_s));
        // The change ends the session: the window goes back to the sign-in form, and the
        // accountant has to come in with the new password.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown(u"signInScreen"_s), 20000);
        QCOMPARE(m_screen.text(u"snackBarText"_s), u"পাসওয়ার্ড পরিবর্তন হয়েছে। আবার সাইন ইন করুন।"_s);

        // The temporary password is spent; the new one opens the ledger.
        QVERIFY(!signIn(u"karim"_s, karimTemporary));
        QVERIFY(m_screen.shown(u"signInScreen"_s));
        QTRY_VERIFY(m_screen.shown(u"snackBarText"_s));
        QVERIFY(signIn(u"karim"_s, karimPassword));
        QVERIFY(m_screen.shown(u"panel_ledger"_s));
        QVERIFY(m_screen.shown(u"viewRow"_s));
        QVERIFY(!m_screen.shown(u"nav_review"_s));
    }

    void accountantsExpenseIsApprovedByTheAdministrator()
    {
        QVERIFY(signIn(u"karim"_s, karimPassword));
        recordExpense(u"কুরিয়ার খরচ"_s, u"৪৫০"_s);
        recordExpense(u"ক্যাটারিং বিল"_s, u"9750.50"_s);
        // The checks inside recordExpense cannot end this case by themselves. Without this return
        // it would go on with cards that may not exist.
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(ScreenFixture::cardText(card(u"expenseGroup"_s, u"কুরিয়ার খরচ"_s), u"entryChip"_s), u"অনুমোদন বাকি"_s);

        QVERIFY(signIn(u"boss"_s, password));
        QVERIFY(open(u"review"_s));
        QQuickItem *courier = card(u"panel_review"_s, u"কুরিয়ার খরচ"_s);
        QVERIFY(courier);
        // Every waiting card has a button of this name, so the click is confined to the courier's
        // card.
        QVERIFY(m_screen.clickIn(courier, u"approveButton"_s));
        QTRY_VERIFY(m_screen.shown(u"confirmDialogConfirm"_s));
        QCOMPARE(m_screen.text(u"confirmDialogTitle"_s), u"খরচ অনুমোদন করবেন?"_s);
        QVERIFY(m_screen.click(u"confirmDialogConfirm"_s));
        QTRY_VERIFY(!m_screen.shown(u"confirmDialogConfirm"_s));
        QVERIFY(idle());
        // It has left the review; the other one waits still.
        QVERIFY(!card(u"panel_review"_s, u"কুরিয়ার খরচ"_s));
        QVERIFY(card(u"panel_review"_s, u"ক্যাটারিং বিল"_s));

        QVERIFY(open(u"ledger"_s));
        QQuickItem *approved = card(u"expenseGroup"_s, u"কুরিয়ার খরচ"_s);
        QVERIFY(approved);
        QCOMPARE(ScreenFixture::cardText(approved, u"entryChip"_s), u"অনুমোদিত"_s);
        // The detail names the author first and the approver after. Its beginning is left
        // unchecked.
        QVERIFY(ScreenFixture::cardText(approved, u"entryDetail"_s).endsWith(u" · karim · অনুমোদন করেছেন boss"_s));
    }

    // Needs the catering bill that the case before left pending in the review.
    void rejectedExpenseShowsItsReason()
    {
        QVERIFY(signIn(u"boss"_s, password));
        QVERIFY(open(u"review"_s));
        QVERIFY(m_screen.clickIn(card(u"panel_review"_s, u"ক্যাটারিং বিল"_s), u"rejectButton"_s));
        QTRY_VERIFY(m_screen.shown(u"reasonField"_s));
        QVERIFY(m_screen.type(u"reasonField"_s, u"বাজেটের বেশি"_s));
        // The same confirm button as for an approval; here the dialog also holds the reason, which
        // has to be typed before it is clicked.
        QVERIFY(m_screen.click(u"confirmDialogConfirm"_s));
        QTRY_VERIFY(!m_screen.shown(u"confirmDialogConfirm"_s));
        QVERIFY(idle());

        // Still under review, now rejected, with its reason and without buttons.
        QQuickItem *rejected = card(u"panel_review"_s, u"ক্যাটারিং বিল"_s);
        QVERIFY(rejected);
        QCOMPARE(ScreenFixture::cardText(rejected, u"entryChip"_s), u"বাতিল হয়েছে"_s);
        QVERIFY(ScreenFixture::cardText(rejected, u"entryDetail"_s)
                    .endsWith(u" · karim · বাতিল করেছেন boss · কারণ: বাজেটের বেশি"_s));
        // visibleItem gives null when the card has no visible part of that name, which is what is
        // wanted here.
        QVERIFY(!visibleItem(rejected, u"approveButton"_s));

        // The accountant sees the same in the ledger.
        QVERIFY(signIn(u"karim"_s, karimPassword));
        QVERIFY(ScreenFixture::cardText(card(u"expenseGroup"_s, u"ক্যাটারিং বিল"_s), u"entryDetail"_s)
                    .endsWith(u" · কারণ: বাজেটের বেশি"_s));
    }

    // karim stays switched off after this case. The cases further down make and use another
    // accountant, mitu.
    void switchedOffAccountantCannotSignIn()
    {
        QVERIFY(signIn(u"boss"_s, password));
        QVERIFY(open(u"accounts"_s));
        const int karim = accountIndex(u"karim"_s);
        QVERIFY(karim >= 0);
        // The label names what a click will do, not the present state: it offers to switch off
        // because the account is on. The click takes effect without a confirming dialog.
        QCOMPARE(m_screen.text(u"accountSwitch_%1"_s.arg(karim)), u"বন্ধ করুন"_s);
        QVERIFY(m_screen.click(u"accountSwitch_%1"_s.arg(karim)));
        QVERIFY(idle());
        QCOMPARE(m_screen.text(u"accountDetails_%1"_s.arg(karim)), u"হিসাবরক্ষক · বন্ধ আছে"_s);

        // The password is the right one, so the refusal can come only from the account's state,
        // and the message has to say so instead of blaming the credentials.
        QVERIFY(!signIn(u"karim"_s, karimPassword));
        QVERIFY(m_screen.shown(u"signInScreen"_s));
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), u"এই অ্যাকাউন্টটি বন্ধ করা আছে। অ্যাডমিনের সঙ্গে যোগাযোগ করুন।"_s);
    }

    // Notes of 500 code points with emoji (750 UTF-16 units) are the service's
    // limit exactly: editing only the amount saves them byte for byte.
    void notesAtTheLimitSurviveAnEdit()
    {
        QString notes;
        // Each turn adds two code points: the emoji, with two UTF-16 units and four UTF-8 bytes,
        // and a letter with one unit and three bytes. After 250 turns that is 500 code points, 750
        // units and 1750 bytes, so a limit of 500 counted in units or bytes anywhere on the way
        // would reject or cut the text.
        for (int i = 0; i < 250; ++i) {
            notes += u"🧾খ"_s;
        }
        const QString title = u"রসিদের নোট"_s;
        CashApi api(m_origin, new HttpClient);
        awaitTask(api.login(u"boss"_s, password));
        Json body = Json::object();
        body["day"] = Protocol::dayString(Protocol::bangladeshToday()).toStdString();
        body["kind"] = "income";
        body["title"] = title.toStdString();
        body["notes"] = notes.toStdString();
        body["amount"] = "10.00";
        body["request_id"] = RequestId::generate().toStdString();
        // Created through the API so that the notes are in the book before the window opens; the
        // form then has to load them and send them back untouched.
        awaitTask(api.request(u"entries"_s, body));

        QVERIFY(signIn(u"boss"_s, password));
        QTRY_VERIFY(card(u"incomeGroup"_s, title));
        QVERIFY(m_screen.clickIn(card(u"incomeGroup"_s, title), u"editButton"_s));
        QTRY_VERIFY(m_screen.shown(u"saveButton"_s));
        QCOMPARE(m_screen.text(u"notesField"_s), notes);
        QQuickItem *amount = m_screen.find(u"amountField"_s);
        // The field already holds the old amount. Selecting it all makes the typed text replace
        // it; otherwise 12.50 would be added to what is there.
        amount->forceActiveFocus();
        QMetaObject::invokeMethod(amount, "selectAll");
        QVERIFY(m_screen.type(u"amountField"_s, u"12.50"_s));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.shown(u"entryDialog"_s), 20000);
        // A refusal would leave its text in the snack bar, so none may be there once the dialog
        // has closed.
        QVERIFY(m_screen.text(u"snackBarText"_s) == u"<missing>"_s);
        QVERIFY(idle());

        const RecordList entries = awaitTask(api.entries());
        const auto saved = std::find_if(entries.cbegin(), entries.cend(),
            [&](const Record &entry) { return entry.value("title", std::string()) == title.toStdString(); });
        QVERIFY(saved != entries.cend());
        // Amounts are sent as decimal text and come back as whole hundredths: 12.50 is read as
        // 1250.
        QCOMPARE(saved->value("amount", 0), 1250);
        QCOMPARE(QByteArray::fromStdString(saved->value("notes", std::string())), notes.toUtf8());
    }

    // The demo's audit: the administrator approves, the accountant edits, and
    // the administrator finds both steps, with who and when, in the entry's
    // history and in the activity, which filters and pages as it scrolls.
    void approvalAndLaterEditShowInHistoryAndActivity()
    {
        CashApi boss(m_origin, new HttpClient);
        awaitTask(boss.login(u"boss"_s, password));
        Json account { { "username", "mitu" }, { "password", "mitu-temporary-1" }, { "role", "accountant" } };
        awaitTask(boss.request(u"users"_s, account));
        CashApi mitu(m_origin, new HttpClient);
        awaitTask(mitu.login(u"mitu"_s, u"mitu-temporary-1"_s));
        awaitTask(mitu.request(u"change-password"_s,
            Json { { "currentPassword", "mitu-temporary-1" }, { "newPassword", "mitu's own password" } }));
        // The password change ended the session, so mitu signs in again. This makes a second
        // sign-in event, which the list of mitu's activity below expects.
        awaitTask(mitu.login(u"mitu"_s, u"mitu's own password"_s));
        const QString today = Protocol::dayString(Protocol::bangladeshToday());
        // Each reply replaces `entry`, because the next call must send the version the service
        // holds now: the approval uses the version from the creation, the edit the one from the
        // approval. The tags in the title are there to show that texts are displayed as typed.
        Json entry = awaitTask(mitu.request(u"entries"_s,
            Json { { "day", today.toStdString() }, { "kind", "expense" }, { "title", "খাতা <b>কেনা</b>" },
                { "notes", "" }, { "amount", "100" }, { "request_id", RequestId::generate().toStdString() } }));
        entry = awaitTask(boss.request(u"approve"_s, Json { { "id", entry["id"] }, { "version", entry["version"] } }));
        awaitTask(mitu.request(u"edit"_s,
            Json { { "id", entry["id"] }, { "version", entry["version"] }, { "day", today.toStdString() },
                { "kind", "expense" }, { "title", "খাতা <b>কেনা</b>" }, { "notes", "" }, { "amount", "150" } }));

        QVERIFY(signIn(u"boss"_s, password));
        QQuickItem *edited = card(u"expenseGroup"_s, u"খাতা <b>কেনা</b>"_s);
        QVERIFY(edited);
        QVERIFY(m_screen.clickIn(edited, u"historyButton"_s));
        // Waiting for the third step, index 2, means the whole history has arrived. It is listed
        // newest first: edit, approval, creation.
        QTRY_VERIFY(m_screen.shown(u"historyWhat_2"_s));
        QCOMPARE(m_screen.text(u"historyEntryTitle"_s), u"খাতা <b>কেনা</b>"_s);
        QCOMPARE(m_screen.text(u"historyWhat_0"_s), u"mitu সম্পাদনা করেছেন"_s);
        // The first number is the step, the second the change within it.
        QCOMPARE(m_screen.text(u"historyChange_0_0"_s), u"পরিমাণ: ১০০.০০৳ → ১৫০.০০৳"_s);
        QCOMPARE(m_screen.text(u"historyWhat_1"_s), u"boss অনুমোদন করেছেন"_s);
        QCOMPARE(m_screen.text(u"historyWhat_2"_s), u"mitu তৈরি করেছেন"_s);
        // The time differs on each run, so only the first two digits of the year, in Bengali, are
        // looked for.
        QVERIFY(m_screen.text(u"historyWhen_0"_s).contains(u"২০"_s));
        QCOMPARE(m_screen.find(u"historyWhat_0"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(m_screen.click(u"historyDialogClose"_s));
        QTRY_VERIFY(!m_screen.shown(u"historyDialog"_s));

        QVERIFY(open(u"accounts"_s));
        QVERIFY(!m_screen.shown(u"activityList"_s)); // nothing is fetched until asked for
        QVERIFY(m_screen.clickIn(m_screen.find(u"activitySection"_s), u"activityOpenButton"_s));
        // Newest first: the administrator's own sign-in, then the edit and the approval.
        QTRY_COMPARE(m_screen.text(u"activityWhat_0"_s), u"boss সাইন ইন করেছেন"_s);
        QCOMPARE(m_screen.text(u"activityWhat_1"_s), u"mitu সম্পাদনা করেছেন"_s);
        QCOMPARE(m_screen.text(u"activityWhat_2"_s), u"boss অনুমোদন করেছেন"_s);
        QVERIFY(m_screen.text(u"activitySubject_2"_s).startsWith(u"খাতা <b>কেনা</b> · "_s));
        QVERIFY(!m_screen.text(u"activityWhen_2"_s).isEmpty());

        // mitu's events only, two at a time: more come as the list scrolls to its end.
        auto *activity = m_screen.find(u"activitySection"_s)->findChild<ActivityState *>();
        QVERIFY(activity);
        // Set before the user filter, so that the list fetched for mitu is already read two at a
        // time.
        activity->setPageSize(2);
        activity->setUser(u"mitu"_s);
        QTRY_VERIFY(!activity->loading() && activity->items().size() >= 2);
        QQuickItem *area = m_screen.find(u"panelArea"_s);
        // The macro evaluates the lambda again on each poll, and each time it scrolls to the end
        // as it then is, because every page that arrives makes the content longer. With a content
        // height of 900 and a visible height of 600 it goes to 300; the max keeps short content at
        // 0. Five events at two a page need three pages: 2, 2 and 1.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                area->setProperty("contentY", std::max(0.0, area->property("contentHeight").toReal() - area->height()));
                return !activity->hasMore() && !activity->loading();
            }(),
            20000);
        QStringList whats;
        for (const QVariant &item : activity->items()) {
            whats << item.toMap().value(u"what"_s).toString();
        }
        // Newest first: the edit, the creation, the sign-in with the new password, the password
        // change and the sign-in with the temporary one. A lost or repeated event at a page border
        // would show here.
        QCOMPARE(whats,
            (QStringList { u"সম্পাদনা করেছেন"_s, u"তৈরি করেছেন"_s, u"সাইন ইন করেছেন"_s, u"পাসওয়ার্ড পরিবর্তন করেছেন"_s,
                u"সাইন ইন করেছেন"_s }));
        activity->setAction(u"approve"_s);
        // Lifts the user filter. mitu approved nothing, so with that filter still on the list
        // would stay empty and the wait below would fail.
        activity->setUser(QString());
        QTRY_VERIFY(!activity->loading() && !activity->items().isEmpty());
        for (const QVariant &item : activity->items()) {
            QCOMPARE(item.toMap().value(u"what"_s).toString(), u"অনুমোদন করেছেন"_s);
        }
    }

    // Closing the book through today: refused while an expense waits, with
    // the service's text in the dialog; once the review is done the seal
    // equals the ledger's figures, the ledger marks the day closed and
    // disables its cards, an accountant's edit is refused, and the day's cash
    // sheet names who closed it with that seal; opened again, it says so.
    void closedBookStaysClosed()
    {
        CashApi boss(m_origin, new HttpClient);
        awaitTask(boss.login(u"boss"_s, password));
        // Asks the service on each call, so that the entries carry their current versions for the
        // approvals below.
        const auto pendingNow = [&] {
            RecordList pending;
            for (const Record &entry : awaitTask(boss.entries())) {
                if (entry.value("status", "") == "pending") {
                    pending << entry;
                }
            }
            return pending;
        };
        // Guarantees at least one waiting expense, whatever the earlier cases left, since the
        // first attempt to close has to be refused.
        if (pendingNow().isEmpty()) {
            awaitTask(boss.request(u"entries"_s,
                Json { { "day", Protocol::dayString(Protocol::bangladeshToday()).toStdString() }, { "kind", "expense" },
                    { "title", "অপেক্ষমাণ" }, { "notes", "" }, { "amount", "10" },
                    { "request_id", RequestId::generate().toStdString() } }));
        }
        // Counted through the API, apart from the window, so that the dialog's own count is
        // checked against an independent figure.
        const qsizetype waiting = pendingNow().size();

        QVERIFY(signIn(u"boss"_s, password));
        QVERIFY(open(u"accounts"_s));
        QVERIFY(m_screen.click(u"closeBookButton"_s));
        QTRY_VERIFY(m_screen.shown(u"closeBookConfirm"_s));
        QCOMPARE(m_screen.home()->closing()->closeDialog()->pendingCount(), int(waiting));
        QVERIFY(m_screen.click(u"closeBookConfirm"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown(u"closeBookError"_s), 20000);
        const QString refusal = m_screen.text(u"closeBookError"_s);
        // The number stands in the refusal in Bengali digits: with 2 waiting, the text must
        // contain ২ followed by the rest of the phrase.
        QVERIFY2(refusal.contains(SheetText::digits(QString::number(waiting)) + u"টি খরচের অনুমোদন বাকি"_s),
            qPrintable(refusal));
        m_screen.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_screen.shown(u"closeBookDialog"_s));

        // These approvals go through the API, past the window. Going to the ledger and back to the
        // accounts gives it the occasion to catch up before the dialog has to count 0.
        for (const Record &entry : pendingNow()) {
            awaitTask(boss.request(u"approve"_s, Json { { "id", entry["id"] }, { "version", entry["version"] } }));
        }
        QVERIFY(open(u"ledger"_s));
        QVERIFY(open(u"accounts"_s));
        QVERIFY(m_screen.click(u"closeBookButton"_s));
        QTRY_VERIFY(m_screen.shown(u"closeBookConfirm"_s));
        QCOMPARE(m_screen.home()->closing()->closeDialog()->pendingCount(), 0);
        QVERIFY(m_screen.click(u"closeBookConfirm"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.shown(u"closeBookDone"_s), 20000);
        // Copied while the dialog is still open, as the next click closes it and the seal is
        // compared later.
        const Record seal = *m_screen.home()->closing()->closeDialog()->seal();
        QVERIFY(m_screen.click(u"closeBookDone"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.home()->closedThrough() == Protocol::bangladeshToday() && idle(), 20000);

        // The seal is the ledger's own: every entry so far, and today's closing balance.
        QVERIFY(open(u"ledger"_s));
        QCOMPARE(seal["count"].get<qint64>(), qint64(m_screen.home()->entryCount()));
        QCOMPARE(Format::money(seal["balance"].get<qint64>()), m_screen.home()->ledger()->closingText());
        QVERIFY(m_screen.shown(u"periodClosedMark"_s));
        // value(0) gives null for an empty list instead of failing, and the check below reports
        // it.
        QQuickItem *closedCard = m_screen.entryCards(u"panel_ledger"_s).value(0);
        QVERIFY(closedCard);
        // The button must stay visible and be disabled: visibleItem would not find a hidden one.
        QVERIFY(!visibleItem(closedCard, u"editButton"_s)->isEnabled());

        // mitu, the accountant still switched on.
        CashApi mitu(m_origin, new HttpClient);
        awaitTask(mitu.login(u"mitu"_s, u"mitu's own password"_s));
        // Starts as a null value, so the is_object() check fails if mitu has no entry. Of several,
        // the last one in the list is kept.
        Record entry;
        for (const Record &own : awaitTask(mitu.entries())) {
            if (own.value("author", "") == "mitu") {
                entry = own;
            }
        }
        QVERIFY(entry.is_object());
        Json edit = Json::object();
        // The entry goes back with its own id and current version and with nothing but the amount
        // changed, so the closed day is the reason left for refusing it. The text check below
        // makes sure that it was.
        for (const char *key : { "id", "version", "day", "kind", "title", "notes" }) {
            edit[key] = entry.value(key, Json());
        }
        edit["amount"] = "1";
        // Stays empty if the edit goes through, in which case the check after the catch fails.
        QString refused;
        try {
            awaitTask(mitu.request(u"edit"_s, edit));
        } catch (const ApiFailure &failure) {
            refused = failure.error();
        }
        QVERIFY2(refused.contains(u"পর্যন্ত বন্ধ করা আছে"_s), qPrintable(refused));

        // The day's sheet, from what the client fetched.
        const auto closes = awaitTask(boss.closes());
        QVERIFY(closes);
        SheetOptions options { SheetPeriod::day(Protocol::bangladeshToday()), u"boss"_s,
            QDateTime::currentDateTimeUtc() };
        options.closes = closes->items;
        SheetWriter sheet(m_screen.home()->entryList(), options);
        QVERIFY(sheet.closingLines().value(0).startsWith(u"বন্ধ করেছেন boss, "_s));
        QCOMPARE(sheet.closing()->balance, sheet.totals().closing);
        QCOMPARE(sheet.closingLines().size(), 2); // the seal matches the book

        // Also opens today again for the next case, which records an expense on it.
        awaitTask(boss.reopenBook(std::nullopt, u"ভুল সংশোধন"_s));
        // The options still hold the list of closes from before the reopening, so it is fetched
        // again for the second sheet.
        options.closes = awaitTask(boss.closes())->items;
        SheetWriter reopened(m_screen.home()->entryList(), options);
        QVERIFY(reopened.closingLines().value(0).startsWith(u"হিসাব আবার খুলেছেন boss, "_s));
        QCOMPARE(reopened.closingLines().value(1), u"কারণ: ভুল সংশোধন"_s);
    }

    // The demo of heads: the administrator makes a head (a second of the same
    // name is refused) and its budget, the accountant records an expense under
    // it, and the ledger's head-wise line shows how far it went over the budget.
    void expenseUnderAHeadCountsAgainstItsBudget()
    {
        QVERIFY(signIn(u"boss"_s, password));
        QVERIFY(open(u"accounts"_s));
        QVERIFY(m_screen.click(u"headsToggle"_s));
        QTRY_VERIFY(m_screen.shown(u"createHeadButton"_s) && idle());
        // Does not wait for the dialog to close, because the second call is meant to be refused
        // with the dialog still open. Each caller waits for the outcome it expects.
        const auto createHead = [this](const QString &name) {
            QVERIFY(m_screen.click(u"createHeadButton"_s));
            QTRY_VERIFY(m_screen.shown(u"headDialogSave"_s));
            QTRY_COMPARE(m_screen.focused(), u"headNameField"_s);
            QVERIFY(m_screen.type(u"headNameField"_s, name));
            QVERIFY(m_screen.click(u"headDialogSave"_s));
        };
        createHead(u"বিদ্যুৎ বিল"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.shown(u"headDialogSave"_s), 20000);
        QVERIFY(idle());
        QTRY_COMPARE(m_screen.text(u"headName_0"_s), u"বিদ্যুৎ বিল"_s);
        QCOMPARE(m_screen.text(u"headDetails_0"_s), u"খরচ · ক্রম ১ · চালু আছে"_s);
        // The spaces around the name must not make it a different one: it still counts as a
        // duplicate, and the dialog stays open with the error.
        createHead(u" বিদ্যুৎ বিল "_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_screen.text(u"headDialogError"_s), u"এই নামে আগে থেকেই একটি খাত আছে।"_s, 20000);
        QVERIFY(m_screen.click(u"headDialogBack"_s));
        QTRY_VERIFY(!m_screen.shown(u"headDialogSave"_s));

        QVERIFY(m_screen.click(u"headBudgetButton_0"_s));
        QTRY_VERIFY(m_screen.shown(u"budgetDialogSave"_s));
        QTRY_COMPARE(m_screen.focused(), u"budgetAmountField"_s);
        QVERIFY(m_screen.type(u"budgetAmountField"_s, u"৫০০"_s));
        QVERIFY(m_screen.click(u"budgetDialogSave"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.shown(u"budgetDialogSave"_s), 20000);
        // The dialog closes before the card shows the new budget, so the text gets a wait of its
        // own.
        QTRY_COMPARE_WITH_TIMEOUT(m_screen.text(u"headBudget_0"_s), u"বাজেট ৫০০.০০৳"_s, 20000);

        QVERIFY(signIn(u"mitu"_s, u"mitu's own password"_s));
        QVERIFY(m_screen.click(u"newEntryButton"_s));
        QTRY_VERIFY(m_screen.shown(u"headField"_s));
        QTRY_COMPARE(m_screen.focused(), u"titleField"_s);
        QVERIFY(m_screen.type(u"titleField"_s, u"জানুয়ারির বিদ্যুৎ"_s));
        QVERIFY(m_screen.type(u"amountField"_s, u"650"_s));
        const Head *head = m_screen.home()->heads()->list().byName(u"বিদ্যুৎ বিল"_s);
        QVERIFY(head);
        QQuickItem *form = m_screen.find(u"entryDialog"_s);
        auto *dialog = form->property("dialogState").value<EntryDialogState *>();
        // The head is chosen on the dialog's state, by its id as text, instead of through the list
        // on screen. The next check confirms that the field follows the state.
        dialog->setHead(QString::number(head->id));
        QCOMPARE(m_screen.find(u"headField"_s)->property("displayText").toString(), u"বিদ্যুৎ বিল"_s);
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen.shown(u"entryDialog"_s), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(card(u"panel_ledger"_s, u"জানুয়ারির বিদ্যুৎ"_s), 20000);
        QVERIFY(idle());
        QVERIFY(ScreenFixture::cardText(card(u"panel_ledger"_s, u"জানুয়ারির বিদ্যুৎ"_s), u"entryDetail"_s)
                    .endsWith(u" · খাত: বিদ্যুৎ বিল"_s));

        QVERIFY(m_screen.click(u"headWiseToggle"_s));
        QVERIFY(m_screen.click(u"headWiseFiscalYearChip"_s));
        // The totals can be there before the budgets are, and the line for overspending needs
        // both.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen.home()->headWise()->totals()
                && m_screen.home()->headWise()->totals()->withBudgets && !m_screen.home()->busy(),
            20000);
        QQuickItem *line = m_screen.find(u"headWiseLine_0"_s);
        QVERIFY(line);
        QCOMPARE(ScreenFixture::cardText(line, u"headWiseName"_s), u"বিদ্যুৎ বিল"_s);
        // 650 spent against a budget of 500 is 150 over. The expense has not been approved, so
        // waiting expenses count against the budget too.
        QCOMPARE(ScreenFixture::cardText(line, u"headWiseOver"_s), u"বাজেট ছাড়িয়েছে ১৫০.০০৳"_s);
        // The fiscal year's lines add up to the cards' way of counting it.
        const int year = fiscalYearOf(Protocol::bangladeshToday());
        // Many entries of the earlier cases have no head, so the two sums agree only if the
        // head-wise total takes those in as well.
        QCOMPARE(m_screen.home()->headWise()->totals()->total,
            CashTotals::calculateDays(m_screen.home()->entryList(), QDate(year, 7, 1), QDate(year + 1, 6, 30)).sums());
    }
};

// Supplies main() with the application object and the event loop that the waits above run on. The
// moc output is included after it because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
