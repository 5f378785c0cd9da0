// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The exported files and the import's dry run: texts and amounts through a
// CSV and an XLSX file and back, the XLSX file as openpyxl reads it, and the
// import's refusals with their lines and reasons.

#include "exchange/CsvFile.h"
#include "exchange/ExchangeCells.h"
#include "exchange/ExchangeText.h"
#include "exchange/ImportPlan.h"
#include "exchange/XlsxFile.h"
#include "protocol/Amount.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// The last day the book takes in these tests.
const QDate today(2026, 12, 15);

// Builds an entry in the record form the export takes. The amount is in paisa, so 12345 stands for
// 123.45 taka. The reviewer and the rejection reason are null, and csvLayout expects null to come
// out as an empty cell.
Record entry(qint64 id, const QString &day, const char *kind, const QString &title, const QString &notes, qint64 paisa,
    const char *status = "approved")
{
    Record r = Json::object();
    r["id"] = id;
    r["version"] = 1;
    r["day"] = day.toStdString();
    r["kind"] = kind;
    r["title"] = title.toStdString();
    r["notes"] = notes.toStdString();
    r["amount"] = paisa;
    r["status"] = status;
    r["author"] = "boss";
    r["reviewer"] = nullptr;
    r["rejection_reason"] = nullptr;
    return r;
}

// Puts the UTF-8 byte order mark before the text, the same three bytes csvLayout expects at the
// start of an exported file. Tests that need a file without the mark pass plain bytes instead.
QByteArray csv(const QString &text)
{
    return "\xEF\xBB\xBF" + text.toUtf8();
}

// A file that cannot be opened gives empty bytes and no failure here, so the mistake shows up in
// the caller's next comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Raw deflate data of `repeats` copies of `chunk`: the chunk is compressed
// once, ended by a full flush so that its block stands alone, and repeated;
// so a part that unpacks to hundreds of megabytes costs the test kilobytes.
QByteArray deflated(const QByteArray &chunk, int repeats, bool finished = true)
{
    z_stream stream {};
    // The negative window size asks zlib for raw deflate data without its own header and checksum,
    // which is the form a ZIP part holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // The chunk is compressed by a single deflate call, so the buffer must hold the whole result.
    // deflateBound gives the worst case for the data, and the extra 64 bytes leave room for the
    // flush marker.
    QByteArray block(int(deflateBound(&stream, uLong(chunk.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.constData()));
    stream.avail_in = uInt(chunk.size());
    stream.next_out = reinterpret_cast<Bytef *>(block.data());
    stream.avail_out = uInt(block.size());
    // A full flush ends the output on a byte boundary and forgets the earlier input. Without it a
    // repeated copy could begin in the middle of a byte or refer back to data that differs from
    // one copy to the next.
    deflate(&stream, Z_FULL_FLUSH);
    // avail_out is the room left unused, so taking it from the buffer size leaves just the bytes
    // written.
    block.resize(block.size() - qsizetype(stream.avail_out));
    // The closing block goes into a buffer of its own, because it must come once, after all the
    // copies. Inside the repeated block it would end the stream after the first copy.
    QByteArray end(64, '\0');
    stream.next_out = reinterpret_cast<Bytef *>(end.data());
    stream.avail_out = uInt(end.size());
    deflate(&stream, Z_FINISH);
    end.resize(end.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    // Without the closing block the data stops at a clean block boundary but never says that it is
    // finished. That is how the case of deflate data cut short is made.
    return block.repeated(repeats) + (finished ? end : QByteArray());
}

// Appends the lowest size bytes of the value, lowest byte first, as ZIP stores its numbers. For
// example 0x04034b50 with size 4 becomes 50 4B 03 04, the letters PK followed by 3 and 4. Higher
// bytes are dropped, so the value must fit the size.
void putLittleEndian(QByteArray &out, quint32 value, int size)
{
    for (int i = 0; i < size; ++i) {
        out.append(char((value >> (8 * i)) & 0xFF));
    }
}

// A ZIP archive of one deflated part that claims to unpack to `claimed` bytes.
QByteArray zipOf(const QByteArray &name, const QByteArray &data, quint32 claimed)
{
    // The archive is laid out by hand because a ZIP library would write the true unpacked size.
    // The local header comes to 30 bytes before the name, and the 8 among its first fields marks
    // the part as deflated.
    QByteArray local;
    putLittleEndian(local, 0x04034b50, 4);
    for (quint32 v : { 20u, 0u, 8u, 0u, 0u }) {
        putLittleEndian(local, v, 2);
    }
    putLittleEndian(local, 0, 4); // CRC-32: never checked by readers of the sizes
    putLittleEndian(local, quint32(data.size()), 4);
    // The claimed size stands here and again in the directory entry, so a reader finds the same
    // claim whichever of the two it consults. The packed size before it is true in both places.
    putLittleEndian(local, claimed, 4);
    putLittleEndian(local, quint32(name.size()), 2);
    putLittleEndian(local, 0, 2);
    local += name + data;
    QByteArray directory;
    putLittleEndian(directory, 0x02014b50, 4);
    for (quint32 v : { 20u, 20u, 0u, 8u, 0u, 0u }) {
        putLittleEndian(directory, v, 2);
    }
    putLittleEndian(directory, 0, 4);
    putLittleEndian(directory, quint32(data.size()), 4);
    putLittleEndian(directory, claimed, 4);
    putLittleEndian(directory, quint32(name.size()), 2);
    for (int i = 0; i < 4; ++i) {
        putLittleEndian(directory, 0, 2);
    }
    // The directory entry points at offset 0 because the one local header is the first thing in
    // the archive. Putting anything before it would mean changing this offset.
    putLittleEndian(directory, 0, 4);
    putLittleEndian(directory, 0, 4); // the local header's offset
    directory += name;
    QByteArray end;
    putLittleEndian(end, 0x06054b50, 4);
    for (quint32 v : { 0u, 0u, 1u, 1u }) {
        putLittleEndian(end, v, 2);
    }
    putLittleEndian(end, quint32(directory.size()), 4);
    // The directory starts right after the local part, so its offset equals that part's size. This
    // field takes bytes 16 to 19 of the 22-byte end record, which the case of a directory past the
    // end relies on.
    putLittleEndian(end, quint32(local.size()), 4);
    putLittleEndian(end, 0, 2);
    return local + directory + end;
}

// Debian's Python, which has Debian's openpyxl; another found first on the
// PATH (a virtual environment) may not.
QString python3()
{
    // Searches /usr/bin alone, not the PATH. If nothing is found there, the bare name is returned
    // and QProcess looks it up on the PATH when the script is started.
    const QString debian = QStandardPaths::findExecutable(u"python3"_s, { u"/usr/bin"_s });
    return debian.isEmpty() ? u"python3"_s : debian;
}

const QString heading = u"তারিখ,ধরন,বিবরণ,মন্তব্য,পরিমাণ (টাকা)\r\n"_s;

// Takes the record by value and returns the changed copy. An entry that has not passed through
// here lacks the head key altogether, which is how the tests make an entry without a head.
Record withHead(Record record, qint64 head)
{
    record["head"] = head;
    return record;
}

// Salaries and travel (switched off) for expenses, donations for income,
// sundries for both, a travel fund for expenses.
HeadList bookHeads()
{
    // The tests compare these ids directly, so renumbering the heads breaks them. The last one has
    // a Latin name because Bengali letters have no upper and lower case, and the case-blind match
    // needs a name that does.
    return HeadList({
        { 1, u"বেতন"_s, Head::Kind::Expense, 1, true },
        { 2, u"অনুদান"_s, Head::Kind::Income, 2, true },
        { 3, u"বিবিধ"_s, Head::Kind::Both, 3, true },
        { 4, u"ভ্রমণ"_s, Head::Kind::Expense, 4, false },
        { 5, u"Travel Fund"_s, Head::Kind::Expense, 5, true },
    });
}

} // namespace

// Qt Test calls a slot once for each row of the slot with the same name and _data at its end, and
// once if there is no such table. QFETCH looks columns up by the name and type given to addColumn,
// so the two must be changed together.
class ExchangeTest : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole run, removed with its contents when the test object goes. Tests
    // use different file names in it, while the rows of one table write over the same file, so a
    // file has to be read before the next write to it.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<qint64>("paisa");

        QTest::newRow("comma") << u"expense"_s << u"চা, নাস্তা, পানি"_s << u"অফিস, ঢাকা"_s << qint64(12345);
        QTest::newRow("quotes") << u"income"_s << u"তিনি বললেন \"ঠিক আছে\""_s << u"\"\"\""_s << qint64(100);
        QTest::newRow("line breaks in notes")
            << u"expense"_s << u"মেরামত"_s << u"প্রথম লাইন\nদ্বিতীয় লাইন\n\nচতুর্থ, \"শেষ\""_s << qint64(5000);
        // Texts that a spreadsheet could take for a formula. The CSV file carries them with a
        // quote in front, so this and the next rows show that the import takes that quote off
        // again and returns the text as typed.
        QTest::newRow("leading =") << u"income"_s << u"=SUM(A1:A9)"_s << u"=HYPERLINK(\"http://x\")"_s << qint64(1);
        QTest::newRow("leading +") << u"income"_s << u"+৮৮০১৭১১০০০০০০"_s << u"+1"_s << qint64(99);
        QTest::newRow("leading -") << u"expense"_s << u"-৫০০ ফেরত"_s << u"-"_s << qint64(50000);
        QTest::newRow("leading @") << u"expense"_s << u"@রহিম"_s << u"@SUM(1)"_s << qint64(7);
        // A text that already starts with a quote and then a formula sign needs a second quote on
        // export. Otherwise the import would take the user's own quote for an added one and lose
        // it.
        QTest::newRow("leading quote then =") << u"expense"_s << u"'=কোট"_s << u"''+"_s << qint64(8);
        QTest::newRow("leading quote alone") << u"expense"_s << u"'ঠিক'"_s << u"'"_s << qint64(9);
        // Joined letters and, in the last word, an invisible joiner. Dropping the joiner or
        // changing the order of code points would alter the text, and the plain string comparison
        // would show it.
        QTest::newRow("conjuncts") << u"expense"_s
                                   << u"ক্ষ্ম স্ত্র ন্ত্র জ্ঞ র‍্যাব"_s
                                   << u"দ্ব্য ঙ্ক্ষ"_s << qint64(250075);
        // Emoji lie beyond the 16-bit range and take two QChars each, and the family is several of
        // them held together by joiners. Handling the text one QChar at a time could split them.
        QTest::newRow("emoji") << u"income"_s << u"🎉 উৎসব 👍🏽 👨‍👩‍👧"_s << u"😀"_s
                               << qint64(42);
        // XML 1.0 has no way to hold U+0001 or U+001F, not even as a character reference, so the
        // workbook must carry them in some escaped form. These characters stand in the notes
        // because the import refuses them in a title.
        QTest::newRow("control characters in notes")
            << u"expense"_s << u"ঘণ্টা"_s << u"ক\u0001খ\u001Fগ\u007Fঘ\u0085ঙ"_s << qint64(3);
        // Texts that look like the workbook's own escapes for characters. If they were written as
        // they are, _x0041_ could come back as the letter A, so this row fails unless such text is
        // itself protected.
        QTest::newRow("escape-like texts")
            << u"income"_s << u"_x0041_ _x005F_"_s << u"_x00_ _X0041_ __x0041__"_s << qint64(4);
        QTest::newRow("empty notes") << u"expense"_s << u"কাগজ"_s << QString() << qint64(1000);
        QTest::newRow("0.01") << u"expense"_s << u"এক পয়সা"_s << QString() << qint64(1);
        QTest::newRow("1234567.89") << u"income"_s << u"বড় অঙ্ক"_s << QString() << qint64(123456789);
        // 999999999999 paisa is 9999999999.99 taka, ten digits before the point. One more digit is
        // refused, as the eleven digits row of refusedRows shows.
        QTest::newRow("largest") << u"income"_s << u"সবচেয়ে বড়"_s << QString() << qint64(999999999999);
    }
    // Each case through a CSV file and an XLSX file, and imported again.
    void roundTrip()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, notes);
        QFETCH(qint64, paisa);
        // The first entry falls on the day before the period. It must stay out of both files, so
        // the single row read back is known to be the case under test.
        const EntryList list { entry(7, u"2024-03-05"_s, "income", u"আগের"_s, QString(), 1),
            entry(8, u"2024-03-06"_s, kind.toLatin1().constData(), title, notes, paisa) };
        const SheetPeriod period = SheetPeriod::day(QDate(2024, 3, 6));
        const CashTotals totals = CashTotals::calculateDays(list, period.first, period.last);
        QCOMPARE(totals.periodEntries.size(), 1);

        const QString xlsxPath = m_dir.filePath(u"round.xlsx"_s);
        QCOMPARE(XlsxFile::write(xlsxPath, totals, period), QString());
        // Both formats go to the same dryRun as bare bytes, with no file name or format given, so
        // the import has to tell them apart by their content.
        const QByteArray files[] = { CsvFile::exportBytes(list, totals.periodEntries), readAll(xlsxPath) };
        for (const QByteArray &file : files) {
            const ImportPlan plan = ImportPlan::dryRun(file, today);
            QCOMPARE(plan.error, QString());
            QCOMPARE(plan.refused.size(), 0);
            QCOMPARE(plan.rows.size(), 1);
            const ImportRow &row = plan.rows.first();
            QCOMPARE(row.line, 2);
            QCOMPARE(row.day, u"2024-03-06"_s);
            QCOMPARE(row.kind, kind);
            QCOMPARE(row.title, title);
            QCOMPARE(row.notes, notes);
            QCOMPARE(row.paisa, paisa);
        }
    }

    void csvLayout()
    {
        // One entry that needs several rules at once: a title with a formula sign, and notes with
        // a comma, a line break and quotes. It is rejected, to show that the status is written out
        // in words.
        const EntryList list { entry(
            31, u"2024-03-06"_s, "expense", u"=1+1"_s, u"ক, খ\r\n\"গ\""_s, 123456, "rejected") };
        Record rejected = list.record(list.at(0));
        const CashTotals totals = CashTotals::calculateDays(list, QDate(2024, 3, 1), QDate(2024, 3, 31));
        const QByteArray bytes = CsvFile::exportBytes(list, totals.periodEntries);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The bytes after the mark are compared exactly. The title gains a quote in front, the
        // notes are enclosed with their own quotes doubled and their line break kept, 123456 paisa
        // becomes 1234.56, and the null reviewer and reason leave two empty cells.
        QCOMPARE(bytes.mid(3),
            u"তারিখ,ধরন,বিবরণ,মন্তব্য,পরিমাণ (টাকা),অবস্থা,লেখক,পর্যালোচক,বাতিলের কারণ,আইডি,সংস্করণ\r\n"
            u"2024-03-06,খরচ,'=1+1,\"ক, খ\r\n\"\"গ\"\"\",1234.56,বাতিল হয়েছে,boss,,,31,1\r\n"_s.toUtf8());
        Q_UNUSED(rejected);
    }

    void formulaQuote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("=") << u"=A1"_s << u"'=A1"_s;
        QTest::newRow("+") << u"+A1"_s << u"'+A1"_s;
        QTest::newRow("-") << u"-A1"_s << u"'-A1"_s;
        QTest::newRow("@") << u"@A1"_s << u"'@A1"_s;
        // A tab or carriage return at the start gets a quote as the formula signs do.
        QTest::newRow("tab") << u"\tA1"_s << u"'\tA1"_s;
        QTest::newRow("carriage return") << u"\rA1"_s << u"'\rA1"_s;
        QTest::newRow("quote before =") << u"'=A1"_s << u"''=A1"_s;
        // A text made of two quotes gets a third, so that taking one off gives the two back.
        QTest::newRow("two quotes") << u"''"_s << u"'''"_s;
        // A quote before an ordinary letter is left alone in both directions. unquoted must
        // therefore look at what follows the quote, as removing a leading quote blindly would
        // spoil this text.
        QTest::newRow("quote before text") << u"'ক"_s << u"'ক"_s;
        QTest::newRow("= inside") << u"ক=খ"_s << u"ক=খ"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void formulaQuote()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        // The two functions are checked as inverses on the same pair. A change to the rule in one
        // of them has to be made in the other, or exported texts would not come back unchanged.
        QCOMPARE(ExchangeCells::quoted(text), written);
        QCOMPARE(ExchangeCells::unquoted(written), text);
    }

    void csvReading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QStringList>("lastCells");
        QTest::newRow("LF, no mark") << QByteArray("a,b\nc,d\n") << QList<int> { 1, 2 }
                                     << QStringList { u"c"_s, u"d"_s };
        QTest::newRow("CR only") << QByteArray("a,b\rc,d") << QList<int> { 1, 2 } << QStringList { u"c"_s, u"d"_s };
        QTest::newRow("break in quotes") << QByteArray("a\r\n\"x\r\ny\",z\r\n\r\nq,\"\"\r\n") << QList<int> { 1, 2, 5 }
                                         << QStringList { u"q"_s, QString() };
        QTest::newRow("blank records") << QByteArray(",,\r\nk\r\n,\r\n") << QList<int> { 2 } << QStringList { u"k"_s };
    }
    void csvReading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, lastCells);
        const CsvFile::ReadResult read = CsvFile::read(bytes);
        QCOMPARE(read.error, QString());
        QList<int> got;
        for (const CsvFile::Row &row : read.rows) {
            got << row.line;
        }
        QCOMPARE(got, lines);
        // last() needs at least one row. The comparison of the lines before it has ended the test
        // if there were none, since no case expects an empty list.
        QCOMPARE(read.rows.last().cells, lastCells);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // The byte FF cannot occur anywhere in valid UTF-8, so this cannot be read as text by
        // accident.
        QTest::newRow("not UTF-8") << QByteArray("a,b\n\xff\xfe,c\n") << u"UTF-8"_s;
        QTest::newRow("open quote") << QByteArray("a,b\n\"c,d\n") << u"২ নম্বর লাইনে"_s;
        // The ZIP signature sends these bytes to the workbook reader, so the message must speak of
        // XLSX and not of a faulty CSV file.
        QTest::newRow("broken zip") << QByteArray("PK\x03\x04garbage", 11) << u"XLSX"_s;
        QTest::newRow("no columns") << csv(u"a,b,c\r\n1,2,3\r\n"_s) << u"কলাম"_s;
        // With only the byte order mark the file is not empty in bytes but has no rows. It is
        // reported as such, not as a file without the needed columns.
        QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF") << u"কোনো সারি নেই"_s;
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const ImportPlan plan = ImportPlan::dryRun(bytes, today);
        // A part of the message is looked for, so the rest of the wording may change. On a failure
        // the whole error is printed.
        QVERIFY2(plan.error.contains(error), qPrintable(plan.error));
        QVERIFY(plan.rows.isEmpty());
    }

    // A workbook is unpacked within a budget whatever sizes it claims: a
    // small file that unpacks past the budget is refused, not unpacked, and
    // a part with a wrong claimed size is still read as it really unpacks.
    void workbookUnpackedWithinBudget_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("rows");
        const QByteArray sheetName("xl/worksheets/sheet1.xml");
        const QByteArray megabyte(1024 * 1024, ' ');
        // The budget in whole megabytes, plus 16. The division rounds down, and the extra copies
        // make sure the data is past the budget in any case.
        const int past = int(XlsxFile::unpackedBudget / megabyte.size()) + 16;
        QTest::newRow("claims 100 bytes, unpacks past the budget")
            << zipOf(sheetName, deflated(megabyte, past), 100) << u"খুব বড়"_s << 0;
        // The same data with an honest claim. Together with the row before it this shows that the
        // refusal depends on the real amount, whether or not the header gives it away.
        QTest::newRow("claims its size, past the budget")
            << zipOf(sheetName, deflated(megabyte, past), quint32(past) * quint32(megabyte.size())) << u"খুব বড়"_s
            << 0;
        // The smallest sheet that serves here: two rows with one text cell each, the texts written
        // inside the cells so that the archive needs no second part. The 2 expected below counts
        // the heading row too, as read does not set it apart.
        const QByteArray sheet = "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>day</t></is></c></row>"
                                 "<row r=\"2\"><c t=\"inlineStr\"><is><t>x</t></is></c></row></sheetData></worksheet>";
        QTest::newRow("claims 1 byte, unpacks to a small sheet") << zipOf(sheetName, deflated(sheet, 1), 1) << QString()
                                                                << 2;
        // Three whole copies of the sheet without the closing block. What could be unpacked must
        // not pass as a sheet, so no rows are expected.
        QTest::newRow("deflate data cut short") << zipOf(sheetName, deflated(sheet, 3, false), 1)
                                                << u"XLSX"_s << 0;
        QByteArray badOffset = zipOf(sheetName, deflated(sheet, 1), 1);
        // The third byte from the end is the highest byte of the directory's offset, followed by
        // the two bytes of the comment length. With 7F there the offset is above two thousand
        // million, far beyond this small archive.
        badOffset[badOffset.size() - 3] = char(0x7F); // the directory's offset past the end
        QTest::newRow("directory past the end") << badOffset << u"XLSX"_s << 0;
    }
    void workbookUnpackedWithinBudget()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, rows);
        // XlsxFile::read returns the result type of the CSV reader. On an error it must give no
        // rows at all, not the ones it got before the error, and the row count at the end checks
        // that.
        const CsvFile::ReadResult read = XlsxFile::read(bytes);
        if (error.isEmpty()) {
            QCOMPARE(read.error, QString());
        } else {
            QVERIFY2(read.error.contains(error), qPrintable(read.error));
        }
        QCOMPARE(read.rows.size(), rows);
    }

    // A workbook damaged inside: one of its parts does not unpack. It is
    // reported as a file that could not be read, not as one without columns.
    void damagedWorkbookCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("part");
        // 0 overwrites the first byte of the part's local header, and any other value spoils the
        // second half of its packed data.
        QTest::addColumn<int>("damage");
        QTest::newRow("texts' header") << QByteArray("xl/sharedStrings.xml") << 0;
        QTest::newRow("texts cut short") << QByteArray("xl/sharedStrings.xml") << 1;
        QTest::newRow("sheet's header") << QByteArray("xl/worksheets/sheet1.xml") << 0;
    }
    void damagedWorkbookCannotBeRead()
    {
        QFETCH(QByteArray, part);
        QFETCH(int, damage);
        // A workbook whose cells point into its shared texts, as spreadsheet
        // programs write them.
        const QString path = m_dir.filePath(u"damaged.xlsx"_s);
        QProcess python;
        python.start(python3(),
            { u"-c"_s,
                u"import sys,zipfile\n"
                u"z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                u"z.writestr('xl/sharedStrings.xml','<sst>'+''.join('<si><t>%s</t></si>'%t for t in"
                u" ['day','kind','title','amount','income','অফিস ভাড়া'])+'</sst>')\n"
                u"c=lambda r,i:'<c r=\"%s\" t=\"s\"><v>%d</v></c>'%(r,i)\n"
                u"z.writestr('xl/worksheets/sheet1.xml','<worksheet><sheetData><row r=\"1\">'+c('A1',0)+c('B1',1)"
                u"+c('C1',2)+c('D1',3)+'</row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>2024-01-05</t></is></c>'"
                u"+c('B2',4)+c('C2',5)+'<c r=\"D2\"><v>12</v></c></row></sheetData></worksheet>')\n"
                u"z.close()\n"_s,
                path });
        // Waits up to two minutes. The result is also false if Python could not be started, so a
        // machine without it fails here and not at a later comparison.
        QVERIFY(python.waitForFinished(120000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        QByteArray bytes = readAll(path);
        // The undamaged workbook must import without an error first. Otherwise the error at the
        // end could come from the way the workbook was made and not from the damage.
        QCOMPARE(ImportPlan::dryRun(bytes, today).error, QString());
        // The part's local header: its signature, then 26 bytes before the name.
        const qsizetype name = bytes.indexOf(part);
        QVERIFY(name >= 30);
        const qsizetype header = name - 30;
        QCOMPARE(bytes.mid(header, 4), QByteArray("PK\x03\x04"));
        if (damage == 0) {
            bytes[header] = 'X';
        } else {
            // Deflate data that stops before its end: zeros over its second half.
            const qsizetype data
                = name + part.size() + quint8(bytes.at(header + 28)) + 256 * quint8(bytes.at(header + 29));
            // The packed size is read from its two lower bytes, which is enough while the part
            // packs to less than 64 KiB. The data begins after the name and an extra field, whose
            // length stands at offsets 28 and 29 of the header.
            const qsizetype packed = quint8(bytes.at(header + 18)) + 256 * quint8(bytes.at(header + 19));
            for (qsizetype i = data + packed / 2; i < data + packed; ++i) {
                bytes[i] = char(0xFF);
            }
        }
        // The message is compared whole, and it is the same for all three cases. Damage to the
        // shared texts is thus told apart from a sheet that was read but has no known columns.
        QCOMPARE(ImportPlan::dryRun(bytes, today).error, u"ফাইলটি পড়া যায়নি: Excel (XLSX) ফাইলটি নষ্ট হয়ে গেছে"_s);
    }

    void refusedRows_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("bad day") << u"15-01-2024,আয়,ক,,10\r\n"_s << 2 << u"তারিখ YYYY-MM-DD বা DD/MM/YYYY"_s;
        QTest::newRow("2024-02-30") << u"2024-02-30,আয়,ক,,10\r\n"_s << 2 << u"এমন কোনো তারিখ নেই"_s;
        QTest::newRow("31/04/2024") << u"31/04/2024,আয়,ক,,10\r\n"_s << 2 << u"এমন কোনো তারিখ নেই"_s;
        // One day after the fixed today. The day itself is accepted, as the last row of
        // acceptedTexts shows.
        QTest::newRow("future day") << u"2026-12-16,আয়,ক,,10\r\n"_s << 2 << u"আজকের পরের তারিখে"_s;
        QTest::newRow("before 2000") << u"1999-12-31,আয়,ক,,10\r\n"_s << 2 << u"২০০০ সালের আগের"_s;
        QTest::newRow("unknown kind") << u"2024-01-05,ঋণ,ক,,10\r\n"_s << 2 << u"ধরন আয় বা খরচ হতে হবে"_s;
        // The title is two spaces, which must count as empty.
        QTest::newRow("empty title") << u"2024-01-05,আয়,  ,,10\r\n"_s << 2 << u"বিবরণ লিখুন"_s;
        // One letter over the limit of 120. The row over-long notes does the same with 501 letters
        // against 500.
        QTest::newRow("long title") << u"2024-01-05,আয়,%1,,10\r\n"_s.arg(QString(121, u'ক')) << 2
                                    << u"বিবরণ ১২০ অক্ষরের"_s;
        QTest::newRow("control in title") << u"2024-01-05,আয়,ক\u0007খ,,10\r\n"_s << 2 << u"নিয়ন্ত্রণ অক্ষর"_s;
        QTest::newRow("over-long notes") << u"2024-01-05,আয়,ক,%1,10\r\n"_s.arg(QString(501, u'খ')) << 2
                                         << u"অতিরিক্ত বিবরণ ৫০০ অক্ষরের"_s;
        QTest::newRow("three decimals") << u"2024-01-05,আয়,ক,,12.345\r\n"_s << 2 << u"দুই অঙ্কের বেশি"_s;
        QTest::newRow("negative") << u"2024-01-05,আয়,ক,,-50\r\n"_s << 2 << u"ঋণাত্মক"_s;
        QTest::newRow("zero") << u"2024-01-05,আয়,ক,,0.00\r\n"_s << 2 << u"শূন্যের বেশি সঠিক পরিমাণ"_s;
        QTest::newRow("eleven digits") << u"2024-01-05,আয়,ক,,12345678901\r\n"_s << 2 << u"সঠিক পরিমাণ"_s;
        // The amount is enclosed in quotes so that its commas stay within one cell. Without them
        // the row would be split into more cells and refused, if at all, for another reason.
        QTest::newRow("misplaced comma") << u"2024-01-05,আয়,ক,,\"1,,000\"\r\n"_s << 2 << u"সঠিক পরিমাণ"_s;
        QTest::newRow("taka sign") << u"2024-01-05,আয়,ক,,৳১০\r\n"_s << 2 << u"সঠিক পরিমাণ"_s;
        // Of the three rows in the finished file one title is in a legacy font, so that row alone
        // is refused. With two of three, as in legacyFile, the whole file is refused, which is why
        // a good row is added here.
        QTest::newRow("legacy font") << u"2024-01-05,আয়,Avgvi †mvbvi evsjv,,10\r\n2024-01-05,আয়,ক,,10\r\n"_s << 2
                                     << u"পুরোনো ASCII বাংলা ফন্টে"_s;
        QTest::newRow("line after a multi-line note")
            << u"2024-01-05,আয়,ক,\"এক\r\nদুই\",10\r\n2024-01-05,আয়,,,10\r\n"_s << 4 << u"বিবরণ লিখুন"_s;
    }
    // One refused row among good ones (before and after): its line and reason;
    // the good rows are still planned.
    void refusedRows()
    {
        QFETCH(QString, rows);
        QFETCH(int, line);
        QFETCH(QString, reason);
        // The good row is added at the end, after the refused one, so finding its title last in
        // the plan shows that reading went on past the refusal.
        const ImportPlan plan = ImportPlan::dryRun(csv(heading + rows + u"2024-01-06,খরচ,শেষ,,1\r\n"_s), today);
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.refused.size(), 1);
        QCOMPARE(plan.refused.first().line, line);
        QVERIFY2(plan.refused.first().reason.contains(reason), qPrintable(plan.refused.first().reason));
        QCOMPARE(plan.rows.last().title, u"শেষ"_s);
    }

    // A book closed through a day: every row on or before it is refused, row
    // by row with the closed day named, in any form the day is written; the
    // rows after it are planned; a row otherwise refused keeps its reasons.
    void closedDaysRefused_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QList<int>>("refusedLines");
        QTest::addColumn<QStringList>("planned"); // the titles planned

        // The book is closed through 31 January 2024. That day itself is still closed, and 1
        // February is the first day taken.
        QTest::newRow("the closed day and the day after")
            << u"2024-01-31,আয়,বন্ধের দিন,,10\r\n2024-02-01,আয়,পরের দিন,,10\r\n"_s << QList<int> { 2 }
            << QStringList { u"পরের দিন"_s };
        // 45322 is a spreadsheet's day number. As 45296 is 5 January 2024 in acceptedTexts, 26
        // days more make it 31 January, the last closed day. The day must be worked out before it
        // is compared with the close.
        QTest::newRow("earlier days in other forms")
            << u"05/01/2024,খরচ,আগে,,10\r\n২০২৪-০১-৩০,আয়,বাংলা অঙ্কে,,10\r\n45322,আয়,সংখ্যায়,,10\r\n"_s
            << QList<int> { 2, 3, 4 } << QStringList {};
        // The days are not in order, and the closed one stands between two open ones. Each row is
        // thus judged by its own day, and the planned rows keep the order of the file.
        QTest::newRow("after the close in between")
            << u"2024-03-05,আয়,মার্চ,,10\r\n2023-12-31,আয়,ডিসেম্বর,,10\r\n2024-02-10,খরচ,ফেব্রুয়ারি,,10\r\n"_s
            << QList<int> { 3 } << QStringList { u"মার্চ"_s, u"ফেব্রুয়ারি"_s };
    }
    void closedDaysRefused()
    {
        QFETCH(QString, rows);
        QFETCH(QList<int>, refusedLines);
        QFETCH(QStringList, planned);
        const QDate closedThrough(2024, 1, 31);
        // nullopt leaves the columns to be found from the heading row, and the empty HeadList
        // stands for a book without heads. Both are given only to reach the closed day, the last
        // argument.
        const ImportPlan plan = ImportPlan::dryRun(csv(heading + rows), today, std::nullopt, HeadList {}, closedThrough);
        QCOMPARE(plan.error, QString());
        QList<int> lines;
        for (const RefusedRow &row : plan.refused) {
            lines << row.line;
            // The reason is compared whole, so these rows must be refused for the closed day and
            // nothing else.
            QCOMPARE(row.reason, u"হিসাব ৩১ জানু, ২০২৪ পর্যন্ত বন্ধ করা আছে। বন্ধ দিনের কোনো এন্ট্রি তৈরি, সম্পাদনা, মুছে ফেলা, অনুমোদন বা বাতিল করা যায় না।"_s);
        }
        QCOMPARE(lines, refusedLines);
        QStringList titles;
        for (const ImportRow &row : plan.rows) {
            titles << row.title;
        }
        QCOMPARE(titles, planned);

        // Without a closed day every row is planned.
        QCOMPARE(ImportPlan::dryRun(csv(heading + rows), today).rows.size(), refusedLines.size() + planned.size());
    }
    void closedDayBesideOtherReasons()
    {
        // The row has an unknown kind and also falls on a closed day. Both reasons must appear in
        // the one refused row, so that the user learns of both in a single run.
        const ImportPlan plan
            = ImportPlan::dryRun(csv(heading + u"2024-01-05,ঋণ,ক,,10\r\n"_s), today, std::nullopt, HeadList {}, QDate(2024, 1, 31));
        QCOMPARE(plan.refused.size(), 1);
        QVERIFY2(plan.refused.first().reason.contains(u"ধরন আয় বা খরচ হতে হবে"_s), qPrintable(plan.refused.first().reason));
        QVERIFY2(plan.refused.first().reason.contains(u"পর্যন্ত বন্ধ করা আছে"_s), qPrintable(plan.refused.first().reason));
    }

    void acceptedTexts_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("wireDay");
        QTest::addColumn<QString>("wireKind");
        QTest::addColumn<qint64>("paisa");
        QTest::newRow("plain") << u"2024-01-05"_s << u"income"_s << u"1234.56"_s << u"2024-01-05"_s << u"income"_s
                               << qint64(123456);
        QTest::newRow("DD/MM/YYYY") << u"05/01/2024"_s << u"Expense"_s << u"10"_s << u"2024-01-05"_s << u"expense"_s
                                    << qint64(1000);
        // The day and the month may lack their leading zero, the kind may carry an addition in
        // brackets, and 0.5 taka is 50 paisa, not 5.
        QTest::newRow("D/M/YYYY") << u"5/1/2024"_s << u"আয় (ক্রেডিট)"_s << u"0.5"_s << u"2024-01-05"_s << u"income"_s
                                  << qint64(50);
        QTest::newRow("Bengali digits") << u"২০২৪-০১-০৫"_s << u"ব্যয়"_s << u"১২৩৪.৫০"_s << u"2024-01-05"_s
                                        << u"expense"_s << qint64(123450);
        // Commas after the last three digits and then after every two. The text stands for
        // 12345678.90 taka, or 1234567890 paisa.
        QTest::newRow("Indian grouping") << u"2024-01-05"_s << u"খরচ"_s << u"1,23,45,678.90"_s << u"2024-01-05"_s
                                         << u"expense"_s << qint64(1234567890);
        // Groups of three, here with Bengali digits. 1234567 taka without decimals becomes
        // 123456700 paisa.
        QTest::newRow("Western grouping")
            << u"2024-01-05"_s << u"আয়"_s << u"১,২৩৪,৫৬৭"_s << u"2024-01-05"_s << u"income"_s << qint64(123456700);
        QTest::newRow("day number") << u"45296"_s << u"আয়"_s << u"1"_s << u"2024-01-05"_s << u"income"_s << qint64(100);
        // This letter can be written as one code point or as a base letter with a sign, and the
        // two look alike on screen. A plain comparison would take only one of them, so both
        // spellings have a row here.
        QTest::newRow("ya with nukta as one code point")
            << u"2024-01-05"_s << u"\u0986\u09DF"_s << u"1"_s << u"2024-01-05"_s << u"income"_s << qint64(100);
        QTest::newRow("ya and nukta as two code points")
            << u"2024-01-05"_s << u"\u0986\u09AF\u09BC"_s << u"1"_s << u"2024-01-05"_s << u"income"_s << qint64(100);
        QTest::newRow("today") << u"2026-12-15"_s << u"আয়"_s << u"1"_s << u"2026-12-15"_s << u"income"_s << qint64(100);
    }
    void acceptedTexts()
    {
        QFETCH(QString, day);
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(QString, wireDay);
        QFETCH(QString, wireKind);
        QFETCH(qint64, paisa);
        const ImportPlan plan
            = ImportPlan::dryRun(csv(heading + u"%1,%2,ক,,\"%3\"\r\n"_s.arg(day, kind, amount)), today);
        // Checked before the rows are touched, since first() must not be called on an empty list.
        QCOMPARE(plan.refused.size(), 0);
        QCOMPARE(plan.rows.size(), 1);
        QCOMPARE(plan.rows.first().day, wireDay);
        QCOMPARE(plan.rows.first().kind, wireKind);
        QCOMPARE(plan.rows.first().paisa, paisa);
        // The body is what the row gives for the request. Its amount is a text as
        // Protocol::amountEditText writes it, not the number of paisa, so both forms are checked
        // against the same value.
        const Json body = plan.rows.first().body();
        QCOMPARE(QString::fromStdString(body["day"].get<std::string>()), wireDay);
        QCOMPARE(body["amount"].get<std::string>(), Protocol::amountEditText(paisa).toStdString());
    }

    void legacyFont_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("legacy");
        // Texts typed for such a font are stored as Latin letters and marks that look like Bengali
        // only in that font. In this encoding they are nonsense, and they have to be recognized by
        // their letters alone.
        QTest::newRow("Bijoy with marks") << u"Avgvi †mvbvi evsjv"_s << true;
        QTest::newRow("Bijoy, letters only") << u"gvwmK LiP"_s << true;
        QTest::newRow("Bijoy office rent") << u"Awdm fvov"_s << true;
        QTest::newRow("Bijoy ya-phala") << u"we`y¨r wej"_s << true;
        QTest::newRow("English") << u"Office rent for March"_s << false;
        // An English text with several v's must not be taken for a legacy one, although that
        // letter is common in the legacy texts above.
        QTest::newRow("English with v") << u"Vivid service"_s << false;
        QTest::newRow("Bengali") << u"অফিস ভাড়া"_s << false;
        // Real Bengali letters in the text settle the matter, whatever Latin letters stand beside
        // them.
        QTest::newRow("Bengali with Latin") << u"অফিস ভাড়া vvvv"_s << false;
        QTest::newRow("short") << u"vvv"_s << false;
        QTest::newRow("numbers") << u"১২৩ 456"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void legacyFont()
    {
        QFETCH(QString, text);
        QFETCH(bool, legacy);
        QCOMPARE(ExchangeCells::looksLikeLegacyFont(text), legacy);
    }

    // A file mostly in a legacy font is refused as a whole.
    void legacyFile()
    {
        // Two of the three titles are in a legacy font. The file gets one error for the whole and
        // no planned rows, not even the English one that would pass alone.
        const ImportPlan plan = ImportPlan::dryRun(
            csv(heading + u"2024-01-05,আয়,gvwmK LiP,,10\r\n2024-01-05,আয়,Awdm fvov,,10\r\n2024-01-05,আয়,Rent,,1\r\n"_s),
            today);
        QVERIFY2(plan.error.contains(u"পুরোনো ASCII বাংলা ফন্টে"_s), qPrintable(plan.error));
        QVERIFY(plan.rows.isEmpty());
    }

    // Columns named by the user: no heading row, another order, no notes.
    void mappedColumns()
    {
        // Columns are counted from 0. The notes column is not set, and the planned row then has
        // empty notes and is not refused.
        ImportColumns columns;
        columns.amount = 0;
        columns.title = 1;
        columns.kind = 2;
        columns.day = 3;
        columns.heading = false;
        const ImportPlan plan = ImportPlan::dryRun("12.50,ক,income,2024-01-05\n7,খ,expense,bad\n", today, columns);
        QCOMPARE(plan.rows.size(), 1);
        QCOMPARE(plan.rows.first().line, 1);
        QCOMPARE(plan.rows.first().paisa, qint64(1250));
        QCOMPARE(plan.rows.first().notes, QString());
        QCOMPARE(plan.refused.size(), 1);
        QCOMPARE(plan.refused.first().line, 2);
    }

    // The same row of the same file gets the same request id; another file or
    // another row another.
    void requestIds()
    {
        // The two rows are alike in every cell, so an id made from the cells alone would be the
        // same for both, and one of them could pass for a repeat of the other.
        const QByteArray file = csv(heading + u"2024-01-05,আয়,ক,,10\r\n2024-01-05,আয়,ক,,10\r\n"_s);
        const ImportPlan first = ImportPlan::dryRun(file, today);
        const ImportPlan again = ImportPlan::dryRun(file, today);
        // The added row leaves the first one as it was, and still its id must change, so the id
        // depends on the whole file and not just on the row and its place.
        const ImportPlan other = ImportPlan::dryRun(file + "2024-01-05,আয়,খ,,1\r\n", today);
        QCOMPARE(first.rows.size(), 2);
        QCOMPARE(first.rows.at(0).requestId, again.rows.at(0).requestId);
        QCOMPARE(first.rows.at(1).requestId, again.rows.at(1).requestId);
        QVERIFY(first.rows.at(0).requestId != first.rows.at(1).requestId);
        QVERIFY(first.rows.at(0).requestId != other.rows.at(0).requestId);
        // Version 5 ids are worked out from a name by SHA-1 and have nothing random in them, which
        // is what makes the same file give the same ids again.
        QCOMPARE(QUuid::fromString(first.rows.at(0).requestId).version(), QUuid::Sha1);
    }

    // The workbook as openpyxl reads it: types, formats, the frozen and
    // filtered heading, and the figures sheet equal to the period totals.
    void xlsxReadByOpenpyxl()
    {
        // Three entries fall in March and one on either side of it. The one in February may appear
        // only in the opening balance, and the one on 1 April nowhere. The entries of 1 and 31
        // March test both ends of the period.
        const EntryList list { entry(1, u"2024-02-28"_s, "income", u"আগের মাসের আয়"_s, QString(), 1000000),
            entry(2, u"2024-03-01"_s, "income", u"চাঁদা"_s, u"=জমা"_s, 123456789),
            entry(3, u"2024-03-02"_s, "expense", u"ভাড়া"_s, QString(), 250075, "pending"),
            entry(4, u"2024-03-31"_s, "expense", u"চা"_s, QString(), 1, "rejected"),
            entry(5, u"2024-04-01"_s, "expense", u"পরের মাস"_s, QString(), 5) };
        const SheetPeriod period = SheetPeriod::month(QDate(2024, 3, 10));
        const CashTotals totals = CashTotals::calculateDays(list, period.first, period.last);
        const QString path = m_dir.filePath(u"month.xlsx"_s);
        QCOMPARE(XlsxFile::write(path, totals, period), QString());

        QProcess python;
        // The script is given to Python as an argument along with the path, and prints the sheets
        // as JSON. A cell comes as a list: its type, its value, its number format and its font
        // name, in that order.
        python.start(python3(), { QStringLiteral(READ_XLSX_SCRIPT), path });
        QVERIFY(python.waitForFinished(120000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonArray sheets = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QCOMPARE(sheets.size(), 2);

        const QJsonObject entries = sheets.at(0).toObject();
        QCOMPARE(entries[u"freeze"_s].toString(), u"A2"_s);
        // Eleven columns, A to K, and four rows, the heading and the three entries of March.
        QCOMPARE(entries[u"filter"_s].toString(), u"A1:K4"_s);
        const QJsonArray rows = entries[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 4);
        const auto cell = [&](const QJsonArray &rs, int r, int c) { return rs.at(r).toArray().at(c).toArray(); };
        QStringList heads;
        for (const QJsonValue &c : rows.at(0).toArray()) {
            heads << c.toArray().at(1).toString();
        }
        QCOMPARE(heads, ExchangeText::headings());
        QCOMPARE(cell(rows, 0, 0).at(3).toString(), QString::fromLatin1(XlsxFile::fontName));
        // Day, kind, title, notes, amount, status, author, reviewer, reason, id, version.
        const QJsonArray income = rows.at(1).toArray();
        QCOMPARE(income.at(0).toArray().at(0).toString(), u"date"_s);
        QCOMPARE(income.at(0).toArray().at(1).toString(), u"2024-03-01"_s);
        QCOMPARE(income.at(1).toArray().at(1).toString(), u"আয়"_s);
        QCOMPARE(income.at(2).toArray().at(1).toString(), u"চাঁদা"_s);
        // In the workbook the note is a text cell, so it stays =জমা without the added quote that a
        // CSV file needs. A reader must see it as text and not as a formula.
        QCOMPARE(income.at(3).toArray().at(0).toString(), u"text"_s);
        QCOMPARE(income.at(3).toArray().at(1).toString(), u"=জমা"_s);
        QCOMPARE(income.at(4).toArray().at(0).toString(), u"number"_s);
        QCOMPARE(income.at(4).toArray().at(1).toDouble(), 1234567.89);
        QCOMPARE(income.at(4).toArray().at(2).toString(), QString::fromLatin1(XlsxFile::amountFormat));
        QCOMPARE(income.at(4).toArray().at(3).toString(), QString::fromLatin1(XlsxFile::fontName));
        QCOMPARE(income.at(5).toArray().at(1).toString(), u"অনুমোদিত"_s);
        QCOMPARE(income.at(6).toArray().at(1).toString(), u"boss"_s);
        QCOMPARE(income.at(7).toArray().at(0).toString(), u"empty"_s);
        QCOMPARE(income.at(9).toArray().at(0).toString(), u"number"_s);
        QCOMPARE(income.at(9).toArray().at(1).toInt(), 2);
        QCOMPARE(cell(rows, 2, 5).at(1).toString(), u"অনুমোদন বাকি"_s);
        QCOMPARE(cell(rows, 3, 4).at(1).toDouble(), 0.01);
        QCOMPARE(cell(rows, 3, 5).at(1).toString(), u"বাতিল হয়েছে"_s);

        const QJsonObject figures = sheets.at(1).toObject();
        const QJsonArray f = figures[u"rows"_s].toArray();
        // The sheet holds taka and the totals are in paisa. Multiplying by 100 can miss the whole
        // number by a tiny fraction, so the result is rounded and not cut off.
        const auto figure = [&](int r) { return qRound64(cell(f, r, 1).at(1).toDouble() * 100); };
        QCOMPARE(cell(f, 0, 1).at(1).toString(), period.words());
        QCOMPARE(cell(f, 1, 1).at(1).toString(), u"2024-03-01"_s);
        QCOMPARE(cell(f, 2, 1).at(1).toString(), u"2024-03-31"_s);
        QCOMPARE(figure(3), totals.opening);
        QCOMPARE(figure(4), totals.income);
        QCOMPARE(figure(5), totals.expense);
        QCOMPARE(figure(6), totals.pendingAmount);
        QCOMPARE(figure(7), totals.rejectedAmount);
        QCOMPARE(figure(8), totals.closing);
        // Figures worked out by hand, so the test does not only compare the program with itself.
        // The expense of 250076 is the pending 250075 and the rejected 1 together, so entries of
        // either status still count in the expense and the closing balance.
        QCOMPARE(totals.opening, qint64(1000000));
        QCOMPARE(totals.expense, qint64(250076));
        QCOMPARE(totals.closing, qint64(1000000 + 123456789 - 250076));
        // The third column of the pending and rejected rows holds the number of such entries, one
        // of each here.
        QCOMPARE(cell(f, 6, 2).at(1).toInt(), 1);
        QCOMPARE(cell(f, 7, 2).at(1).toInt(), 1);
        QCOMPARE(cell(f, 10, 1).at(1).toInt(), 3);
    }

    // With heads of account the files gain a last column naming each entry's
    // head, and the workbook a head-wise sheet with the same figures as the
    // cash sheet's summary; the files import again under the same heads.
    void headsThroughTheFiles()
    {
        const HeadList heads = bookHeads();
        // The fiscal year runs from July 2024 to June 2025. The first entry is one day too early
        // and must stay out, the last falls on the final day and must be in, which leaves six of
        // the seven.
        const EntryList list { withHead(entry(1, u"2024-06-30"_s, "expense", u"আগের বছর"_s, QString(), 900), 1),
            withHead(entry(2, u"2024-07-01"_s, "expense", u"জুলাইয়ের বেতন"_s, QString(), 60000), 1),
            withHead(entry(3, u"2025-01-05"_s, "expense", u"বোনাস"_s, QString(), 50000, "pending"), 1),
            withHead(entry(4, u"2025-02-05"_s, "income", u"চাঁদা"_s, QString(), 40000), 2),
            withHead(entry(5, u"2025-03-05"_s, "expense", u"চা"_s, QString(), 120000, "rejected"), 3),
            withHead(entry(6, u"2025-03-06"_s, "expense", u"পুরোনো যাতায়াত"_s, QString(), 7000), 4),
            entry(7, u"2025-06-30"_s, "expense", u"খাতহীন"_s, QString(), 300) };
        const SheetPeriod period = SheetPeriod::fiscalYear(QDate(2024, 7, 1));
        const CashTotals totals = CashTotals::calculateDays(list, period.first, period.last);
        // A budget is a head, the year in which the fiscal year starts, and an amount in paisa.
        // The one for 2025 belongs to the next year and would show up in the sheet's total if it
        // were taken.
        const BudgetList budgets({ { 1, 2024, 100000 }, { 3, 2024, 100000 }, { 1, 2025, 5 } });
        const HeadTotals expected = period.headTotals(totals, heads, budgets);

        // CSV: the heading and each row end with the head's name, empty for none.
        const QByteArray bytes = CsvFile::exportBytes(list, totals.periodEntries, heads);
        const QList<CsvFile::Row> csvRows = CsvFile::read(bytes).rows;
        // The heading and the six entries of the year.
        QCOMPARE(csvRows.size(), 7);
        QCOMPARE(csvRows.at(0).cells, ExchangeText::headings() + QStringList { u"খাত"_s });
        // The names follow the entries of the period in order. The switched-off head is still
        // named in the export, as the entry was filed under it.
        const QStringList names { u"বেতন"_s, u"বেতন"_s, u"অনুদান"_s, u"বিবিধ"_s, u"ভ্রমণ"_s, QString() };
        for (int r = 1; r < 7; ++r) {
            QCOMPARE(csvRows.at(r).cells.size(), 12);
            QCOMPARE(csvRows.at(r).cells.last(), names.at(r - 1));
        }
        // Without heads the file is as it always was.
        QCOMPARE(
            CsvFile::read(CsvFile::exportBytes(list, totals.periodEntries)).rows.at(0).cells, ExchangeText::headings());

        const QString path = m_dir.filePath(u"heads.xlsx"_s);
        QCOMPARE(XlsxFile::write(path, totals, period, heads, budgets), QString());
        QProcess python;
        python.start(python3(), { QStringLiteral(READ_XLSX_SCRIPT), path });
        QVERIFY(python.waitForFinished(120000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonArray sheets = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QCOMPARE(sheets.size(), 3);
        const auto cell = [&](const QJsonArray &rs, int r, int c) { return rs.at(r).toArray().at(c).toArray(); };
        const QJsonObject entries = sheets.at(0).toObject();
        QCOMPARE(entries[u"filter"_s].toString(), u"A1:L7"_s);
        const QJsonArray rows = entries[u"rows"_s].toArray();
        QCOMPARE(cell(rows, 0, 11).at(1).toString(), u"খাত"_s);
        for (int r = 1; r < 7; ++r) {
            QCOMPARE(cell(rows, r, 11).at(1).toString(), names.at(r - 1));
        }

        const QJsonObject headSheet = sheets.at(2).toObject();
        QCOMPARE(headSheet[u"name"_s].toString(), u"খাতওয়ারি হিসাব"_s);
        const QJsonArray h = headSheet[u"rows"_s].toArray();
        QStringList headings;
        for (const QJsonValue &c : h.at(0).toArray()) {
            headings << c.toArray().at(1).toString();
        }
        QCOMPARE(headings,
            (QStringList { u"খাত"_s, u"আয়"_s, u"খরচ"_s, u"অনুমোদন বাকি"_s, u"বাতিল"_s, u"বাজেট"_s, u"অনুমোদিত খরচ"_s,
                u"অনুমোদন বাকি খরচ"_s, u"অবশিষ্ট"_s, u"ব্যবহৃত (%)"_s, u"বাজেটের অবস্থা"_s }));
        // The two further rows are the heading at the top and the total at the bottom, so head row
        // r of the sheet matches expected.rows at r - 1.
        QCOMPARE(h.size(), expected.rows.size() + 2);
        const auto paisa = [&](int r, int c) { return qRound64(cell(h, r, c).at(1).toDouble() * 100); };
        for (int r = 1; r <= expected.rows.size(); ++r) {
            const HeadRow &row = expected.rows.at(r - 1);
            QCOMPARE(cell(h, r, 0).at(1).toString(), row.name);
            QCOMPARE(paisa(r, 1), row.sums.income);
            QCOMPARE(paisa(r, 2), row.sums.expense);
            QCOMPARE(paisa(r, 3), row.sums.pendingAmount);
            QCOMPARE(paisa(r, 4), row.sums.rejectedAmount);
            // A head without a budget has an empty cell here, not a zero, since a budget of 0
            // would say something else. The columns after it are compared only where there is a
            // budget.
            QCOMPARE(cell(h, r, 5).at(0).toString(), row.hasBudget ? u"number"_s : u"empty"_s);
            if (row.hasBudget) {
                QCOMPARE(paisa(r, 5), row.budget);
                QCOMPARE(paisa(r, 6), row.spentApproved);
                QCOMPARE(paisa(r, 7), row.spentPending);
                QCOMPARE(paisa(r, 8), row.remaining);
                QCOMPARE(qint64(cell(h, r, 9).at(1).toInt()), row.sharePercent);
                QCOMPARE(cell(h, r, 10).at(1).toString(), row.overBudget ? u"বাজেট ছাড়িয়েছে"_s : u"বাজেটের মধ্যে"_s);
            }
        }
        // The head rows as the cash sheet has them: salaries 110 of 1000 spent,
        // sundries' rejected tea spends nothing, travel (off) shows its entry,
        // the travel fund (on) shows with nothing, no head comes last.
        QCOMPARE(cell(h, 1, 0).at(1).toString(), u"বেতন"_s);
        // The approved 60000 and the pending 50000 both count against the budget: 100000 less
        // 110000 leaves -10000 paisa, so the head is over its budget.
        QCOMPARE(paisa(1, 8), 100000 - 110000);
        QCOMPARE(cell(h, 1, 10).at(1).toString(), u"বাজেট ছাড়িয়েছে"_s);
        QCOMPARE(cell(h, 4, 0).at(1).toString(), u"ভ্রমণ"_s);
        QCOMPARE(cell(h, 6, 0).at(1).toString(), u"খাত নেই"_s);
        // The total, equal to the cards'.
        const int last = int(h.size()) - 1;
        QCOMPARE(cell(h, last, 0).at(1).toString(), u"মোট"_s);
        QCOMPARE(paisa(last, 1), totals.income);
        QCOMPARE(paisa(last, 2), totals.expense);
        QCOMPARE(paisa(last, 3), totals.pendingAmount);
        QCOMPARE(paisa(last, 4), totals.rejectedAmount);
        // The two budgets of 100000 for this year, without the 5 of the next one.
        QCOMPARE(paisa(last, 5), 200000);

        // Imported again: the switched-on heads come back; the switched-off one is refused.
        for (const QByteArray &file : { bytes, readAll(path) }) {
            const ImportPlan plan = ImportPlan::dryRun(file, today, std::nullopt, heads);
            QCOMPARE(plan.error, QString());
            QList<qint64> ids;
            for (const ImportRow &row : plan.rows) {
                ids << row.head;
            }
            // Rows 2 to 5 and row 7 of the file, where 0 means no head. Row 6, filed under the
            // switched-off head, is missing from the list and is the one refused below.
            QCOMPARE(ids, (QList<qint64> { 1, 1, 2, 3, 0 }));
            QCOMPARE(plan.refused.size(), 1);
            QCOMPARE(plan.refused.first().line, 6);
            QCOMPARE(plan.refused.first().reason, u"খাত “ভ্রমণ” বন্ধ করা আছে; নতুন এন্ট্রি এই খাতে রাখা যায় না।"_s);
            QVERIFY(plan.rows.first().body()["head"] == Json(1));
            // A row without a head leaves the key out of the body and does not send 0 or null.
            QVERIFY(!plan.rows.last().body().contains("head"));
        }
        // A month's workbook has the head-wise sheet without budget columns.
        const SheetPeriod march = SheetPeriod::month(QDate(2025, 3, 1));
        // Writes over the workbook of the year, so this has to come after the import above, which
        // read that file from the same path.
        QCOMPARE(XlsxFile::write(path, CashTotals::calculateDays(list, march.first, march.last), march, heads, budgets),
            QString());
        QProcess again;
        again.start(python3(), { QStringLiteral(READ_XLSX_SCRIPT), path });
        QVERIFY(again.waitForFinished(120000));
        const QJsonArray monthSheets = QJsonDocument::fromJson(again.readAllStandardOutput()).array();
        QCOMPARE(monthSheets.size(), 3);
        // The head's name, income, expense, pending and rejected. The other six of the eleven
        // columns belong to the budget and are missing, although the budgets were passed to write.
        QCOMPARE(monthSheets.at(2)[u"rows"_s].toArray().at(0).toArray().size(), 5);
    }

    // The import takes a head by its name, ignoring case and surrounding
    // space; a name the book has no head for, a switched-off head or one of
    // the other kind refuses the row, and nothing is made on the fly.
    void headsInTheDryRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withHeads");
        QTest::addColumn<qint64>("head");
        QTest::addColumn<QString>("reason");
        QTest::newRow("by name") << u"বেতন"_s << u"খরচ"_s << true << qint64(1) << QString();
        // The cell differs from the name in the book both in case and in the spaces around it, and
        // must still find head 5.
        QTest::newRow("case and space") << u"  travel fund "_s << u"খরচ"_s << true << qint64(5) << QString();
        QTest::newRow("for both kinds") << u"বিবিধ"_s << u"আয়"_s << true << qint64(3) << QString();
        // An empty or blank cell means an entry without a head and is no reason to refuse the row.
        QTest::newRow("none") << u""_s << u"আয়"_s << true << qint64(0) << QString();
        QTest::newRow("blank") << u"   "_s << u"আয়"_s << true << qint64(0) << QString();
        QTest::newRow("unknown") << u"ভাড়া"_s << u"খরচ"_s << true << qint64(0)
                                 << u"“ভাড়া” নামে কোনো খাত নেই; খাতটি আগে তৈরি করুন বা নাম মিলিয়ে দিন।"_s;
        QTest::newRow("switched off") << u"ভ্রমণ"_s << u"খরচ"_s << true << qint64(0)
                                      << u"খাত “ভ্রমণ” বন্ধ করা আছে; নতুন এন্ট্রি এই খাতে রাখা যায় না।"_s;
        QTest::newRow("expense head for income")
            << u"বেতন"_s << u"আয়"_s << true << qint64(0) << u"খাত “বেতন” এই ধরনের এন্ট্রির জন্য নয়।"_s;
        QTest::newRow("income head for an expense")
            << u"অনুদান"_s << u"খরচ"_s << true << qint64(0) << u"খাত “অনুদান” এই ধরনের এন্ট্রির জন্য নয়।"_s;
        // A file that names heads must not be taken with the name silently dropped, so a book
        // without heads refuses it just like an unknown name.
        QTest::newRow("a book without heads") << u"বেতন"_s << u"খরচ"_s << false << qint64(0)
                                              << u"“বেতন” নামে কোনো খাত নেই; খাতটি আগে তৈরি করুন বা নাম মিলিয়ে দিন।"_s;
    }
    void headsInTheDryRun()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, withHeads);
        QFETCH(qint64, head);
        QFETCH(QString, reason);
        // The second row has an empty head and is good in every case. It shows that a refusal in
        // the first row does not spoil the rest, and that the head of one row is not carried over
        // to the next.
        const QString file = u"date,kind,title,amount,head\r\n2024-01-05,%1,ক,10,%2\r\n2024-01-06,খরচ,শেষ,1,\r\n"_s;
        const ImportPlan plan
            = ImportPlan::dryRun(csv(file.arg(kind, name)), today, std::nullopt, withHeads ? bookHeads() : HeadList());
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.rows.last().title, u"শেষ"_s);
        QCOMPARE(plan.rows.last().head, 0);
        if (reason.isEmpty()) {
            QCOMPARE(plan.refused.size(), 0);
            QCOMPARE(plan.rows.first().head, head);
        } else {
            QCOMPARE(plan.refused.size(), 1);
            QCOMPARE(plan.refused.first().line, 2);
            QCOMPARE(plan.refused.first().reason, reason);
        }
    }

    // A file without the head column imports as before, heads or none.
    void fileWithoutHeadColumn()
    {
        // This heading has no column for the head although the book has heads. The row is planned
        // without one, and the user is not told that a head is missing.
        const ImportPlan plan
            = ImportPlan::dryRun(csv(heading + u"2024-01-05,আয়,ক,,10\r\n"_s), today, std::nullopt, bookHeads());
        QCOMPARE(plan.refused.size(), 0);
        QCOMPARE(plan.rows.size(), 1);
        QCOMPARE(plan.rows.first().head, 0);
        QVERIFY(!plan.rows.first().body().contains("head"));
    }

    // The importer reads the heading row, shared and inline strings and date
    // cells of a workbook another program wrote (openpyxl).
    void xlsxFromAnotherProgram()
    {
        const QString path = m_dir.filePath(u"other.xlsx"_s);
        QProcess python;
        // The first data row has a real date cell and a number, the second a day written as text,
        // and the third a day that does not exist. The third shows that lines are counted as sheet
        // rows, the heading being row 1.
        python.start(python3(),
            { u"-c"_s,
                u"import datetime,openpyxl,sys\n"
                u"b=openpyxl.Workbook();s=b.active\n"
                u"s.append(['day','kind','title','amount'])\n"
                u"s.append([datetime.date(2024,1,5),'income','অফিস ভাড়া',1234.56])\n"
                u"s.append(['05/01/2024','খরচ','চা',12])\n"
                u"s.append(['2024-02-30','খরচ','চা',12])\n"
                u"b.save(sys.argv[1])\n"_s,
                path });
        QVERIFY(python.waitForFinished(120000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const ImportPlan plan = ImportPlan::dryRun(readAll(path), today);
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.rows.size(), 2);
        QCOMPARE(plan.rows.at(0).day, u"2024-01-05"_s);
        QCOMPARE(plan.rows.at(0).title, u"অফিস ভাড়া"_s);
        // The cell holds 1234.56 as a number, which binary fractions cannot hold exactly, and the
        // plan must still come to 123456 paisa and not one less.
        QCOMPARE(plan.rows.at(0).paisa, qint64(123456));
        QCOMPARE(plan.rows.at(1).kind, u"expense"_s);
        QCOMPARE(plan.refused.size(), 1);
        QCOMPARE(plan.refused.first().line, 4);
    }
};

// Starts the tests without a graphical application, so they run on a machine with no display. The
// include after it brings in the code moc makes for the Q_OBJECT class, which is needed because
// the class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(ExchangeTest)
#include "tst_exchange.moc"
