// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "XlsxFile.h"

#include "ExchangeCells.h"
#include "ExchangeText.h"
#include "ZipParts.h"
#include "cash_api/Records.h"
#include "protocol/DayText.h"

#include <QHash>

#include <QXmlStreamReader>
#include <optional>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace XlsxFile {

namespace {

// The last error of a libxlsxwriter call, kept so the file is closed once and
// its reason reported once.
struct Book
{
    lxw_workbook *workbook = nullptr;
    lxw_error error = LXW_NO_ERROR;

    // The first failure is kept: later ones are often its consequence, and a later success must
    // not clear it.
    void check(lxw_error e)
    {
        if (error == LXW_NO_ERROR && e != LXW_NO_ERROR) {
            error = e;
        }
    }
};

// The format belongs to the workbook and lives until workbook_close. Each call adds a new one, so
// callers make a format once and share it among cells.
lxw_format *format(lxw_workbook *workbook, const char *numberFormat = nullptr, bool bold = false)
{
    lxw_format *f = workbook_add_format(workbook);
    format_set_font_name(f, fontName);
    if (numberFormat) {
        format_set_num_format(f, numberFormat);
    }
    if (bold) {
        format_set_bold(f);
    }
    return f;
}

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether `text` holds "_xHHHH_" at `at`: how a workbook writes a character
// XML cannot hold (libxlsxwriter writes U+0001 as "_x0001_").
bool escapeAt(const QString &text, qsizetype at)
{
    // An escape takes seven characters: underscore, x, four hex digits, underscore. The length is
    // tested first, so the positions read after it are within the text.
    if (at + 7 > text.size() || text.at(at) != u'_' || text.at(at + 1) != u'x' || text.at(at + 6) != u'_') {
        return false;
    }
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        if (!isHex(text.at(i))) {
            return false;
        }
    }
    return true;
}

// `text` as a cell's string: an underscore that would begin such an escape is
// itself escaped ("_x005F_"), so that a spreadsheet reads the text as written.
QByteArray cellString(const QString &text)
{
    if (!text.contains(u"_x"_s)) {
        return text.toUtf8();
    }
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The added piece has no closing underscore because the text's own one, appended next,
        // closes it: "_x0041_" is stored as "_x005F_x0041_", which reads back as the original
        // seven characters and not as "A".
        if (escapeAt(text, i)) {
            out += u"_x005F"_s;
        }
        out += text.at(i);
    }
    return out.toUtf8();
}

// The inverse, for a string read from a workbook: every "_xHHHH_" becomes its character.
QString unescaped(const QString &text)
{
    if (!text.contains(u"_x"_s)) {
        return text;
    }
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (escapeAt(text, i)) {
            out += QChar(char16_t(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            // With the loop's own step this passes all seven characters. What was decoded is not
            // looked at again, so the underscore from "_x005F_" cannot start a new escape with the
            // "x0041_" behind it.
            i += 6;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

lxw_datetime dateOf(QDate day)
{
    return lxw_datetime { day.year(), day.month(), day.day(), 0, 0, 0.0 };
}

double taka(qint64 paisa)
{
    // Amounts stay whole paisa until they go into a cell; 123456 becomes 1234.56.
    return double(paisa) / 100.0;
}

// write() fills these by position, so a change of order here must be made there too.
struct Formats
{
    lxw_format *text;
    lxw_format *heading;
    lxw_format *amount;
    lxw_format *integer;
};

// The period's figures head by head, one row a head in the heads' order and
// the total (equal to the figures sheet's) last; in a fiscal year the
// budget, what of it is spent, approved and pending, what is left, the share
// used and whether the head went over it.
void writeHeadSheet(Book &book, const HeadTotals &totals, const Formats &f)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book.workbook, ExchangeText::headsSheet.toUtf8().constData());
    // The order fixes the column numbers used below: 1 to 4 in sums(), 5 to 10 for the budget. A
    // heading put in between would shift the texts away from their figures.
    QStringList headings { ExchangeText::headColumn, ExchangeText::income, ExchangeText::expense,
        ExchangeText::pendingColumn, ExchangeText::rejectedColumn };
    if (totals.withBudgets) {
        headings << ExchangeText::budgetColumn << ExchangeText::approvedColumn << ExchangeText::pendingSpentColumn
                 << ExchangeText::remainingColumn << ExchangeText::shareColumn << ExchangeText::overColumn;
    }
    book.check(worksheet_set_column(sheet, 0, 0, 30, f.text));
    book.check(worksheet_set_column(sheet, 1, lxw_col_t(headings.size() - 1), 18, f.text));
    for (qsizetype c = 0; c < headings.size(); ++c) {
        book.check(worksheet_write_string(sheet, 0, lxw_col_t(c), headings.at(c).toUtf8().constData(), f.heading));
    }
    const auto money = [&](lxw_row_t r, lxw_col_t c, qint64 paisa, lxw_format *format) {
        book.check(worksheet_write_number(sheet, r, c, taka(paisa), format));
    };
    const auto sums = [&](lxw_row_t r, const PeriodSums &s, lxw_format *format) {
        money(r, 1, s.income, format);
        money(r, 2, s.expense, format);
        money(r, 3, s.pendingAmount, format);
        money(r, 4, s.rejectedAmount, format);
    };
    // Row 0 holds the headings. The workbook is opened in constant memory mode, where a row is
    // flushed once a later one is begun, so rows must be written from top to bottom.
    lxw_row_t r = 1;
    for (const HeadRow &row : totals.rows) {
        book.check(worksheet_write_string(sheet, r, 0, cellString(row.name).constData(), f.text));
        sums(r, row.sums, f.amount);
        // A head without a budget leaves columns 5 to 10 blank, which keeps it apart from a head
        // whose budget is zero.
        if (row.hasBudget) {
            money(r, 5, row.budget, f.amount);
            money(r, 6, row.spentApproved, f.amount);
            money(r, 7, row.spentPending, f.amount);
            money(r, 8, row.remaining, f.amount);
            book.check(worksheet_write_number(sheet, r, 9, double(row.sharePercent), f.integer));
            const QString &state = row.overBudget ? ExchangeText::overBudget : ExchangeText::withinBudget;
            book.check(worksheet_write_string(sheet, r, 10, state.toUtf8().constData(), f.text));
        }
        ++r;
    }
    // After the loop `r` is the row below the last head, or row 1 when there is none.
    book.check(worksheet_write_string(sheet, r, 0, ExchangeText::total.toUtf8().constData(), f.heading));
    sums(r, totals.total, f.amount);
    // Of the budget columns only the budget itself gets a total; the others stay blank in this
    // row.
    if (totals.withBudgets) {
        money(r, 5, totals.budgetTotal, f.amount);
    }
    // Keeps the heading row and the column of head names in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 1);
}

} // namespace

// Fills the entries sheet, the figures sheet and, for a book with heads, the head sheet, in that
// order. A failed cell does not stop the work: Book keeps the first error, and it is returned as
// text after closing. An empty result means the file was written.
QString write(const QString &path, const CashTotals &totals, const SheetPeriod &period, const HeadList &heads,
    const BudgetList &budgets)
{
    // Worked out before the file is made: a malformed head leaves no file behind.
    const std::optional<HeadTotals> headTotals
        = heads.isEmpty() ? std::nullopt : std::optional(period.headTotals(totals, heads, budgets));
    const QByteArray fileName = path.toLocal8Bit();
    lxw_workbook_options options {};
    // Rows go out as they are written, so a large book does not stay in memory.
    options.constant_memory = LXW_TRUE;
    Book book { workbook_new_opt(fileName.constData(), &options) };
    // Without a workbook there is nothing to close, so this is the one early return after opening.
    if (!book.workbook) {
        return ExchangeText::notCreated;
    }
    lxw_workbook *wb = book.workbook;
    lxw_format *text = format(wb);
    lxw_format *heading = format(wb, nullptr, true);
    lxw_format *date = format(wb, "yyyy-mm-dd");
    lxw_format *amount = format(wb, amountFormat);
    lxw_format *integer = format(wb, "0");

    // The entries, in the columns of the CSV export.
    lxw_worksheet *sheet = workbook_add_worksheet(wb, ExchangeText::entriesSheet.toUtf8().constData());
    // The head column is there exactly when the head sheet is, as both depend on headTotals.
    const QStringList headings = ExchangeText::headings(headTotals.has_value());
    const int columns = int(headings.size());
    // One width for each value of ExchangeText::Column, twelve with Head. A new column needs a
    // width here as well, since the loop below indexes the array by column.
    const double widths[] = { 12, 8, 36, 36, 16, 14, 14, 14, 24, 10, 10, 24 };
    for (int c = 0; c < columns; ++c) {
        book.check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], text));
    }
    for (int c = 0; c < columns; ++c) {
        book.check(worksheet_write_string(sheet, 0, lxw_col_t(c), headings.at(c).toUtf8().constData(), heading));
    }
    lxw_row_t row = 1;
    for (const Entry *entry : totals.periodEntries) {
        // The cells must come in the order of the headings, as `c` indexes both.
        const QStringList cells = ExchangeCells::cells(totals.source, *entry, heads);
        for (int c = 0; c < columns; ++c) {
            const QString &cell = cells.at(c);
            const auto col = lxw_col_t(c);
            bool isNumber = false;
            // Tried on each cell but used for the id and version alone, so a title such as "2024"
            // stays text.
            const qlonglong number = cell.toLongLong(&isNumber);
            Protocol::DayText::Fields day;
            // A day text that does not parse falls through to the last branch and is kept as text
            // instead of being lost.
            if (c == ExchangeText::Day && Protocol::DayText::parse(cell, day)) {
                lxw_datetime when = dateOf(day.date());
                book.check(worksheet_write_datetime(sheet, row, col, &when, date));
            } else if (c == ExchangeText::Amount) {
                // Taken from the entry and not from the cell's text, so the figure does not depend
                // on how the text is formatted.
                book.check(worksheet_write_number(sheet, row, col, taka(Records::amount(*entry)), amount));
            } else if ((c == ExchangeText::Id || c == ExchangeText::Version) && isNumber) {
                // An id or version that is not a whole number goes on to the text branch below.
                book.check(worksheet_write_number(sheet, row, col, double(number), integer));
            } else if (!cell.isEmpty()) {
                // A text cell is stored as text: a spreadsheet never runs it.
                book.check(worksheet_write_string(sheet, row, col, cellString(cell).constData(), text));
            }
        }
        ++row;
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // `row` is one past the last row written. Without entries it is still 1, and the filter covers
    // the heading row alone.
    book.check(worksheet_autofilter(sheet, 0, 0, row - 1, lxw_col_t(columns - 1)));

    // The period's figures, as the ledger's cards give them.
    lxw_worksheet *figures = workbook_add_worksheet(wb, ExchangeText::figuresSheet.toUtf8().constData());
    book.check(worksheet_set_column(figures, 0, 0, 30, text));
    book.check(worksheet_set_column(figures, 1, 2, 18, text));
    // Labels go in column 0 and values in column 1. The calls that follow go down the sheet row by
    // row, which constant memory mode needs here too.
    const auto label = [&](lxw_row_t r, const QString &t) {
        book.check(worksheet_write_string(figures, r, 0, t.toUtf8().constData(), heading));
    };
    const auto money = [&](lxw_row_t r, const QString &t, qint64 paisa) {
        label(r, t);
        book.check(worksheet_write_number(figures, r, 1, taka(paisa), amount));
    };
    label(0, ExchangeText::period);
    book.check(worksheet_write_string(figures, 0, 1, period.words().toUtf8().constData(), text));
    lxw_datetime first = dateOf(period.first);
    lxw_datetime last = dateOf(period.last);
    label(1, ExchangeText::firstDay);
    book.check(worksheet_write_datetime(figures, 1, 1, &first, date));
    label(2, ExchangeText::lastDay);
    book.check(worksheet_write_datetime(figures, 2, 1, &last, date));
    money(3, ExchangeText::opening, totals.opening);
    money(4, ExchangeText::income, totals.income);
    money(5, ExchangeText::expense, totals.expense);
    money(6, ExchangeText::pendingOfExpense, totals.pendingAmount);
    // The count stands in column 2 beside its amount, and row 7 does the same for the rejected
    // ones.
    book.check(worksheet_write_number(figures, 6, 2, double(totals.pendingCount), integer));
    money(7, ExchangeText::rejectedOfExpense, totals.rejectedAmount);
    book.check(worksheet_write_number(figures, 7, 2, double(totals.rejectedCount), integer));
    money(8, ExchangeText::closing, totals.closing);
    // Row 9 is left blank to set the count apart from the money.
    label(10, ExchangeText::entryCount);
    book.check(worksheet_write_number(figures, 10, 1, double(totals.periodEntries.size()), integer));

    if (headTotals) {
        writeHeadSheet(book, *headTotals, { text, heading, amount, integer });
    }

    // Called even after an error, because closing also frees the workbook; `wb`, its sheets and
    // its formats must not be used after this line. An error from closing itself is recorded only
    // if none came before.
    book.check(workbook_close(wb));
    if (book.error != LXW_NO_ERROR) {
        return ExchangeText::notWritten.arg(QString::fromUtf8(lxw_strerror(book.error)));
    }
    return {};
}

namespace {

QString attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    return xml.attributes().value(name).toString();
}

// The text of the element the reader is on (an <si> or an <is>): its <t>
// texts joined, phonetic runs left out.
QString richText(QXmlStreamReader &xml)
{
    // The name is noted so that the loop ends at this element's own end tag and leaves the reader
    // there. For an <si> with two runs, "ab" and "cd", the result is "abcd".
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") {
                ++phonetic;
            } else if (xml.name() == u"t" && phonetic == 0) {
                // readElementText moves the reader to the </t>, so the loop goes on behind it.
                // Each piece is unescaped by itself.
                text += unescaped(xml.readElementText());
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") {
                --phonetic;
            } else if (xml.name() == end) {
                break;
            }
        }
    }
    return text;
}

// "BC12" → 54 (zero-based column), -1 when there are no letters.
int columnOf(const QString &reference)
{
    int column = 0;
    int letters = 0;
    for (QChar c : reference) {
        if (c < u'A' || c > u'Z') {
            break;
        }
        // Letters count as digits 1 to 26 in base 26: for BC12, B gives 2 and C gives 2 * 26 + 3 =
        // 55, and the return takes one off for 54.
        column = column * 26 + (c.unicode() - u'A' + 1);
        // A fourth letter is more than a sheet's column can have; stopping there also keeps a long
        // run of letters from overflowing the int.
        if (++letters > 3) {
            return -1;
        }
    }
    return letters == 0 ? -1 : column - 1;
}

// The first sheet's part name, as the workbook and its relationships give it.
QString firstSheetPart(ZipParts &zip)
{
    QString id;
    QXmlStreamReader workbook(zip.part(u"xl/workbook.xml"_s).bytes);
    // Ends at the first <sheet> that has an id, so the sheet listed first is read, whatever its
    // part is called.
    while (!workbook.atEnd() && id.isEmpty()) {
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet") {
            for (const QXmlStreamAttribute &a : workbook.attributes()) {
                // name() leaves out the prefix, so r:id is found under any prefix, and sheetId,
                // being another name, is not taken for it.
                if (a.name() == u"id") {
                    id = a.value().toString();
                }
            }
        }
    }
    QXmlStreamReader rels(zip.part(u"xl/_rels/workbook.xml.rels"_s).bytes);
    while (!rels.atEnd()) {
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship"
            && attribute(rels, "Id"_L1) == id) {
            const QString target = attribute(rels, "Target"_L1);
            // A target with a leading slash counts from the archive's root, others from xl/:
            // "/xl/worksheets/a.xml" loses its slash, "worksheets/a.xml" gets "xl/" in front.
            return target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
        }
    }
    // The usual name of the first sheet, tried when no relationship has the id.
    return u"xl/worksheets/sheet1.xml"_s;
}

} // namespace

// Reads the shared texts first, since the sheet's cells refer to them by position, and then walks
// the sheet row by row. When an error is returned, the rows are empty, so a caller does not get
// part of a sheet.
CsvFile::ReadResult read(const QByteArray &bytes)
{
    CsvFile::ReadResult result;
    const QString unreadable = ExchangeText::notXlsx;
    const QString tooLarge = ExchangeText::tooLarge;
    // Every part is unpacked whole into memory, all of them together within
    // what a book of entries could fill.
    ZipParts zip(bytes, unpackedBudget);
    if (!zip.isReadable()) {
        result.error = unreadable;
        return result;
    }
    QStringList shared;
    const ZipParts::Part strings = zip.part(u"xl/sharedStrings.xml"_s);
    QXmlStreamReader stringsXml(strings.bytes);
    while (!stringsXml.atEnd()) {
        if (stringsXml.readNext() == QXmlStreamReader::StartElement && stringsXml.name() == u"si") {
            // Appended even when empty: leaving one out would shift the positions of all texts
            // after it.
            shared.append(richText(stringsXml));
        }
    }
    const ZipParts::Part sheet = zip.part(firstSheetPart(zip));
    // Size is judged before damage, so that a part over the budget is reported as too large.
    if (strings.status == ZipParts::Status::TooLarge || sheet.status == ZipParts::Status::TooLarge) {
        result.error = tooLarge;
        return result;
    }
    // Without its texts the sheet would read as a heading of empty cells: a
    // damaged part makes the whole file unreadable.
    if (strings.status == ZipParts::Status::Unreadable || sheet.status == ZipParts::Status::Unreadable
        || (strings.status == ZipParts::Status::Ok && stringsXml.hasError())) {
        // The parser's error counts only for a part that was unpacked: a workbook without shared
        // texts gives the parser empty input, which is an error to it but not to the file.
        result.error = ExchangeText::damagedXlsx;
        return result;
    }
    const QByteArray &sheetData = sheet.bytes;
    // A sheet part that is absent or empty ends here, before an empty input could fail in the
    // parser.
    if (sheetData.isEmpty()) {
        result.error = unreadable;
        return result;
    }
    QXmlStreamReader xml(sheetData);
    CsvFile::Row row;
    bool inRow = false;
    int nextRow = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row") {
            bool ok = false;
            const int r = attribute(xml, "r"_L1).toInt(&ok);
            // The row's own number wins; a row without one follows the last: after row 5 it is 6.
            // The number becomes the line shown for a refused row and goes into its request id.
            row = CsvFile::Row { ok ? r : nextRow, {} };
            nextRow = row.line + 1;
            inRow = true;
        } else if (xml.isEndElement() && xml.name() == u"row") {
            bool empty = true;
            for (const QString &cell : std::as_const(row.cells)) {
                empty = empty && cell.isEmpty();
            }
            // Blank rows are dropped, but the rows after them keep their sheet numbers, so
            // reported lines still match what the spreadsheet shows.
            if (!empty) {
                result.rows.append(row);
            }
            inRow = false;
        } else if (inRow && xml.isStartElement() && xml.name() == u"c") {
            const QString type = attribute(xml, "t"_L1);
            int column = columnOf(attribute(xml, "r"_L1));
            if (column < 0) {
                // A cell without a usable reference goes right after the last cell read in its
                // row.
                column = int(row.cells.size());
            }
            // 16383 is XFD, a sheet's last column, while three letters can reach ZZZ, 18277. The
            // limit also bounds how far the padding below can grow a row.
            if (column > 16383) {
                result.error = unreadable;
                result.rows.clear();
                return result;
            }
            QString value;
            // Reads up to the cell's end tag and takes only <v> and <is>, so a formula's own text
            // is passed over and its stored result is used.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v") {
                    value = xml.readElementText();
                } else if (xml.isStartElement() && xml.name() == u"is") {
                    value = richText(xml);
                } else if (xml.isEndElement() && xml.name() == u"c") {
                    break;
                }
            }
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                // A position that is not a number or is out of range gives an empty text instead
                // of a read outside the list.
                value = ok && index >= 0 && index < shared.size() ? shared.at(index) : QString();
            } else if (type.isEmpty() || type == u"n") {
                bool ok = false;
                const double number = value.toDouble(&ok);
                // Fifteen significant digits: what the spreadsheet shows, without
                // the binary fraction's tail (1234.56 rather than 1234.5599999999999).
                if (ok) {
                    // A cell kept as a date comes out as its day number, such as "45292", the form
                    // ImportPlan::checkDay accepts. A value that is no number, an empty one among
                    // them, stays as it was read.
                    value = QString::number(number, 'g', 15);
                }
            }
            // Files leave out empty cells, so the gap is filled: with A and C given, B becomes an
            // empty text and C keeps index 2, in line with the heading.
            while (row.cells.size() <= column) {
                row.cells.append(QString());
            }
            row.cells[column] = value;
        }
    }
    // An error in the middle drops the rows already read, so a sheet cut short is refused and not
    // imported in part.
    if (xml.hasError()) {
        result.rows.clear();
        result.error = unreadable;
    }
    return result;
}

} // namespace XlsxFile
