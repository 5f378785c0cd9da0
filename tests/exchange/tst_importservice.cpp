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

// These tests send generated files through the whole import path: file() makes the bytes,
// ImportPlan::dryRun sorts them into accepted and refused rows, an ImportSender sends the accepted
// ones, and titles() reads back what the service now holds. One server process and one signed-in
// CashApi serve the whole class, and entries stay in the book from test to test. Each test
// therefore uses its own title prefix and counts only entries that carry it; a new test needs a
// prefix that no other title begins with.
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

class ImportServiceTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the server process, so it is destroyed after it and the directory outlives
    // the process that was started with it.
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
        // Sorting makes the comparison independent of the order in which entries arrive. Equal
        // titles are kept, so a row made twice shows up twice.
        out.sort();
        return out;
    }

private Q_SLOTS:
    // Qt Test runs this before the tests and skips them if it fails. The temporary password serves
    // only to set the lasting one.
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
        // A new client and a second login, so the tests run in a session opened with the new
        // password.
        m_api = std::make_unique<CashApi>(m_origin, new HttpClient);
        awaitTask(m_api->login(u"boss"_s, password));
    }
    void cleanupTestCase()
    {
        // The client goes first, while the server it talks to is still running.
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

        for (int round = 0; round < 2; ++round) {
            // Each round plans the same bytes afresh with a new sender, so nothing remembered by
            // the first sender can help the second avoid duplicates.
            ImportSender sender(m_api.get(), ImportPlan::dryRun(bytes, Protocol::bangladeshToday()).rows);
            awaitTask(sender.run());
            QCOMPARE(sender.failedLine(), 0);
            // The second round expects the same list although it adds no entry: a line whose entry
            // is already there still counts as made.
            QCOMPARE(sender.madeLines(), (QList<int> { 2, 3, 4 }));
            // The two equal rows are two entries, made once each.
            QCOMPARE(titles(u"দুবার"_s), (QStringList { u"দুবার-চাঁদা"_s, u"দুবার-ভাড়া"_s, u"দুবার-ভাড়া"_s }));
        }
        for (const Record &r : awaitTask(m_api->entries())) {
            if (Records::text(r, "title") == u"দুবার-চাঁদা"_s) {
                // Amounts are held in hundredths: 1,23,456.78 is 123456.78, which becomes
                // 12345678.
                QCOMPARE(Records::amount(r), qint64(12345678));
                QCOMPARE(Records::text(r, "notes"), u"এক, দুই"_s);
                QCOMPARE(Records::status(r), Records::Status::Approved);
            } else if (Records::text(r, "title") == u"দুবার-ভাড়া"_s) {
                // An imported expense waits for approval like a typed one.
                QCOMPARE(Records::status(r), Records::Status::Pending);
            }
        }
    }

    void cancelLeavesTheReportedRows()
    {
        const QString day = Protocol::dayString(Protocol::bangladeshToday());
        QStringList rows;
        for (int i = 1; i <= 5; ++i) {
            // The first arg() fills %1 with the day; the second fills both places of %2, so row 3
            // has the title থামা-3 and the amount 3.
            rows << u"%1,আয়,থামা-%2,,%2"_s.arg(day).arg(i);
        }
        ImportSender sender(m_api.get(), ImportPlan::dryRun(file(rows), Protocol::bangladeshToday()).rows);
        QList<int> progress;
        connect(&sender, &ImportSender::progress, this, [&](int done, int total) {
            progress << done;
            // A failed QCOMPARE returns from this lambda only, not from the test, so run() would
            // go on without the cancel below.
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
        QCOMPARE(titles(u"থামে"_s), QStringList { u"থামে-1"_s });
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ImportServiceTest)
#include "tst_importservice.moc"
