// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CsvFile.h"

#include "ExchangeCells.h"
#include "ExchangeText.h"
#include "sheet/SheetText.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace CsvFile {

namespace {

constexpr char byteOrderMark[] = "\xEF\xBB\xBF";

// The search for special characters works on UTF-8 bytes because every byte of a multi-byte
// character is 0x80 or above and so never equals a comma, quote or line break. A cell a"b,c is
// written as "a""b,c".
void appendField(QByteArray &out, const QString &cell)
{
    const QByteArray utf8 = cell.toUtf8();
    const bool quote = utf8.contains(',') || utf8.contains('"') || utf8.contains('\r') || utf8.contains('\n');
    if (!quote) {
        out += utf8;
        return;
    }
    out += '"';
    for (char c : utf8) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

} // namespace

void appendRow(QByteArray &out, const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        appendField(out, cells.at(i));
    }
    out += "\r\n";
}

QByteArray exportBytes(const EntryList &list, const QList<const Entry *> &entries, const HeadList &heads)
{
    QByteArray out;
    // The size is only an estimate to save reallocations; longer rows still fit, as the array
    // grows.
    out.reserve(64 + entries.size() * 160);
    out += byteOrderMark;
    // The headings depend on the same test of `heads` that ExchangeCells::cells() makes for its
    // last cell, which keeps heading and rows equally wide.
    appendRow(out, ExchangeText::headings(!heads.isEmpty()));
    for (const Entry *entry : entries) {
        QStringList cells = ExchangeCells::cells(list, *entry, heads);
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // The amount is written by the program, a plain number; every
            // other cell may hold what a user typed.
            if (i != ExchangeText::Amount) {
                // This must come before appendRow(), so that the added mark lies inside any CSV
                // quotes: =A1,B1 becomes "'=A1,B1".
                cells[i] = ExchangeCells::quoted(cells.at(i));
            }
        }
        appendRow(out, cells);
    }
    return out;
}

ReadResult read(const QByteArray &bytes)
{
    ReadResult result;
    QByteArrayView view(bytes);
    if (view.startsWith(QByteArrayView(byteOrderMark))) {
        view = view.sliced(3);
    }
    // Stateless makes a character cut off at the end of the bytes an error instead of input held
    // back for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(view);
    if (decoder.hasError()) {
        result.error = ExchangeText::notUtf8;
        return result;
    }

    int line = 1;
    Row row { line, {} };
    QString field;
    bool inQuotes = false;
    bool fieldQuoted = false;
    // Callers ending a line raise `line` first, because the next row takes its starting line from
    // it. A record such as ",," has only empty cells and is dropped, yet its line still counts.
    const auto endRecord = [&] {
        row.cells.append(field);
        field.clear();
        fieldQuoted = false;
        bool empty = true;
        for (const QString &cell : std::as_const(row.cells)) {
            empty = empty && cell.isEmpty();
        }
        if (!empty) {
            result.rows.append(row);
        }
        row = Row { line, {} };
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
                continue;
            }
            // CR LF inside quotes counts as one line, at its LF, while both characters stay in the
            // field.
            if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text.at(i + 1) == u'\n'))) {
                ++line;
            }
            field += c;
            continue;
        }
        // A quote opens a quoted field only at the field's start; in 5"x it is kept as ordinary
        // text.
        if (c == u'"' && field.isEmpty() && !fieldQuoted) {
            inQuotes = true;
            fieldQuoted = true;
        } else if (c == u',') {
            row.cells.append(field);
            field.clear();
            fieldQuoted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                ++i;
            }
            ++line;
            endRecord();
        } else {
            field += c;
        }
    }
    if (inQuotes) {
        // An open quote swallows the rest of the text, so the rows already read are discarded too.
        // The message names the line where the unfinished record starts, not where the text ends.
        result.rows.clear();
        result.error = ExchangeText::openQuote.arg(
            SheetText::digits(QString::number(row.line)));
        return result;
    }
    // Adds a last record that has no line break; after a final line break both are empty. For "a,"
    // the pending cell keeps the empty second field.
    if (!field.isEmpty() || !row.cells.isEmpty()) {
        endRecord();
    }
    return result;
}

} // namespace CsvFile
