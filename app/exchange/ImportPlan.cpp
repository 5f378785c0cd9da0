// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ImportPlan.h"

#include "ExchangeCells.h"
#include "ExchangeText.h"
#include "XlsxFile.h"
#include "format/Format.h"
#include "protocol/Amount.h"
#include "protocol/DayText.h"
#include "protocol/Limits.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

#include <QCryptographicHash>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The name space of the request ids of imported rows: with the file's hash and
// the row's line, the same row of the same file always gets the same id.
const QUuid importNamespace(u"{8d3c5a9e-41f7-4b0a-9e62-7c1f0d4b2a55}"_s);

// `text` with Bengali digits made Latin.
QString latinDigits(const QString &text)
{
    // Works by the distance from the Bengali zero: U+09E9 is three past U+09E6 and becomes '3'.
    // Other characters stay and the length does not change, so checkDay can test positions in the
    // result.
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() >= 0x09E6 && c.unicode() <= 0x09EF) {
            c = QChar(u'0' + (c.unicode() - 0x09E6));
        }
    }
    return out;
}

// Takes 0 to 9 alone, so Bengali digits must go through latinDigits first. An empty text counts as
// no digits, which makes checkAmount skip its length check for an amount without a fraction.
bool allDigits(QStringView text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// A column that is not there (-1) and a row that ends early both read as an empty text, so check()
// needs no separate test for the optional notes and head.
QString cell(const QStringList &cells, int column)
{
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

QString normalHeading(const QString &text)
{
    return text.trimmed().toLower();
}

} // namespace

ImportColumns ImportColumns::fromHeading(const QStringList &heading)
{
    const QStringList &names = ExchangeText::headings();
    // The leftmost heading that equals one of the words wins, and a later duplicate is ignored.
    // Only the heading is lowered, so Latin words must be given here in lower case; Bengali
    // letters have no case.
    const auto find = [&](std::initializer_list<QString> words) {
        for (qsizetype i = 0; i < heading.size(); ++i) {
            const QString h = normalHeading(ExchangeCells::unquoted(heading.at(i)));
            for (const QString &w : words) {
                if (h == w) {
                    return int(i);
                }
            }
        }
        return -1;
    };
    ImportColumns columns;
    columns.day = find({ names.at(ExchangeText::Day), u"দিন"_s, u"day"_s, u"date"_s });
    columns.kind = find({ names.at(ExchangeText::Kind), u"kind"_s, u"type"_s });
    columns.title = find({ names.at(ExchangeText::Title), u"title"_s, u"description"_s });
    columns.notes = find({ names.at(ExchangeText::Notes), u"notes"_s, u"note"_s });
    columns.amount = find({ names.at(ExchangeText::Amount), u"পরিমাণ"_s, u"amount"_s });
    // The head's heading is not in `names`, which holds the headings of a book without heads.
    columns.head = find({ ExchangeText::headColumn, u"head"_s });
    // Set even when no word matched: a column not found stays -1, and check() learns of it through
    // complete().
    columns.heading = true;
    return columns;
}

Json ImportRow::body() const
{
    Json body = Json::object();
    body[Protocol::Key::day] = day.toStdString();
    body[Protocol::Key::kind] = kind.toStdString();
    body[Protocol::Key::title] = title.toStdString();
    body[Protocol::Key::notes] = notes.toStdString();
    // The amount is written anew from paisa, so the file's grouping commas and Bengali digits do
    // not reach the request.
    body[Protocol::Key::amount] = Protocol::amountEditText(paisa).toStdString();
    // Id 0 means no head, and the key is then left out rather than sent as 0.
    if (head != 0) {
        body[Protocol::Key::head] = head;
    }
    body[Protocol::Key::requestId] = requestId.toStdString();
    return body;
}

QString ImportPlan::checkDay(const QString &text, QDate today, QString &day)
{
    const QString t = latinDigits(text.trimmed());
    QString candidate;
    const QStringList parts = t.split(u'/');
    // Only the length and the two dashes are tested here; whether the rest are digits that name a
    // day is left to Protocol::checkDay.
    if (t.size() == 10 && t.at(4) == u'-' && t.at(7) == u'-') {
        candidate = t;
    } else if (parts.size() == 3 && parts.at(0).size() <= 2 && parts.at(1).size() <= 2 && parts.at(2).size() == 4
        && allDigits(parts.at(0)) && allDigits(parts.at(1)) && allDigits(parts.at(2))) {
        candidate
            = parts.at(2) + u'-' + parts.at(1).rightJustified(2, u'0') + u'-' + parts.at(0).rightJustified(2, u'0');
    } else if (allDigits(t) && t.size() <= 7) {
        // A cell a spreadsheet keeps as a date holds its day number.
        candidate = Protocol::dayString(QDate(1899, 12, 30).addDays(t.toLongLong()));
    } else {
        // Reached by 2024-1-5, which lacks the padding of the dashed form, and by 20240105, which
        // has too many digits for a day number.
        return ExchangeText::dayShape;
    }
    // The accepted shapes meet here as one form, so the range rules are applied once: 5/3/2024 has
    // become 2024-03-05 (day first), and the day number 45292 has become 2024-01-01.
    switch (Protocol::checkDay(candidate, today)) {
    case Protocol::DayCheck::Malformed: {
        // The shape of a day with numbers that name none (2024-02-30).
        QString digits = candidate;
        digits.remove(u'-');
        // Tells the two causes apart: 2024-02-30 leaves eight digits and is a day that does not
        // exist, while 2024-ab-01 leaves letters and is a wrong shape.
        return candidate.count(u'-') == 2 && allDigits(digits) ? ExchangeText::noSuchDay : ExchangeText::dayShape;
    }
    case Protocol::DayCheck::BeforeFirst:
        return ExchangeText::earlyDay;
    case Protocol::DayCheck::InFuture:
        return ExchangeText::futureDay;
    case Protocol::DayCheck::Ok:
        break;
    }
    // Written on success alone; after a refusal the caller's text is as it was.
    day = candidate;
    return {};
}

QString ImportPlan::checkAmount(const QString &text, qint64 &paisa)
{
    const QString t = latinDigits(text.trimmed());
    // Both the keyboard hyphen and the typographic minus sign count. Tested before parsing, so
    // that a negative amount gets its own reason and not the general one.
    if (t.startsWith(u'-') || t.startsWith(u'\u2212')) {
        return ExchangeText::negativeAmount;
    }
    // The first point splits the text. A second one stays in the fraction, which is then not all
    // digits and goes on to parseAmount as it is.
    const qsizetype point = t.indexOf(u'.');
    const QString integer = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    // Grouping commas (Western 1,234,567 or Indian 12,34,567): each between
    // two digits of the integer part.
    QString plain;
    for (qsizetype i = 0; i < integer.size(); ++i) {
        if (integer.at(i) == u',') {
            // The neighbours are tested, not the size of the groups, which is what lets both
            // styles through: 12,34,567 becomes 1234567, while ",5", "5," and "1,,2" are refused.
            if (i == 0 || i + 1 == integer.size() || !integer.at(i - 1).isDigit() || !integer.at(i + 1).isDigit()) {
                return ExchangeText::badAmount;
            }
            continue;
        }
        plain += integer.at(i);
    }
    // Gives a fraction that is merely too long, as in 12.345, a reason of its own. A fraction with
    // other characters falls through to the parser's general refusal or acceptance.
    if (allDigits(fraction) && fraction.size() > Protocol::maxAmountFractionDigits) {
        return ExchangeText::fraction;
    }
    // The parser sees the text without commas, and a point only where the file had one: 1,234.50
    // is passed on as 1234.50.
    const auto parsed = Protocol::parseAmount(point < 0 ? plain : plain + u'.' + fraction);
    if (!parsed) {
        return ExchangeText::badAmount;
    }
    paisa = *parsed;
    return {};
}

QString ImportPlan::kindOf(const QString &text)
{
    // Compared in one normal form: the letter ya with nukta may come as one
    // code point or as two.
    const auto normal = [](const QString &t) { return t.normalized(QString::NormalizationForm_C); };
    const QString t = normal(text.trimmed());
    const QString lower = t.toLower();
    for (const QString &word : { u"income"_s, u"আয়"_s, u"আয় (ক্রেডিট)"_s }) {
        // The words need normalising as much as the cell does: NFC writes ya with nukta as two
        // code points, so a word typed here with the single one would otherwise not match.
        if (lower == normal(word)) {
            return Protocol::wireString(Protocol::Kind::Income);
        }
    }
    for (const QString &word : { u"expense"_s, u"খরচ"_s, u"ব্যয়"_s, u"ব্যয় (ডেবিট)"_s }) {
        if (lower == normal(word)) {
            return Protocol::wireString(Protocol::Kind::Expense);
        }
    }
    // check() takes the empty text as the sign of an unknown kind and refuses the row.
    return {};
}

QString ImportPlan::checkHead(const QString &name, const QString &kind, const HeadList &heads, qint64 &head)
{
    // Cleared first, so that an empty name and every refusal leave 0 and no id from an earlier
    // call.
    head = 0;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const Head *found = heads.byName(trimmed);
    if (!found) {
        return ExchangeText::unknownHead.arg(trimmed);
    }
    if (!found->active) {
        return ExchangeText::headOff.arg(found->name);
    }
    // A row of no known kind is refused for its kind already.
    const auto entryKind = Protocol::fromWire<Protocol::Kind>(kind.toStdString());
    // With an unknown kind the test is skipped and the id is still set; check() has by then noted
    // the bad kind, so the row does not become an entry.
    if (entryKind && !found->fits(*entryKind)) {
        return ExchangeText::headKind.arg(found->name);
    }
    head = found->id;
    return {};
}

ImportPlan ImportPlan::check(const QList<CsvFile::Row> &rows, const QByteArray &file, QDate today,
    const std::optional<ImportColumns> &given, bool quotedTexts, const HeadList &heads, QDate closedThrough)
{
    // Used for kind, title, notes and head. Day and amount cells are read as they stand.
    const auto text = [quotedTexts](const QString &cell) { return quotedTexts ? ExchangeCells::unquoted(cell) : cell; };
    ImportPlan plan;
    if (rows.isEmpty()) {
        plan.error = ExchangeText::emptyFile;
        return plan;
    }
    // Columns given by the caller win over the first row's names; their `heading` flag then
    // decides whether that row is skipped or checked as an entry.
    const ImportColumns columns = given ? *given : ImportColumns::fromHeading(rows.first().cells);
    if (!columns.complete()) {
        plan.error = ExchangeText::noColumns;
        return plan;
    }
    // Taken over the whole file, so a change of one byte anywhere gives all of its rows new
    // request ids.
    const QString fileHash = QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex());
    int legacy = 0;
    const qsizetype first = columns.heading ? 1 : 0;
    for (qsizetype i = first; i < rows.size(); ++i) {
        const CsvFile::Row &source = rows.at(i);
        ImportRow row;
        row.line = source.line;
        // Reasons are gathered rather than returned at the first, so one dry run shows what is
        // wrong in each column of a row.
        QStringList reasons;
        const QString dayReason = checkDay(cell(source.cells, columns.day), today, row.day);
        if (!dayReason.isEmpty()) {
            // Sits in the else branch because row.day is filled only when checkDay accepted it. An
            // invalid closedThrough means no day is closed; the closing day itself is refused too.
            reasons << dayReason;
        } else if (closedThrough.isValid() && QDate::fromString(row.day, Qt::ISODate) <= closedThrough) {
            reasons << ExchangeText::closedDay.arg(Format::readableDay(Protocol::dayString(closedThrough)));
        }
        row.kind = kindOf(text(cell(source.cells, columns.kind)));
        if (row.kind.isEmpty()) {
            reasons << ExchangeText::badKind;
        }
        // The quote comes off before trimming, so white space behind it goes as well.
        row.title = text(cell(source.cells, columns.title)).trimmed();
        row.notes = text(cell(source.cells, columns.notes)).trimmed();
        // Counted once a row, even if title and notes both look legacy: the count is compared with
        // the number of rows below.
        if (ExchangeCells::looksLikeLegacyFont(row.title) || ExchangeCells::looksLikeLegacyFont(row.notes)) {
            reasons << ExchangeText::legacyRow;
            ++legacy;
        }
        // The title's tests form a chain and give one reason at most, the first that holds.
        if (row.title.isEmpty()) {
            reasons << ExchangeText::noTitle;
        } else if (Protocol::characterCount(row.title) > Protocol::maxTitleLength) {
            reasons << ExchangeText::titleTooLong;
        } else if (Protocol::hasControlCharacters(row.title)) {
            reasons << ExchangeText::titleControl;
        }
        if (Protocol::characterCount(row.notes) > Protocol::maxNotesLength) {
            reasons << ExchangeText::notesTooLong;
        } else if (row.notes.contains(QChar(u'\0'))) {
            reasons << ExchangeText::notesNul;
        }
        const QString amountReason = checkAmount(cell(source.cells, columns.amount), row.paisa);
        if (!amountReason.isEmpty()) {
            reasons << amountReason;
        }
        // Must come after kindOf, since the head is matched against row.kind.
        const QString headReason = checkHead(text(cell(source.cells, columns.head)), row.kind, heads, row.head);
        if (!headReason.isEmpty()) {
            reasons << headReason;
        }
        if (!reasons.isEmpty()) {
            plan.refused.append(RefusedRow { row.line, reasons.join(u' ') });
            continue;
        }
        // The line is part of the name, so two rows with equal texts still get different ids,
        // while importing the unchanged file again repeats them.
        row.requestId = QUuid::createUuidV5(importNamespace, fileHash + u'/' + QString::number(row.line))
                            .toString(QUuid::WithoutBraces);
        plan.rows.append(row);
    }
    // A file typed in a legacy font as a whole is refused as a whole: the few
    // rows that pass (numbers, Latin names) would come in without their neighbours.
    const qsizetype checked = rows.size() - first;
    // Half is enough: 5 legacy rows of 10 refuse the file, 4 of 10 do not. The first test keeps a
    // file with a heading alone, 0 of 0, from matching.
    if (legacy > 0 && legacy * 2 >= checked) {
        // Nothing is left to send, but the refused rows stay in the plan with their reasons.
        plan.rows.clear();
        plan.error = ExchangeText::legacyFile;
    }
    return plan;
}

ImportPlan ImportPlan::dryRun(
    const QByteArray &file, QDate today, const std::optional<ImportColumns> &columns, const HeadList &heads,
    QDate closedThrough)
{
    // A workbook is a ZIP archive: its first part's header opens the file, and
    // the archive's directory closes it, which still tells a workbook damaged
    // at its start from a text file.
    const bool workbook = file.startsWith("PK\x03\x04") || file.right(64 * 1024 + 22).contains("PK\x05\x06");
    const CsvFile::ReadResult read = workbook ? XlsxFile::read(file) : CsvFile::read(file);
    // A failed read ends here with its own reason; passed on to check(), it could be reported as a
    // file without rows.
    if (!read.error.isEmpty()) {
        ImportPlan plan;
        plan.error = read.error;
        return plan;
    }
    return check(read.rows, file, today, columns, !workbook, heads, closedThrough);
}
