// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The cash sheet written to PDF by the real writer and read back with
// poppler's tools: pages, the embedded font, the figures and how the balance
// is carried from page to page.
#include "Poppler.h"
#include "cash_api/Records.h"
#include "format/Format.h"
#include "sheet/SheetText.h"
#include "sheet/SheetWriter.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a ledger record. The amount is in paisa, so 500000 is expected in print as ৫,০০০.০০৳.
// Records made here share the id 1 and one author, so a test tells rows apart by day, amount,
// title or notes and not by id.
Record entry(const QString &day, const char *kind, qint64 amount, const char *status = "approved",
    const QString &title = u"অফিস খরচ"_s, const QString &notes = {})
{
    Record record = Json::object();
    record["id"] = 1;
    record["day"] = day.toStdString();
    record["kind"] = kind;
    record["status"] = status;
    record["amount"] = amount;
    record["title"] = title.toStdString();
    // A record without notes lacks the member altogether instead of holding an empty string, so
    // both shapes of record reach the writer.
    if (!notes.isEmpty()) {
        record["notes"] = notes.toStdString();
    }
    record["author"] = "রহিম";
    return record;
}

Record headEntry(const QString &day, const char *kind, qint64 amount, qint64 head, const char *status = "approved")
{
    Record record = entry(day, kind, amount, status);
    // A head of 0 stands for an entry with no head of account. The member is then left out, so the
    // record looks like a plain one from entry().
    if (head != 0) {
        record["head"] = head;
    }
    return record;
}

QString isoDay(QDate day)
{
    return day.toString(Qt::ISODate);
}

// `count` entries, one a day from `first` on (wrapping inside its month), alternately receipts and payments.
EntryList spread(QDate first, int count, bool sameMonth = true)
{
    EntryList list;
    for (int i = 0; i < count; ++i) {
        // Within one month the day wraps round: from 1 March, i = 30 gives the 31st and i = 31
        // gives 1 + 31 % 31 = 1, the 1st again. A list longer than the month is therefore not in
        // date order. With sameMonth false the days simply run on into the following months.
        const QDate day = sameMonth
            ? QDate(first.year(), first.month(), 1 + (first.day() - 1 + i) % first.daysInMonth())
            : first.addDays(i);
        // Even i is a receipt and odd i a payment, and the step of 137 paisa makes each amount in
        // the list different: 100.00, 101.37, 102.74. The expected sums in sheet_data() repeat
        // this formula, so a change here has to be made there too.
        list.append(entry(isoDay(day), i % 2 == 0 ? "income" : "expense", 10000 + 137 * i));
    }
    return list;
}

using Poppler::run;

const QRegularExpression &moneyPattern()
{
    // Matches Bengali digits with grouping commas, a point, two decimals and the taka sign, with
    // an optional minus in front. Days, counts and page marks such as ১ / ২ have no decimals and
    // sign, so they are not taken for money. The static keeps the pattern from being built anew on
    // each call.
    static const QRegularExpression pattern(u"-?[০-৯][০-৯,]*\\.[০-৯]{2}৳"_s);
    return pattern;
}

// The money texts of each line of `page` that holds any, in order.
QList<QStringList> moneyLines(const QString &page)
{
    // Lines without money are dropped, so positions in the result count money lines and not
    // printed lines. The callers that look at table rows pass text made with -layout, which keeps
    // the figures of one row on one line.
    QList<QStringList> lines;
    for (const QString &line : page.split(u'\n')) {
        QStringList found;
        for (auto it = moneyPattern().globalMatch(line); it.hasNext();) {
            found.append(it.next().captured());
        }
        if (!found.isEmpty()) {
            lines.append(found);
        }
    }
    return lines;
}

SheetOptions options(SheetPeriod period)
{
    // The printing time is fixed at 03:05 UTC, which Bangladesh time shows as 09:05, so the
    // printed text does not change from run to run. Tests that need landscape, heads, closes or an
    // organisation alter the returned copy.
    return { period, u"করিম"_s, QDateTime(QDate(2024, 7, 1), QTime(3, 5), Qt::UTC), QPageLayout::Portrait };
}

// How many entry rows the first page holds for the rows of `spread`.
int firstPageRows()
{
    // The list has to be long enough to overflow one page, because the result is read from the
    // start of the second page. If a layout change let 200 rows fit on one page, at(1) would be
    // out of range.
    const EntryList list = spread(QDate(2024, 3, 1), 200);
    SheetWriter writer(list, options(SheetPeriod::month(QDate(2024, 3, 1))));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Painting goes to memory, since just the page breaks matter here. The resolution is the same
    // 300 as in writeWithQtWriter().
    QPdfWriter pdf(&buffer);
    pdf.setResolution(300);
    writer.paint(pdf);
    // pageStarts() is read after paint(). Its second element is the index of the first row on page
    // two, which equals the number of rows on page one. Tests take the number from here instead of
    // fixing it, so they follow a change of row height or margins.
    return int(writer.pageStarts().at(1));
}

// The sheet painted by Qt's own PDF writer, as the sheet was written before:
// the picture every change to the writer is compared with.
void writeWithQtWriter(SheetWriter &writer, const QString &path)
{
    // The file is declared before the PDF writer, so it outlives it and is closed when the
    // function returns. The finished document is then on disk when the caller hands the path to
    // pdftoppm.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QPdfWriter pdf(&file);
    pdf.setResolution(300);
    pdf.setTitle(SheetText::book);
    QCOMPARE(writer.paint(pdf), SheetWriter::Result::Written);
}

// The pages of `path` as grey images at 100 dpi.
QList<QImage> render(const QString &path, const QString &prefix)
{
    run(u"pdftoppm"_s, { u"-r"_s, u"100"_s, u"-gray"_s, u"-png"_s, path, prefix });
    QList<QImage> pages;
    // The page count is not known here, so images are loaded from page 1 until a name is missing.
    // The names are built without leading zeros, which is how pdftoppm numbers a document of up to
    // nine pages.
    for (int page = 1;; ++page) {
        const QImage image(u"%1-%2.png"_s.arg(prefix).arg(page));
        if (image.isNull()) {
            break;
        }
        // One byte per pixel lets looksAsBefore() compare the scan lines byte by byte.
        pages.append(image.convertToFormat(QImage::Format_Grayscale8));
    }
    return pages;
}

// A close through `day` with the seal of `list` through it, worked out here
// entry by entry; `off` puts the seal's balance that many paisa wrong.
Record closeOf(const EntryList &list, const QString &day, const char *at, qint64 off = 0)
{
    // The seal counts from the start of the book, not from the start of a period, and takes
    // entries of any status. A close through 30 November therefore includes October's entries as
    // well.
    qint64 count = 0, income = 0, expense = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Record entry = list.record(list.at(i));
        // Days are ISO text, year first with padded month and day, so comparing the strings
        // compares the dates. An entry on the closing day itself is not later than it and is
        // counted.
        if (QString::fromStdString(entry["day"].get<std::string>()) > day) {
            continue;
        }
        ++count;
        (entry["kind"] == "income" ? income : expense) += entry["amount"].get<qint64>();
    }
    Record close = Json::object();
    close["action"] = "close";
    close["day"] = day.toStdString();
    close["by"] = "anika";
    close["at"] = at;
    close["count"] = count;
    close["income"] = income;
    close["expense"] = expense;
    // The offset touches the balance alone; count, income and expense stay true. With off = 100
    // the seal is 1.00 taka away from what the book gives.
    close["balance"] = income - expense + off;
    return close;
}

Record reopenOf(const char *day, const char *at, const QString &reason)
{
    Record reopen = Json::object();
    reopen["action"] = "reopen";
    // A null day means that the whole book is opened again; a day means that the book stays closed
    // through it. The record carries no count or sums, so it holds no seal unless the caller adds
    // them.
    reopen["day"] = day ? Json(day) : Json();
    reopen["by"] = "anika";
    reopen["at"] = at;
    reopen["reason"] = reason.toStdString();
    return reopen;
}

struct Expected
{
    // Paisa, like the records. Pending and rejected are parts of income and expense and not
    // further deductions: in the "pending and rejected" row the expense 165050 already contains
    // 120000 and 45050, so closing() gives 900000 - 165050 = 734950.
    qint64 opening = 0, income = 0, expense = 0, pending = 0, rejected = 0;
    [[nodiscard]] qint64 closing() const { return opening + income - expense; }
};

} // namespace

// Test data travels through QVariant, so the types used as columns have to be known to Qt's
// meta-type system before addColumn and QFETCH use them. The macro has to stand outside any
// namespace, which is why these lines follow the closing brace.
Q_DECLARE_METATYPE(SheetPeriod)
Q_DECLARE_METATYPE(EntryList)
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(RecordList)

class SheetWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase() stops the test functions from running, so they can count on
        // a directory to write to.
        QVERIFY(m_dir.isValid());
        // To look at the pages: VELMORA_KEEP_SHEETS=1 keeps the PDF files and says where.
        if (qEnvironmentVariableIsSet("VELMORA_KEEP_SHEETS")) {
            // The check is for the variable being set, whatever its value. Without automatic
            // removal the directory outlives the test object.
            m_dir.setAutoRemove(false);
            qInfo("sheets kept in %s", qPrintable(m_dir.path()));
        }
    }

    void sheet_data()
    {
        QTest::addColumn<EntryList>("entries");
        QTest::addColumn<SheetPeriod>("period");
        QTest::addColumn<int>("pages"); // 0: more than one, not counted here
        QTest::addColumn<Expected>("expected");
        QTest::addColumn<QStringList>("texts");

        const QDate march15(2024, 3, 15);
        // A period without entries still makes one page. Its money lines are the opening balance
        // and the six totals, the smallest number that sheet() accepts on a last page.
        QTest::newRow("empty day") << EntryList() << SheetPeriod::day(march15) << 1 << Expected {}
                                   << QStringList { u"০.০০৳"_s, u"১ / ১"_s };
        QTest::newRow("one entry") << EntryList { entry(u"2024-03-15"_s, "income", 500000) }
                                   << SheetPeriod::day(march15) << 1 << Expected { 0, 500000, 0, 0, 0 }
                                   << QStringList { u"৫,০০০.০০৳"_s };

        // Rows that fill the first page exactly: the totals go to a page of
        // their own, which starts with the balance brought forward.
        const int fit = firstPageRows();
        // The list has exactly as many rows as page one holds. The second page then shows the
        // balance brought forward followed directly by the totals, with no entry row between them.
        const EntryList exact = spread(QDate(2024, 3, 1), fit);
        Expected exactFigures;
        for (int i = 0; i < fit; ++i) {
            (i % 2 == 0 ? exactFigures.income : exactFigures.expense) += 10000 + 137 * i;
        }
        QTest::newRow("break at the last row")
            << exact << SheetPeriod::month(march15) << 2 << exactFigures << QStringList { u"১ / ২"_s, u"২ / ২"_s };

        // A month of 100 entries after a February balance.
        EntryList month = spread(QDate(2024, 3, 1), 100);
        // The February receipt lies before the period and must turn up as the opening balance,
        // ১০,০০০.০০৳. The April one lies after it and must not count at all. Both are appended
        // after the March rows, so the writer cannot rely on the list being in date order.
        month.append(entry(u"2024-02-28"_s, "income", 1000000));
        month.append(entry(u"2024-04-01"_s, "income", 777700));
        Expected monthFigures { 1000000 };
        for (int i = 0; i < 100; ++i) {
            (i % 2 == 0 ? monthFigures.income : monthFigures.expense) += 10000 + 137 * i;
        }
        QTest::newRow("month") << month << SheetPeriod::month(march15) << 0 << monthFigures
                               << QStringList { u"১০,০০০.০০৳"_s };

        // The fiscal year 2024-25: 30 June 2024 is before it, 30 June 2025 its last day.
        const EntryList fiscal = {
            entry(u"2024-06-30"_s, "income", 300000),
            entry(u"2024-07-01"_s, "expense", 50000),
            entry(u"2025-06-30"_s, "income", 20000),
            entry(u"2025-07-01"_s, "income", 999900),
        };
        // The entry of 30 June 2024 becomes the opening 300000 and the one of 1 July 2025 is left
        // out. The closing balance is 300000 + 20000 - 50000 = 270000 paisa, or 2,700.00.
        QTest::newRow("fiscal year") << fiscal << SheetPeriod::fiscalYear(QDate(2024, 12, 1)) << 1
                                     << Expected { 300000, 20000, 50000, 0, 0 }
                                     << QStringList { u"২০২৪-২৫"_s, u"৩,০০০.০০৳"_s };

        // One receipt of 1.00 for each title, so the expected income is 100 paisa times the number
        // of titles and stays right when titles are added. The row names no texts to look for; how
        // many titles come out exactly is logged at the end of sheet().
        EntryList conjuncts;
        for (const QString &title : conjunctTitles()) {
            conjuncts.append(entry(u"2024-03-15"_s, "income", 100, "approved", title, u"স্বাক্ষর ও রক্ষণাবেক্ষণ"_s));
        }
        QTest::newRow("conjunct titles") << conjuncts << SheetPeriod::day(march15) << 1
                                         << Expected { 0, 100 * qint64(conjunctTitles().size()), 0, 0, 0 }
                                         << QStringList {};

        // 1234567850 paisa checks the South Asian grouping, three digits and then twos:
        // ১,২৩,৪৫,৬৭৮.৫০. The zero payment must print as ০.০০৳ and not as a blank. The range is
        // given with its later day first and still has to cover both entries.
        QTest::newRow("large and zero amounts")
            << EntryList { entry(u"2024-03-15"_s, "income", 1234567850), entry(u"2024-03-15"_s, "expense", 0) }
            << SheetPeriod::range(march15, QDate(2024, 3, 1)) << 1 << Expected { 0, 1234567850, 0, 0, 0 }
            << QStringList { u"১,২৩,৪৫,৬৭৮.৫০৳"_s, u"০.০০৳"_s };

        // Pending and rejected payments still lower the closing balance, and they are shown again
        // in totals of their own. The expected expense of 165050 is the sum of both.
        QTest::newRow("pending and rejected")
            << EntryList { entry(u"2024-03-15"_s, "income", 900000),
                   entry(u"2024-03-15"_s, "expense", 120000, "pending"),
                   entry(u"2024-03-15"_s, "expense", 45050, "rejected", u"ভুল বিল"_s, u"দ্বিতীয়বার"_s) }
            << SheetPeriod::day(march15) << 1 << Expected { 0, 900000, 165050, 120000, 45050 }
            << QStringList { u"১,২০০.০০৳"_s, u"৪৫০.৫০৳"_s };
    }

    void sheet()
    {
        QFETCH(EntryList, entries);
        QFETCH(SheetPeriod, period);
        QFETCH(int, pages);
        QFETCH(Expected, expected);
        QFETCH(QStringList, texts);

        SheetWriter writer(entries, options(period));
        // The totals are ready once the writer is constructed, before anything is painted, so a
        // wrong sum fails here and not later as a puzzling difference in the PDF text.
        QCOMPARE(writer.totals().closing, expected.closing());
        const QString path
            = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".pdf"_s);
        SheetWriter::Result result {};
        QString error;
        // Starting at -1 lets a first report of 0 pass. A report that goes backwards makes the
        // callback return false, which cancels the writing, and the check for Written then fails.
        // If the callback were never called, -1 would not equal 0 below and the test would fail
        // too.
        qint64 lastDone = -1;
        qint64 lastTotal = 0;
        QVERIFY2(writer.writePdf(path, result, error,
                     [&](qint64 done, qint64 total) {
                         if (done < lastDone) {
                             return false;
                         }
                         lastDone = done;
                         lastTotal = total;
                         return true;
                     }),
            qPrintable(error));
        QCOMPARE(result, SheetWriter::Result::Written);
        QCOMPARE(lastDone, lastTotal);

        // Read after writePdf(), when the sheet has been laid out. The figure is then checked
        // against pdfinfo, which counts the pages of the file itself.
        const int pageCount = writer.pageCount();
        if (pages > 0) {
            QCOMPARE(pageCount, pages);
        } else {
            QVERIFY(pageCount > 1);
        }
        const QString info = run(u"pdfinfo"_s, { path });
        // The line break in the pattern ends the number, so an expected 1 does not match a file of
        // 12 pages.
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(pageCount))), qPrintable(info));
        // The pattern follows pdffonts' columns: name, type, encoding, and then "yes" for
        // embedded.
        const QString fonts = run(u"pdffonts"_s, { path });
        QVERIFY2(
            QRegularExpression(u"NotoSansBengali-Regular\\s+CID TrueType\\s+\\S+\\s+yes"_s).match(fonts).hasMatch(),
            qPrintable(fonts));

        const QString whole = run(u"pdftotext"_s, { u"-layout"_s, path, u"-"_s });
        for (const QString &text : texts) {
            QVERIFY2(whole.contains(text), qPrintable(text));
        }

        // Each page: its number, the balance brought forward equal to the one
        // carried forward at the foot of the page before, the last row's balance
        // carried on; the last page's totals equal to the ledger's figures.
        const QString pageTotal = SheetText::digits(QString::number(pageCount));
        // The balance as text from the foot of the page just read. Comparing the printed strings
        // checks what a reader sees, including digits, commas and sign.
        QString carried;
        for (int page = 1; page <= pageCount; ++page) {
            const QString text = run(u"pdftotext"_s,
                { u"-layout"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), path, u"-"_s });
            QVERIFY2(text.contains(SheetText::digits(QString::number(page)) + u" / "_s + pageTotal), qPrintable(text));
            const QList<QStringList> lines = moneyLines(text);
            QVERIFY(!lines.isEmpty());
            // The first money line of a page is its opening or brought-forward row, and the
            // balance is the last figure on a line. On page one it must be the period's opening
            // balance, on later pages the figure carried from the page before.
            const QString brought = lines.first().last();
            QCOMPARE(brought, page == 1 ? Format::money(expected.opening) : carried);
            if (page < pageCount) {
                // A page that is not the last needs at least three money lines: brought forward,
                // one entry row and carried forward. The line before the foot must already show
                // the balance that the foot carries on.
                QVERIFY(lines.size() >= 3);
                carried = lines.last().last();
                QCOMPARE(lines.at(lines.size() - 2).last(), carried); // the last row's balance
            } else {
                QVERIFY(lines.size() >= 7);
                // The last six money lines are the totals, in the order of the list below. The
                // line before them holds the final running balance; when the page has no entry
                // rows, that is the brought-forward or opening row itself. The minimum of seven
                // lines keeps t - 1 a valid index.
                const qsizetype t = lines.size() - 6;
                QCOMPARE(lines.at(t - 1).last(), Format::money(expected.closing())); // the last row's balance
                const QStringList totals { Format::money(expected.opening), Format::money(expected.income), Format::money(expected.expense),
                    Format::money(expected.pending), Format::money(expected.rejected), Format::money(expected.closing()) };
                for (int i = 0; i < 6; ++i) {
                    QCOMPARE(lines.at(t + i).last(), totals.at(i));
                }
            }
        }

        // Reported and not asserted: the count is printed for whoever reads the log. The strict
        // check of text read back is in textReadsBack().
        if (QByteArray(QTest::currentDataTag()) == "conjunct titles") {
            const QString plain = run(u"pdftotext"_s, { path, u"-"_s });
            int exact = 0;
            for (const QString &title : conjunctTitles()) {
                exact += plain.contains(title) ? 1 : 0;
            }
            qInfo("conjunct titles copied out exactly: %d of %d", exact, int(conjunctTitles().size()));
        }
    }

    // Every text of a sheet copies and searches out as written: conjuncts,
    // vowel signs drawn before their consonant, reph, Latin and digits among
    // Bengali, every label of both kinds of page and of the totals.
    void textReadsBack()
    {
        // A day in March 2024 belongs to the fiscal year from July 2023 to June 2024, so the March
        // rows and the April filler rows below all fall inside it.
        const SheetPeriod period = SheetPeriod::fiscalYear(QDate(2024, 3, 1));
        EntryList list;
        QStringList expected;
        const QStringList titles = conjunctRichTitles();
        const QStringList notes = conjunctRichNotes();
        for (qsizetype i = 0; i < titles.size(); ++i) {
            // The remainders 1 and 3 of every five give pending and rejected entries. With fifteen
            // titles that is three of each, so the labels with their counts have something to
            // show.
            const char *status = i % 5 == 1 ? "pending" : i % 5 == 3 ? "rejected" : "approved";
            // Each title gets a day of its own from 10 March on, and the notes repeat in turn. The
            // day is built by adding to 10, so the list can grow to 22 titles before the text
            // stops being a day of March.
            list.append(entry(u"2024-03-%1"_s.arg(10 + i), i % 2 == 0 ? "income" : "expense", 12345 * (i + 1), status,
                titles.at(i), notes.at(i % notes.size())));
            expected << titles.at(i) << notes.at(i % notes.size()) << Format::readableDay(u"2024-03-%1"_s.arg(10 + i));
        }
        // Enough rows after them for a second page, with the balance carried to it.
        const int filler = firstPageRows();
        // A full page's worth of plain rows on top of the titled ones cannot fit on one page, so
        // brought forward, carried forward and both page marks are printed. The check below wants
        // exactly two pages, because the expected marks are ১ / ২ and ২ / ২.
        for (int i = 0; i < filler; ++i) {
            list.append(entry(u"2024-04-02"_s, "income", 100, "approved", u"অফিস খরচ"_s));
        }
        SheetWriter writer(list, options(period));
        const QString path = m_dir.filePath(u"read-back.pdf"_s);
        SheetWriter::Result result {};
        QString error;
        QVERIFY2(writer.writePdf(path, result, error), qPrintable(error));
        QCOMPARE(writer.pageCount(), 2);

        // The expected time goes through the same conversion that bangladeshTime() tests against a
        // fixed text, so this test checks that the text is printed and can be read back, not that
        // the conversion is right.
        const QString printedAt = SheetText::bangladeshTime(options(period).printedAt);
        expected << SheetText::book << SheetText::printed.arg(printedAt, u"করিম"_s) << period.words()
                 << SheetText::bookAndPeriod.arg(period.words()) << SheetText::page.arg(u"১"_s, u"২"_s)
                 << SheetText::page.arg(u"২"_s, u"২"_s) << SheetText::dayColumn << SheetText::titleColumn
                 << SheetText::receiptColumn << SheetText::paymentColumn << SheetText::balanceColumn
                 << SheetText::opening << SheetText::broughtForward << SheetText::carriedForward << SheetText::rejected
                 << SheetText::pending << SheetText::totalReceipts << SheetText::totalPayments
                 << SheetText::pendingOf.arg(SheetText::digits(QString::number(writer.totals().pendingCount)))
                 << SheetText::rejectedOf.arg(SheetText::digits(QString::number(writer.totals().rejectedCount)))
                 << SheetText::closing << SheetText::preparedBy << SheetText::checkedBy << SheetText::approvedBy
                 << Format::money(writer.totals().closing);
        // Both ways a reader takes text out: in reading order and as laid out.
        for (const QStringList &mode : { QStringList {}, QStringList { u"-layout"_s } }) {
            const QString text = run(u"pdftotext"_s, mode + QStringList { path, u"-"_s });
            // Collecting the missing texts before failing shows all of them in one message,
            // instead of stopping at the first.
            QStringList missing;
            for (const QString &want : std::as_const(expected)) {
                if (!text.contains(want)) {
                    missing << want;
                }
            }
            QVERIFY2(missing.isEmpty(), qPrintable(mode.join(u' ') + u": "_s + missing.join(u" | "_s)));
        }

        // Every font embedded, both faces of the Bengali one among them.
        const QString fonts = run(u"pdffonts"_s, { path });
        // pdffonts prints a line of column names and a line of dashes first; mid(2) drops them so
        // that each remaining row is a font.
        const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!rows.isEmpty());
        // The three "yes" columns are embedded, subset and has a Unicode map. Without that map the
        // glyphs would still look right on the page, but a reader could not copy or search the
        // text.
        for (const QString &row : rows) {
            QVERIFY2(
                QRegularExpression(u"^\\S+\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes"_s).match(row).hasMatch(),
                qPrintable(fonts));
        }
        // The plus sign ends the subset prefix of a font name, and the trailing space ends the
        // name itself, so a longer name that merely begins the same way does not count.
        QVERIFY2(fonts.contains(u"+NotoSansBengali-Regular "_s) && fonts.contains(u"+NotoSansBengali-Bold "_s),
            qPrintable(fonts));
        const QString info = run(u"pdfinfo"_s, { path });
        QVERIFY2(info.contains(QRegularExpression(u"Title:\\s+%1\\n"_s.arg(SheetText::book))), qPrintable(info));
    }

    // The organisation's name and its address's lines stand at the top of
    // every page, entry pages and the head-wise summary's alike, and read
    // back exactly; the sheet's own heading follows them.
    void organisationHeadsEveryPage()
    {
        const SheetPeriod period = SheetPeriod::month(QDate(2024, 3, 1));
        const EntryList list = spread(QDate(2024, 3, 1), firstPageRows() + 5);
        SheetOptions withOrganisation = options(period);
        // One head is enough to bring in the head-wise summary, even though the entries name no
        // head. Five rows more than a page holds give at least two entry pages, and the summary
        // adds at least one: hence the minimum of three below.
        withOrganisation.heads = HeadList(QList<Head> { { 1, u"বেতন"_s, Head::Kind::Both, 1, true } });
        withOrganisation.organisationName = u"সবুজ স্বনির্ভর ক্ষুদ্রঋণ সংস্থা"_s;
        const QStringList addressLines { u"বাড়ি ১২, রোড ৫, ধানমন্ডি"_s, u"ঢাকা-১২০৫, বাংলাদেশ"_s };
        withOrganisation.organisationAddress = addressLines.join(u'\n');
        SheetWriter writer(list, withOrganisation);
        const QString path = m_dir.filePath(u"organisation.pdf"_s);
        SheetWriter::Result result {};
        QString error;
        QVERIFY2(writer.writePdf(path, result, error), qPrintable(error));
        QCOMPARE(result, SheetWriter::Result::Written);
        QVERIFY(writer.pageCount() >= 3);
        for (int page = 1; page <= writer.pageCount(); ++page) {
            // Taken page by page and without -layout, so the heading's lines arrive as plain text
            // without padding and can be compared whole.
            const QString text
                = run(u"pdftotext"_s, { u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), path, u"-"_s });
            const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
            // The heading takes three lines, and more than three shows that something follows it.
            // It also keeps the indexes below in range.
            QVERIFY2(lines.size() > 3, qPrintable(text));
            QCOMPARE(lines.at(0), withOrganisation.organisationName);
            QCOMPARE(lines.at(1), addressLines.at(0));
            QCOMPARE(lines.at(2), addressLines.at(1));
        }
        const QString first = run(u"pdftotext"_s, { u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, u"-"_s });
        QVERIFY(first.indexOf(addressLines.at(1)) < first.indexOf(SheetText::book));

        // Without an address, the name alone.
        withOrganisation.organisationAddress.clear();
        // A second writer is built from the changed options. The list and the name are the same,
        // so the sheet's own heading must move up to the line right after the name.
        SheetWriter nameOnly(list, withOrganisation);
        const QString namePath = m_dir.filePath(u"organisation-name.pdf"_s);
        QVERIFY2(nameOnly.writePdf(namePath, result, error), qPrintable(error));
        const QStringList lines = run(u"pdftotext"_s, { u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, namePath, u"-"_s })
                                      .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.at(0), withOrganisation.organisationName);
        QCOMPARE(lines.at(1), SheetText::book);
    }

    // The sheet looks as it did when Qt's writer drew it: the same pages, and
    // at 100 dpi the same pixels but for the edges of anti-aliased glyphs.
    void looksAsBefore()
    {
        EntryList list;
        const QStringList titles = conjunctRichTitles();
        for (qsizetype i = 0; i < titles.size(); ++i) {
            list.append(entry(isoDay(QDate(2024, 3, 1 + int(i))), i % 3 == 0 ? "income" : "expense", 98765 * (i + 1),
                i % 4 == 1 ? "pending" : "approved", titles.at(i), conjunctRichNotes().at(i % 3)));
        }
        for (int i = 0; i < firstPageRows(); ++i) {
            list.append(entry(u"2024-03-28"_s, "expense", 5000 + i, "approved", u"চা-নাস্তা ও আপ্যায়ন"_s));
        }
        const SheetOptions sheetOptions = options(SheetPeriod::month(QDate(2024, 3, 1)));
        // Two writers get the same list and options, one for each way of writing, so that any
        // difference comes from the writing and not from the data. Comparing pageStarts() first
        // shows a shifted page break as such, before it appears as thousands of differing pixels.
        SheetWriter before(list, sheetOptions);
        const QString beforePath = m_dir.filePath(u"look-before.pdf"_s);
        writeWithQtWriter(before, beforePath);
        SheetWriter after(list, sheetOptions);
        const QString afterPath = m_dir.filePath(u"look-after.pdf"_s);
        SheetWriter::Result result {};
        QString error;
        QVERIFY2(after.writePdf(afterPath, result, error), qPrintable(error));
        QCOMPARE(after.pageStarts(), before.pageStarts());

        const QList<QImage> old = render(beforePath, m_dir.filePath(u"look-before"_s));
        const QList<QImage> now = render(afterPath, m_dir.filePath(u"look-after"_s));
        QCOMPARE(now.size(), old.size());
        // render() returns an empty list when it finds no images, and two empty lists have the
        // same size. Comparing with the writer's page count makes sure that there are pages to
        // compare.
        QCOMPARE(now.size(), after.pageCount());
        for (qsizetype page = 0; page < now.size(); ++page) {
            // The loops take their bounds from the new image and index the old one with them, so
            // both must have the same size first.
            QCOMPARE(now.at(page).size(), old.at(page).size());
            qint64 inked = 0;
            qint64 differing = 0;
            qint64 sum = 0;
            for (int y = 0; y < now.at(page).height(); ++y) {
                // Each row is fetched anew because QImage pads scan lines to a multiple of four
                // bytes; walking through the rows as one block would drift.
                const uchar *a = old.at(page).constScanLine(y);
                const uchar *b = now.at(page).constScanLine(y);
                for (int x = 0; x < now.at(page).width(); ++x) {
                    const int d = std::abs(int(a[x]) - int(b[x]));
                    // Ink is counted on the old page alone, which makes it the fixed measure for
                    // the ratio below. The differing count covers all pixels, so ink that appears
                    // where the old page was white is counted as well.
                    inked += a[x] < 128 ? 1 : 0;
                    differing += d > 96 ? 1 : 0;
                    sum += d;
                }
            }
            const double pixels = double(now.at(page).width()) * now.at(page).height();
            const double mean = double(sum) / pixels;
            qInfo("page %d: %lld of %lld inked pixels differ by more than 96 grey levels, mean difference %.3f",
                int(page) + 1, differing, inked, mean);
            // What moves is the edge of a glyph by a fraction of a pixel, never a glyph or a rule.
            QVERIFY(inked > 1000);
            // Two limits work together. The first catches strong local changes: on a page with
            // 100,000 inked pixels fewer than 500 may differ by more than 96 levels. The mean is
            // taken over the whole page, white included, and catches a faint change spread widely
            // that the first would miss.
            QVERIFY2(double(differing) < 0.005 * double(inked), qPrintable(u"page %1"_s.arg(page + 1)));
            QVERIFY2(mean < 0.5, qPrintable(u"page %1"_s.arg(page + 1)));
        }
    }

    // With heads of account a head-wise summary follows the totals on pages
    // of its own: one line a head, each head's figures as the summary counts
    // them, the total equal to the cards'; in a fiscal year, the budgets.
    // The pages before stay as they were, but for the page count.
    void headPagesFollowTheTotals_data()
    {
        QTest::addColumn<EntryList>("entries");
        QTest::addColumn<SheetPeriod>("period");
        QTest::addColumn<int>("headCount");
        QTest::addColumn<int>("headPages"); // 0: more than one, not counted here

        // In the fiscal year 2024-25 head 1 has 60000 approved, 30000 pending and 50000 rejected;
        // its entry of 30 June 2024 lies one day before the year. Head 3 has both a payment and a
        // receipt, and the last entry has no head, so the summary also has to account for money
        // outside the heads.
        const EntryList book = {
            headEntry(u"2024-06-30"_s, "expense", 90000, 1),
            headEntry(u"2024-07-10"_s, "expense", 60000, 1),
            headEntry(u"2025-02-01"_s, "expense", 30000, 1, "pending"),
            headEntry(u"2025-03-01"_s, "expense", 50000, 1, "rejected"),
            headEntry(u"2024-08-01"_s, "expense", 120000, 3),
            headEntry(u"2024-08-02"_s, "income", 40000, 2),
            headEntry(u"2024-08-03"_s, "income", 1500, 3),
            headEntry(u"2025-06-30"_s, "expense", 1000, 0),
        };
        QTest::newRow("a month") << book << SheetPeriod::month(QDate(2024, 8, 1)) << 3 << 1;
        QTest::newRow("a fiscal year with budgets") << book << SheetPeriod::fiscalYear(QDate(2024, 7, 1)) << 3 << 1;
        // The test's budgets are for the year 2024, so the year beginning July 2023 finds none.
        // The summary must then leave out the budget part, although the period is a fiscal year.
        QTest::newRow("a fiscal year without budgets") << book << SheetPeriod::fiscalYear(QDate(2023, 7, 1)) << 3 << 1;
        EntryList many;
        // Ninety heads with one entry each, amounts from 10.00 to 900.00, make the summary longer
        // than one page. The expected number of pages is 0, so the test asks just for more than
        // one.
        for (int i = 1; i <= 90; ++i) {
            many.append(headEntry(u"2024-08-01"_s, i % 3 == 0 ? "income" : "expense", 1000 * i, i));
        }
        QTest::newRow("heads over pages") << many << SheetPeriod::fiscalYear(QDate(2024, 7, 1)) << 90 << 0;
    }
    void headPagesFollowTheTotals()
    {
        QFETCH(EntryList, entries);
        QFETCH(SheetPeriod, period);
        QFETCH(int, headCount);
        QFETCH(int, headPages);

        QList<Head> heads;
        QList<Budget> budgets;
        for (int i = 1; i <= headCount; ++i) {
            const QString name = i == 1 ? u"বেতন"_s : i == 2 ? u"অনুদান"_s : i == 3 ? u"বিবিধ"_s : u"খাত %1"_s.arg(i);
            heads.append({ i, name,
                i == 2       ? Head::Kind::Income
                    : i == 3 ? Head::Kind::Both
                             : Head::Kind::Expense,
                i, true });
            // Head 2 gets no budget, so the budget part has to skip a row that the summary itself
            // shows. Head 3 gets 100000 instead of 300000, which its approved payment of 120000
            // exceeds.
            if (i != 2) {
                budgets.append({ i, 2024, i == 3 ? 100000 : 100000 * i });
            }
        }
        SheetOptions plainOptions = options(period);
        // The two sets of options differ in heads and budgets alone. The plain sheet then serves
        // as the reference for the entry pages of the other one.
        SheetOptions headOptions = plainOptions;
        headOptions.heads = HeadList(heads);
        headOptions.budgets = BudgetList(budgets);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const QString plainPath = m_dir.filePath(tag + u"-plain.pdf"_s);
        const QString path = m_dir.filePath(tag + u"-heads.pdf"_s);
        SheetWriter plain(entries, plainOptions);
        SheetWriter writer(entries, headOptions);
        // Both sheets are written before page counts and head totals are read, since the checks
        // below compare the two finished files.
        for (auto [sheet, file] : { std::pair { &plain, plainPath }, std::pair { &writer, path } }) {
            SheetWriter::Result result {};
            QString error;
            QVERIFY2(sheet->writePdf(file, result, error), qPrintable(error));
            QCOMPARE(result, SheetWriter::Result::Written);
        }
        QVERIFY(!plain.headTotals());
        QVERIFY(writer.headTotals());
        const HeadTotals &totals = *writer.headTotals();
        QCOMPARE(totals.withBudgets, period.kind == SheetPeriod::Kind::FiscalYear);
        const int entryPages = plain.pageCount();
        if (headPages > 0) {
            QCOMPARE(writer.pageCount(), entryPages + headPages);
        } else {
            QVERIFY(writer.pageCount() > entryPages + 1);
        }
        // The summary's pages have an element in pageStarts() too, so its size equals the page
        // count and not the number of entry pages.
        QCOMPARE(writer.pageStarts().size(), writer.pageCount());
        QVERIFY(run(u"pdfinfo"_s, { path }).contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(writer.pageCount()))));

        const auto pageText = [&](const QString &file, int page) {
            return run(u"pdftotext"_s,
                { u"-layout"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), file, u"-"_s });
        };
        const auto pageMark = [](int page, int of) {
            return SheetText::digits(QString::number(page)) + u" / "_s + SheetText::digits(QString::number(of));
        };
        for (int page = 1; page <= entryPages; ++page) {
            QString before = pageText(plainPath, page);
            // The page mark is the one text allowed to change, because the summary raises the
            // total: ১ / ১ becomes ১ / ২. After the replacement the page's text, spacing included,
            // must be identical.
            before.replace(pageMark(page, entryPages), pageMark(page, writer.pageCount()));
            QCOMPARE(pageText(path, page), before);
        }

        // The summary's lines of money, page after page: each head's figures,
        // the total; then each budgeted head's budget, spent and remaining.
        QList<QStringList> lines;
        QString summary;
        for (int page = entryPages + 1; page <= writer.pageCount(); ++page) {
            const QString text = pageText(path, page);
            QVERIFY2(text.contains(pageMark(page, writer.pageCount())), qPrintable(text));
            summary += text;
            lines += moneyLines(text);
        }
        QList<QStringList> expected;
        // The lines are expected in the order of the rows and with four figures each. A head
        // without movement must still print its zeros, or the lists would no longer line up.
        for (const HeadRow &row : totals.rows) {
            expected.append({ Format::money(row.sums.income), Format::money(row.sums.expense),
                Format::money(row.sums.pendingAmount), Format::money(row.sums.rejectedAmount) });
        }
        const CashTotals &cards = writer.totals();
        expected.append({ Format::money(cards.income), Format::money(cards.expense), Format::money(cards.pendingAmount),
            Format::money(cards.rejectedAmount) });
        // Decided by the budgets found and not by withBudgets, which is true for any fiscal year,
        // even one without a budget.
        if (totals.budgetTotal > 0) {
            qint64 budgetSum = 0;
            for (const HeadRow &row : totals.rows) {
                if (row.hasBudget) {
                    expected.append({ Format::money(row.budget), Format::money(row.spentApproved),
                        Format::money(row.spentPending), Format::money(row.remaining) });
                    QVERIFY2(summary.contains(HeadTotals::shareText(row.sharePercent)), qPrintable(row.name));
                    budgetSum += row.budget;
                }
            }
            QCOMPARE(totals.budgetTotal, budgetSum);
            // One printed line is left over, the total of the budgets. Its first figure is checked
            // by itself and the line is then removed, so that the comparison after this block can
            // demand equality of everything else.
            QCOMPARE(expected.size(), lines.size() - 1); // the budgets' total line
            QCOMPARE(lines.last().first(), Format::money(budgetSum));
            lines.removeLast();
        }
        QCOMPARE(lines, expected);
        if (QByteArray(QTest::currentDataTag()) == "a fiscal year with budgets") {
            QVERIFY(summary.contains(u"২০২৪-২৫"_s));
            // Head 3 stands third. Its approved payments are 120000 against a budget of 100000,
            // which makes 120%. The receipt of 1500 on the same head does not lower the share; set
            // off against the payment it would give 118.5%.
            QVERIFY(totals.rows.at(2).overBudget); // sundries: 1,200.00 of 1,000.00
            QVERIFY(summary.contains(u"১২০%"_s));
        }
    }

    void cancelLeavesNoFile()
    {
        const EntryList list = spread(QDate(2024, 3, 1), 300);
        SheetWriter writer(list, options(SheetPeriod::month(QDate(2024, 3, 1))));
        const QString path = m_dir.filePath(u"cancelled.pdf"_s);
        SheetWriter::Result result {};
        QString error;
        // The callback lets the writing run until half of the work is reported and then returns
        // false. Cancelling is not an error: writePdf() still returns true, and the result tells
        // the two outcomes apart. No part-written file may stay at the path.
        QVERIFY(writer.writePdf(path, result, error, [](qint64 done, qint64 total) { return done < total / 2; }));
        QCOMPARE(result, SheetWriter::Result::Cancelled);
        QVERIFY(!QFile::exists(path));
    }

    // Landscape: A4 across, fewer rows to a page than upright.
    void landscapeIsA4Across()
    {
        const EntryList list = spread(QDate(2024, 3, 1), 100);
        SheetOptions across = options(SheetPeriod::month(QDate(2024, 3, 1)));
        across.orientation = QPageLayout::Landscape;
        SheetWriter writer(list, across);
        const QString path = m_dir.filePath(u"landscape.pdf"_s);
        SheetWriter::Result result {};
        QString error;
        QVERIFY2(writer.writePdf(path, result, error), qPrintable(error));
        QCOMPARE(result, SheetWriter::Result::Written);
        const QString info = run(u"pdfinfo"_s, { path });
        // A4 across is 842 by 595 points. The pattern takes 841 or 842 with any decimals, so
        // rounding in the file does not matter.
        QVERIFY2(info.contains(QRegularExpression(u"Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"_s)),
            qPrintable(info));
        // Upright and landscape are measured with rows from the same spread(), so the smaller
        // count comes from the page's shape.
        QVERIFY(writer.pageStarts().at(1) < firstPageRows());
    }

    void periods_data()
    {
        QTest::addColumn<SheetPeriod>("period");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("fiscalName");
        // The fiscal year runs from 1 July to 30 June, so 30 June 2025 still belongs to 2024-25
        // and the next day opens 2025-26. The row across the century checks that the short second
        // year keeps two digits: 2100 becomes ০০.
        QTest::newRow("fiscal from June") << SheetPeriod::fiscalYear(QDate(2025, 6, 30)) << QDate(2024, 7, 1)
                                          << QDate(2025, 6, 30) << u"অর্থবছর ২০২৪-২৫"_s << u"২০২৪-২৫"_s;
        QTest::newRow("fiscal from July") << SheetPeriod::fiscalYear(QDate(2025, 7, 1)) << QDate(2025, 7, 1)
                                          << QDate(2026, 6, 30) << u"অর্থবছর ২০২৫-২৬"_s << u"২০২৫-২৬"_s;
        QTest::newRow("fiscal across a century") << SheetPeriod::fiscalYear(QDate(2099, 8, 1)) << QDate(2099, 7, 1)
                                                 << QDate(2100, 6, 30) << u"অর্থবছর ২০৯৯-০০"_s << u"২০৯৯-০০"_s;
        QTest::newRow("leap February") << SheetPeriod::month(QDate(2024, 2, 10)) << QDate(2024, 2, 1)
                                       << QDate(2024, 2, 29) << u"২০২৪"_s << u"২০২৩-২৪"_s;
        QTest::newRow("range either way") << SheetPeriod::range(QDate(2024, 3, 9), QDate(2024, 3, 2))
                                          << QDate(2024, 3, 2) << QDate(2024, 3, 9) << u"–"_s << u"২০২৩-২৪"_s;
    }

    void periods()
    {
        QFETCH(SheetPeriod, period);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, words);
        QFETCH(QString, fiscalName);
        QCOMPARE(period.first, first);
        QCOMPARE(period.last, last);
        // The words need just contain the expected part. The month and range rows name a fragment,
        // the year or the dash, and not the full text.
        QVERIFY2(period.words().contains(words), qPrintable(period.words()));
        QCOMPARE(period.fiscalYearName(), fiscalName);
    }

    // The sheet of closed days says who closed them and when, with the seal,
    // whose closing balance is the sheet's own; one of days opened again says
    // who opened them and why; one whose book no longer matches its seal warns.
    void closedDaysSayWhoClosedThem_data()
    {
        QTest::addColumn<RecordList>("closes"); // newest first
        QTest::addColumn<SheetPeriod>("period");
        QTest::addColumn<QString>("sealDay"); // the close the sheet names; empty: none
        QTest::addColumn<QStringList>("lines");

        // October and November: a receipt or payment each day.
        const EntryList book = spread(QDate(2026, 10, 1), 61, false);
        const SheetPeriod november = SheetPeriod::month(QDate(2026, 11, 1));
        const Record october = closeOf(book, u"2026-10-31"_s, "2026-11-01T03:00:00Z");
        const Record closed = closeOf(book, u"2026-11-30"_s, "2026-12-01T04:30:00Z");
        const QString closedBy = u"বন্ধ করেছেন anika, ১ ডিসেম্বর, ২০২৬, ১০:৩০"_s;
        QTest::newRow("month closed through its last day")
            << RecordList { closed, october } << november << u"2026-11-30"_s << QStringList { closedBy };
        // The sheet names the close that covers its last day, even when that close ends later than
        // the sheet. The time 04:30 UTC is printed as 10:30.
        QTest::newRow("closed by a later close")
            << RecordList { closeOf(book, u"2026-12-31"_s, "2027-01-01T04:30:00Z"), october } << november
            << u"2026-12-31"_s << QStringList { u"বন্ধ করেছেন anika, ১ জানুয়ারী, ২০২৭, ১০:৩০"_s };
        // November's last day is still open here, so the sheet says nothing about closing.
        QTest::newRow("only its first days closed")
            << RecordList { closeOf(book, u"2026-11-15"_s, "2026-11-16T03:00:00Z") } << november << QString()
            << QStringList {};
        QTest::newRow("closed before it") << RecordList { october } << november << QString() << QStringList {};
        // The balance is 100 paisa off. The sheet must still say who closed it, and add the
        // warning instead of hiding the seal.
        QTest::newRow("seal no longer matches")
            << RecordList { closeOf(book, u"2026-11-30"_s, "2026-12-01T04:30:00Z", 100) } << november
            << u"2026-11-30"_s << QStringList { closedBy, SheetText::sealBroken };
        // The newest record decides: the full re-open undoes both closes. The sheet names who
        // opened the book, through which day it had been closed, and the reason; no seal is
        // expected.
        QTest::newRow("opened again fully")
            << RecordList { reopenOf(nullptr, "2026-12-02T05:00:00Z", u"ভুল সংশোধন"_s), closed, october } << november
            << QString()
            << QStringList { u"হিসাব আবার খুলেছেন anika, ২ ডিসেম্বর, ২০২৬, ১১:০০ (%1 পর্যন্ত বন্ধ ছিল)"_s.arg(Format::readableDay(u"2026-11-30"_s)),
                   u"কারণ: ভুল সংশোধন"_s };
        QTest::newRow("opened again after October")
            << RecordList { reopenOf("2026-10-31", "2026-12-02T05:00:00Z", u"ভুল"_s), closed, october } << november
            << QString()
            << QStringList { u"হিসাব আবার খুলেছেন anika, ২ ডিসেম্বর, ২০২৬, ১১:০০ (%1 পর্যন্ত বন্ধ ছিল)"_s.arg(Format::readableDay(u"2026-11-30"_s)),
                   u"কারণ: ভুল"_s };
        // The same three records as in the row before, seen from October. The re-open keeps the
        // book closed through 31 October, so this sheet still shows the close made on 1 November.
        QTest::newRow("October stays closed after November opened")
            << RecordList { reopenOf("2026-10-31", "2026-12-02T05:00:00Z", u"ভুল"_s), closed, october }
            << SheetPeriod::month(QDate(2026, 10, 1)) << u"2026-10-31"_s
            << QStringList { u"বন্ধ করেছেন anika, ১ নভেম্বর, ২০২৬, ০৯:০০"_s };
        // Opened back to a day no close ended on: the re-open seals the days it keeps closed.
        Record keptClosed = reopenOf("2026-11-20", "2026-12-02T05:00:00Z", u"ভুল"_s);
        // The re-open takes its figures from a seal worked out through 20 November. It thereby
        // acts as the close of the days it keeps, and the sheet is expected to give its time,
        // 05:00 UTC printed as 11:00.
        const Record sealOf20 = closeOf(book, u"2026-11-20"_s, "2026-12-02T05:00:00Z");
        for (const char *key : { "count", "income", "expense", "balance" }) {
            keptClosed[key] = sealOf20[key];
        }
        QTest::newRow("opened back to a day of its own")
            << RecordList { keptClosed, closed } << SheetPeriod::range(QDate(2026, 11, 1), QDate(2026, 11, 20))
            << u"2026-11-20"_s << QStringList { u"বন্ধ করেছেন anika, ২ ডিসেম্বর, ২০২৬, ১১:০০"_s };
        // A close newer than the re-open wins, so the sheet names the time of the new close and no
        // longer mentions the opening.
        QTest::newRow("closed again after opening")
            << RecordList { closeOf(book, u"2026-11-30"_s, "2026-12-03T04:30:00Z"),
                   reopenOf(nullptr, "2026-12-02T05:00:00Z", u"ভুল"_s), closed }
            << november << u"2026-11-30"_s << QStringList { u"বন্ধ করেছেন anika, ৩ ডিসেম্বর, ২০২৬, ১০:৩০"_s };
    }
    void closedDaysSayWhoClosedThem()
    {
        QFETCH(RecordList, closes);
        QFETCH(SheetPeriod, period);
        QFETCH(QString, sealDay);
        QFETCH(QStringList, lines);

        // This must be the same book as in the data function, since the seals there were worked
        // out from it. Any difference would make a good seal look broken.
        const EntryList book = spread(QDate(2026, 10, 1), 61, false);
        SheetOptions withCloses = options(period);
        withCloses.closes = closes;
        SheetWriter writer(book, withCloses);
        const QStringList said = writer.closingLines();
        QCOMPARE(said.isEmpty(), lines.isEmpty());
        if (lines.isEmpty()) {
            QVERIFY(!writer.closing());
        }
        // The first line whole; the seal's line after it holds the seal's figures.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The first expected line is compared with the first one said, the others are counted
            // from the end. With three lines said and two expected, i = 1 looks at 3 - 2 + 1 = 2,
            // the warning, and passes over the seal's line. value() gives an empty string when
            // there are too few lines, so the comparison fails instead of the index.
            QCOMPARE(said.value(i == 0 ? 0 : said.size() - lines.size() + i), lines.at(i));
        }

        const QString path
            = m_dir.filePath(u"closed-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".pdf"_s);
        SheetWriter::Result result {};
        QString error;
        QVERIFY2(writer.writePdf(path, result, error), qPrintable(error));
        QCOMPARE(result, SheetWriter::Result::Written);
        const QString whole = run(u"pdftotext"_s, { u"-layout"_s, path, u"-"_s });
        QCOMPARE(whole.contains(u"anika"_s), !lines.isEmpty());
        if (sealDay.isEmpty()) {
            return;
        }
        // The seal as printed: the close's figures, and when it closes the
        // sheet's last day its balance is the sheet's own closing balance.
        const Record close = *std::find_if(closes.cbegin(), closes.cend(),
            [&](const Record &item) {
                // A full re-open has no seal: value() where a member may be missing.
                return item.value("day", Json()) == sealDay.toStdString()
                    && item.value("count", Json()).is_number_integer();
            });
        // The seal is the last line with money in the document, printed after the totals. Its
        // three figures are income, expense and balance, in that order.
        const QList<QStringList> money = moneyLines(whole);
        const QStringList sealLine = money.last();
        QCOMPARE(sealLine,
            (QStringList { Format::money(close["income"].get<qint64>()), Format::money(close["expense"].get<qint64>()),
                Format::money(close["balance"].get<qint64>()) }));
        // The same expense also stands in the totals when the book is sealed from its start, so
        // the last matching line is taken. The count has no taka sign and is not found by
        // moneyLines(); it is looked for in the line's text.
        const QString sealText = whole.split(u'\n').filter(Format::money(close["expense"].get<qint64>())).last();
        QVERIFY2(sealText.contains(SheetText::digits(QString::number(close["count"].get<qint64>()))), qPrintable(sealText));
        // The balances can be compared when the seal ends on the sheet's last day and has not been
        // put wrong on purpose. A close through 31 December does not qualify for a November sheet,
        // so that row skips this check.
        if (period.last == QDate::fromString(sealDay, Qt::ISODate) && !lines.contains(SheetText::sealBroken)) {
            QCOMPARE(sealLine.last(), Format::money(writer.totals().closing));
            QCOMPARE(money.at(money.size() - 2).last(), Format::money(writer.totals().closing)); // the totals' closing row
        }
    }

    void bangladeshTime()
    {
        // Bangladesh is six hours ahead of UTC, so 19:05 on 30 June is 01:05 on 1 July. The
        // example crosses midnight and the month's end, which shows that the date moves with the
        // hour.
        const QDateTime utc(QDate(2024, 6, 30), QTime(19, 5), Qt::UTC);
        QCOMPARE(SheetText::bangladeshTime(utc), u"১ জুলাই, ২০২৪, ০১:০৫"_s);
    }

private:
    static QStringList conjunctTitles()
    {
        return { u"ক্ষতিপূরণ"_s, u"স্বাস্থ্য খাত"_s, u"ক্যাশ জমা"_s, u"অর্থ সম্পাদক"_s, u"কর্মী প্রশিক্ষণ"_s, u"রক্ষণাবেক্ষণ"_s,
            u"শিক্ষা উপকরণ"_s, u"চা-নাস্তা"_s };
    }

    // Titles and notes as bookkeepers write them: conjuncts (ক্ষ, স্ব, ন্ত্র, ক্ত),
    // ya-phala (ক্যা), reph (র্ক), vowel signs before and around their consonant,
    // chandrabindu, khanda ta, and Latin letters and digits among the Bengali.
    static QStringList conjunctRichTitles()
    {
        // textReadsBack() and looksAsBefore() give each title its own day in March 2024. A longer
        // list has to stay within the days left there: 22 titles for the first, 31 for the second.
        return { u"ক্ষতিপূরণ ও রক্ষণাবেক্ষণ"_s, u"স্বাস্থ্য খাতে ব্যয়"_s, u"ক্যাশ জমা (ব্যাংক)"_s,
            u"যন্ত্রপাতি ও মন্ত্রণালয়ের চিঠি"_s, u"কর্মী প্রশিক্ষণ কর্মশালা"_s, u"অর্থ সম্পাদকের সম্মানী"_s, u"শিক্ষা উপকরণ ক্রয়"_s,
            u"চা-নাস্তা ও আপ্যায়ন"_s, u"Laptop HP 250 G8 মেরামত"_s, u"বিদ্যুৎ বিল - জুন 2024"_s, u"স্ত্রী ও সন্তানের চিকিৎসা"_s,
            u"ট্রাক ভাড়া ১২টি ট্রিপ"_s, u"পৌঁছানো কৌশল ও সৌজন্য"_s, u"উজ্জ্বল দৃষ্টি ত্রৈমাসিক"_s, u"রক্তদান কর্মসূচি"_s };
    }

    static QStringList conjunctRichNotes()
    {
        // looksAsBefore() picks from the first three notes by index, so the list must not become
        // shorter than that. textReadsBack() goes through all of them in turn.
        return { u"রাষ্ট্রীয় কোষাগারে জমা"_s, u"দ্রুত সম্পন্ন করতে হবে"_s, u"Invoice #A-17/2024, ভ্যাট ১৫%"_s,
            u"অর্কিড ও পদ্মফুল"_s, u"সংরক্ষিত নথি নং ৩৪৫"_s };
    }

    // Shared by the test functions, each of which writes under file names of its own. The
    // directory and the files in it go when the test object is destroyed, unless initTestCase()
    // switched that off.
    QTemporaryDir m_dir;
};

// The macro supplies main() with the application object that Qt needs before text can be painted.
// The moc file is included by hand because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(SheetWriterTest)
#include "tst_sheetwriter.moc"
