// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Imports into the real velmora-server on loopback: a file imported twice
// makes its entries once; a cancelled import leaves exactly the rows it
// reported; a row the service refuses stops the import there.

#include "cash_api/CashApi.h"
#include "cash_api/HttpClient.h"
#include "cash_api/Records.h"
#include "exchange/ImportPlan.h"
#include "exchange/ImportSender.h"
#include "ledger/HeadTotals.h"
#include "protocol/DayText.h"
#include "protocol/Today.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "AwaitTask.h"
#include "RealService.h"

using namespace Qt::StringLiterals;

namespace {

// The service is started with this password. initTestCase logs in with it once and changes it to
// `password`, which the tests' own login uses.
const QString temporaryPassword = u"temporary-password-1"_s;
const QString password = u"a long enough password"_s;

QByteArray file(const QStringList &rows)
{
    QString text = u"\uFEFFতারিখ,ধরন,বিবরণ,মন্তব্য,পরিমাণ (টাকা)\r\n"_s;
    for (const QString &row : rows) {
        text += row + u"\r\n"_s;
    }
    return text.toUtf8();
}

} // namespace

// The test functions share one service process and one book, run in the order they are declared,
// and do not clear their entries. Each therefore gives its titles a prefix of its own (দুবার,
// খাত-, থামা, থামে) and looks them up through titles(). A new test needs a prefix that neither
// begins another one nor is begun by it.
class ImportServiceTest : public QObject
{
    Q_OBJECT

private:
    // Declared before m_server, so it is destroyed after it: the directory is removed only once
    // the process object is gone.
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_origin;
    std::unique_ptr<CashApi> m_api;

    /// The titles of the book's entries that begin with `prefix`, in the book's order.
    QStringList titles(const QString &prefix)
    {
        QStringList out;
        for (const Record &r : awaitTask(m_api->entries())) {
            const QString title = Records::text(r, "title");
            if (title.startsWith(prefix)) {
                out << title;
            }
        }
        // Sorted as strings, so expected lists are in string order and not in file order. Equal
        // titles are all kept, which lets a test count duplicates.
        out.sort();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_origin = startRealService(m_server, QStringLiteral(VELMORA_SERVER), QStringLiteral(VELMORA_MAKE_CERTS),
            m_dir.path(), temporaryPassword);
        QVERIFY(!m_origin.isEmpty());

        m_api = std::make_unique<CashApi>(m_origin, new HttpClient);
        awaitTask(m_api->login(u"boss"_s, temporaryPassword));
        Json change = Json::object();
        change["currentPassword"] = temporaryPassword.toStdString();
        change["newPassword"] = password.toStdString();
        awaitTask(m_api->request(u"change-password"_s, change));
        // A new client and a second login, so the tests run on a session opened with the new
        // password and not on the one from the temporary password.
        m_api = std::make_unique<CashApi>(m_origin, new HttpClient);
        awaitTask(m_api->login(u"boss"_s, password));
    }
    void cleanupTestCase()
    {
        // The client goes before the service it talks to. The wait gives the process up to ten
        // seconds to end by itself, because destroying a QProcess kills one that is still running.
        m_api.reset();
        m_server.terminate();
        m_server.waitForFinished(10000);
    }

    void importTwiceMakesNothingNew()
    {
        const QString day = Protocol::dayString(Protocol::bangladeshToday());
        const QByteArray bytes
            = file({ u"%1,আয়,দুবার-চাঁদা,\"এক, দুই\",\"1,23,456.78\""_s.arg(day), u"%1,খরচ,দুবার-ভাড়া,,৫০০"_s.arg(day),
                u"%1,খরচ,দুবার-ভাড়া,,৫০০"_s.arg(day), u"%1,ঋণ,দুবার-বাদ,,1"_s.arg(day) });
        const ImportPlan plan = ImportPlan::dryRun(bytes, Protocol::bangladeshToday());
        QCOMPARE(plan.rows.size(), 3);
        QCOMPARE(plan.refused.size(), 1);
        // The dry run sent nothing.
        QCOMPARE(titles(u"দুবার"_s), QStringList());

        // Each round plans the same bytes afresh and uses a new sender, so neither the plan nor
        // the sender can remember the first round.
        for (int round = 0; round < 2; ++round) {
            ImportSender sender(m_api.get(), ImportPlan::dryRun(bytes, Protocol::bangladeshToday()).rows);
            awaitTask(sender.run());
            // 0 means that no line failed; it cannot be mistaken for a row, as line numbers start
            // at 1.
            QCOMPARE(sender.failedLine(), 0);
            // The second round reports the same lines, so a row that is already in the book still
            // counts as made.
            QCOMPARE(sender.madeLines(), (QList<int> { 2, 3, 4 }));
            // The two equal rows are two entries, made once each.
            QCOMPARE(titles(u"দুবার"_s), (QStringList { u"দুবার-চাঁদা"_s, u"দুবার-ভাড়া"_s, u"দুবার-ভাড়া"_s }));
        }
        for (const Record &r : awaitTask(m_api->entries())) {
            if (Records::text(r, "title") == u"দুবার-চাঁদা"_s) {
                // Amounts are counted in hundredths of a taka: 1,23,456.78 becomes 12345678.
                QCOMPARE(Records::amount(r), qint64(12345678));
                QCOMPARE(Records::text(r, "notes"), u"এক, দুই"_s);
                QCOMPARE(Records::status(r), Records::Status::Approved);
            } else if (Records::text(r, "title") == u"দুবার-ভাড়া"_s) {
                // An imported expense waits for approval like a typed one.
                QCOMPARE(Records::status(r), Records::Status::Pending);
            }
        }
    }

    // Heads the service keeps, read from its own replies: rows naming an
    // active head of their kind are made under it; the dry run refuses the
    // others and the service gets none of them. The fiscal year's budget
    // read back from the service gives the head-wise figures.
    void importUnderHeads()
    {
        // The reply gives the new head's number as `id`, while Records::head reads `head`, so the
        // value is put under that key first.
        const auto makeHead = [&](const QString &name, const char *kind, int order) {
            Json body = Json::object();
            body["name"] = name.toStdString();
            body["kind"] = kind;
            body["order"] = order;
            return Records::head(Json { { "head", awaitTask(m_api->request(u"heads"_s, body))["id"] } });
        };
        const qint64 salaries = makeHead(u"আমদানি বেতন"_s, "expense", 1);
        const qint64 donations = makeHead(u"আমদানি চাঁদা"_s, "income", 2);
        // Its kind fits income and expense alike, so being switched off is the only reason left to
        // refuse a row that names it.
        const qint64 old = makeHead(u"আমদানি পুরোনো"_s, "both", 3);
        Json off = Json::object();
        off["id"] = old;
        off["active"] = false;
        awaitTask(m_api->request(u"head-active"_s, off));
        // Read after the switch-off, because the dry run judges rows by this list. An inactive
        // head stays in the list, marked as such.
        const HeadList heads = HeadList::fromReply(awaitTask(m_api->request(u"heads"_s)));
        QVERIFY(heads.byId(salaries) && heads.byId(donations) && heads.byId(old));
        QVERIFY(!heads.byId(old)->active);

        const QDate today = Protocol::bangladeshToday();
        const QString day = Protocol::dayString(today);
        QString text = u"\uFEFFতারিখ,ধরন,বিবরণ,মন্তব্য,পরিমাণ (টাকা),খাত\r\n"_s;
        for (const QString &row : { u"%1,খরচ,খাত-বেতন,,৫০০,আমদানি বেতন"_s, u"%1,আয়,খাত-চাঁদা,,200,  আমদানি চাঁদা "_s,
                 u"%1,খরচ,খাত-নেই,,1,"_s, u"%1,খরচ,খাত-পুরোনো,,1,আমদানি পুরোনো"_s, u"%1,আয়,খাত-ভুল,,1,আমদানি বেতন"_s,
                 u"%1,খরচ,খাত-অজানা,,1,আমদানি ভাড়া"_s }) {
            text += row.arg(day) + u"\r\n"_s;
        }
        const ImportPlan plan = ImportPlan::dryRun(text.toUtf8(), today, std::nullopt, heads);
        QCOMPARE(plan.rows.size(), 3);
        QCOMPARE(plan.refused.size(), 3);
        QCOMPARE((QList<int> { plan.refused[0].line, plan.refused[1].line, plan.refused[2].line }),
            (QList<int> { 5, 6, 7 }));
        ImportSender sender(m_api.get(), plan.rows);
        awaitTask(sender.run());
        QCOMPARE(sender.failedLine(), 0);
        QCOMPARE(sender.madeLines(), (QList<int> { 2, 3, 4 }));
        QCOMPARE(titles(u"খাত-"_s), (QStringList { u"খাত-চাঁদা"_s, u"খাত-নেই"_s, u"খাত-বেতন"_s }));

        const EntryList book = EntryList::fromRecords(awaitTask(m_api->entries()));
        for (const Entry &entry : book) {
            const QString title = Records::text(book.record(entry), "title");
            if (title == u"খাত-বেতন"_s) {
                QCOMPARE(Records::head(entry), salaries);
            } else if (title == u"খাত-চাঁদা"_s) {
                QCOMPARE(Records::head(entry), donations);
            } else if (title == u"খাত-নেই"_s) {
                QCOMPARE(Records::head(entry), 0);
            }
        }

        const int year = fiscalYearOf(today);
        Json budget = Json::object();
        budget["head"] = salaries;
        budget["fiscal_year"] = year;
        budget["amount"] = "400";
        awaitTask(m_api->request(u"budget"_s, budget));
        const BudgetList budgets
            = BudgetList::fromReply(awaitTask(m_api->request(u"budgets?fiscal_year=%1"_s.arg(year))));
        QCOMPARE(budgets.amountFor(salaries, year), std::optional<qint64>(40000));
        // `year` is the calendar year in which the fiscal year starts, so the range runs from 1
        // July to 30 June of the next year.
        const CashTotals cards = CashTotals::calculateDays(book, QDate(year, 7, 1), QDate(year + 1, 6, 30));
        const HeadTotals totals = HeadTotals::calculate(cards, heads, budgets, year);
        PeriodSums sum;
        for (const HeadRow &row : totals.rows) {
            sum.add(row.sums);
            if (row.head == salaries) {
                QCOMPARE(row.spentPending, 50000); // an imported expense waits for approval
                // Pending spending already counts against the budget: 40000 - 50000 = -10000.
                QCOMPARE(row.remaining, -10000);
                QVERIFY(row.overBudget);
            }
        }
        // The book also holds entries without a head, such as খাত-নেই, so the rows add up to the
        // cards only if those are counted in a row too.
        QCOMPARE(sum, cards.sums());
    }

    void cancelLeavesTheReportedRows()
    {
        const QString day = Protocol::dayString(Protocol::bangladeshToday());
        QStringList rows;
        for (int i = 1; i <= 5; ++i) {
            // The second arg() fills both places marked %2, so row 3 is titled থামা-3 and has the
            // amount 3.
            rows << u"%1,আয়,থামা-%2,,%2"_s.arg(day).arg(i);
        }
        ImportSender sender(m_api.get(), ImportPlan::dryRun(file(rows), Protocol::bangladeshToday()).rows);
        QList<int> progress;
        // Cancelling from inside the signal for row 2 comes before row 3 is reported, so the
        // outcome does not depend on timing. A failed QCOMPARE here returns from the lambda only,
        // not from the test.
        connect(&sender, &ImportSender::progress, this, [&](int done, int total) {
            progress << done;
            QCOMPARE(total, 5);
            if (done == 2) {
                sender.cancel();
            }
        });
        awaitTask(sender.run());
        QVERIFY(sender.cancelled());
        QCOMPARE(progress, (QList<int> { 1, 2 }));
        QCOMPARE(sender.madeLines(), (QList<int> { 2, 3 }));
        QCOMPARE(titles(u"থামা"_s), (QStringList { u"থামা-1"_s, u"থামা-2"_s }));
        // The summary writes its counts in Bengali digits: 2 of 5 rows.
        QVERIFY2(sender.summary().contains(u"৫টি সারির মধ্যে ২টি"_s), qPrintable(sender.summary()));
    }

    // A row the service refuses (here a day after the service's today, which
    // a dry run against a later day let through) stops the import there.
    void refusalStopsAtItsRow()
    {
        const QDate today = Protocol::bangladeshToday();
        const QByteArray bytes = file({ u"%1,আয়,থামে-1,,1"_s.arg(Protocol::dayString(today)),
            u"%1,আয়,থামে-2,,1"_s.arg(Protocol::dayString(today.addDays(1))),
            u"%1,আয়,থামে-3,,1"_s.arg(Protocol::dayString(today)) });
        ImportSender sender(m_api.get(), ImportPlan::dryRun(bytes, today.addDays(1)).rows);
        awaitTask(sender.run());
        QCOMPARE(sender.madeLines(), QList<int> { 2 });
        QCOMPARE(sender.failedLine(), 3);
        QVERIFY2(sender.failure().contains(u"আজকের পরের তারিখে"_s), qPrintable(sender.failure()));
        QVERIFY2(sender.summary().contains(u"৩ নম্বর লাইনে থেমেছে"_s), qPrintable(sender.summary()));
        // The row made before the refusal stays in the book; the import does not undo it.
        QCOMPARE(titles(u"থামে"_s), QStringList { u"থামে-1"_s });
    }
};

// No window is needed, but the awaited requests and the QProcess need the application object this
// macro creates.
QTEST_GUILESS_MAIN(ImportServiceTest)
#include "tst_importservice.moc"
