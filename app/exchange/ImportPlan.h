// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "CsvFile.h"
#include "cash_api/Heads.h"
#include "cash_api/Json.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// Which column of a file holds which member of an entry (zero-based; -1: none).
struct ImportColumns
{
    int day = -1;
    int kind = -1;
    int title = -1;
    int notes = -1; ///< optional
    int amount = -1;
    int head = -1; ///< optional: the head of account, by name
    /// The file's first row names the columns and is not an entry.
    bool heading = true;

    /// Day, kind, title and amount are all given.
    [[nodiscard]] bool complete() const { return day >= 0 && kind >= 0 && title >= 0 && amount >= 0; }
    /// The columns a heading row names: the export's Bengali headings, or
    /// "day"/"date", "kind"/"type", "title", "notes", "amount", "head" in any case.
    [[nodiscard]] static ImportColumns fromHeading(const QStringList &heading);
};

/// One row that will become an entry: the body of its "entries" request.
struct ImportRow
{
    int line = 0; ///< the file's line (a sheet's row) the row starts on
    QString day; ///< YYYY-MM-DD
    QString kind; ///< "income" or "expense"
    QString title; ///< without white space at both ends, as the service keeps it
    QString notes;
    qint64 paisa = 0;
    qint64 head = 0; ///< the head of account's id; 0 for none
    QString requestId; ///< the same for the same row of the same file

    [[nodiscard]] Json body() const;
};

/// A row that will not be sent, and why (in Bengali).
struct RefusedRow
{
    int line = 0;
    QString reason;
};

/// The dry run of an import: every row of the file checked with the rules of
/// the entry dialog and the service, nothing sent.
struct ImportPlan
{
    QList<ImportRow> rows;
    QList<RefusedRow> refused;
    /// Why the whole file is refused (unreadable, no columns, legacy font); empty otherwise.
    QString error;

    /// Reads a CSV or XLSX file (told apart by their first bytes) and checks
    /// every row against `today` (the last day the book accepts). Without
    /// `columns`, the first row must name them. A row's head of account must
    /// be one of `heads`, switched on and for the row's kind; none is made.
    /// With `closedThrough`, a row dated on or before it is refused: the book
    /// is closed through that day.
    [[nodiscard]] static ImportPlan dryRun(const QByteArray &file, QDate today,
        const std::optional<ImportColumns> &columns = std::nullopt, const HeadList &heads = {},
        QDate closedThrough = {});
    /// The same for rows already read; `file` only names the rows' request ids.
    /// With `quotedTexts` (a CSV file), a text cell loses the quote the export
    /// puts before a text a spreadsheet would run as a formula; a workbook's
    /// text cells hold their texts as they are.
    [[nodiscard]] static ImportPlan check(const QList<CsvFile::Row> &rows, const QByteArray &file, QDate today,
        const std::optional<ImportColumns> &columns = std::nullopt, bool quotedTexts = true,
        const HeadList &heads = {}, QDate closedThrough = {});
    /// Why a head's name is refused for an entry of `kind` (a wire text), or
    /// empty; `head` gets the head's id (0 for an empty name: no head).
    [[nodiscard]] static QString checkHead(
        const QString &name, const QString &kind, const HeadList &heads, qint64 &head);

    /// Why a day text is refused, or empty; `day` gets the YYYY-MM-DD text.
    /// Takes YYYY-MM-DD, DD/MM/YYYY (or D/M/YYYY), Bengali digits too, and a
    /// spreadsheet's day number (days since 1899-12-30) for cells saved as dates.
    [[nodiscard]] static QString checkDay(const QString &text, QDate today, QString &day);
    /// Why an amount text is refused, or empty; `paisa` gets the amount.
    /// Grouping commas are allowed between digits of the integer part.
    [[nodiscard]] static QString checkAmount(const QString &text, qint64 &paisa);
    /// The kind's wire text for "income"/"expense" (any case) or the Bengali
    /// words the ledger and the dialog use; empty when it names no kind.
    [[nodiscard]] static QString kindOf(const QString &text);
};
