// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"

#include <QString>
#include <QStringList>

/// Every text of the exported files and the importer, in one list to
/// proofread: the columns' headings, the words for a kind and a status, the
/// refusals of a row or a file, the Excel file's own sheet and the summary of
/// an import. Counts and lines come in already written in Bengali digits.
namespace ExchangeText {

/// The columns of an exported file, in order.
enum Column { Day, Kind, Title, Notes, Amount, Status, Author, Reviewer, Reason, Id, Version, ColumnCount };

/// The Bengali heading of every column, in column order.
[[nodiscard]] const QStringList &headings();

/// The words an exported file uses for a kind ("আয়", "খরচ") and a status, as
/// the ledger's cards name them.
[[nodiscard]] QString kindWord(const Entry &entry);
[[nodiscard]] QString statusWord(const Entry &entry);

// A row the import refuses, with the texts the service refuses the same fields with
[[nodiscard]] QString badDay();
[[nodiscard]] QString futureDay();
[[nodiscard]] QString earlyDay();
[[nodiscard]] QString badKind();
[[nodiscard]] QString noTitle();
[[nodiscard]] QString titleTooLong();
[[nodiscard]] QString titleControl();
[[nodiscard]] QString notesTooLong();
[[nodiscard]] QString badAmount();

// … and the importer's own
[[nodiscard]] QString dayShape();
[[nodiscard]] QString noSuchDay();
[[nodiscard]] QString negativeAmount();
[[nodiscard]] QString fraction();
[[nodiscard]] QString notesNul();
[[nodiscard]] QString legacyRow();
[[nodiscard]] QString legacyFile();
[[nodiscard]] QString noColumns();
[[nodiscard]] QString emptyFile();

// Reading a file
[[nodiscard]] QString notUtf8();
[[nodiscard]] QString openQuote(const QString &line);
[[nodiscard]] QString notXlsx();
[[nodiscard]] QString tooLarge();

// Writing the Excel file
[[nodiscard]] QString notCreated();
[[nodiscard]] QString notWritten(const QString &reason);
[[nodiscard]] QString entriesSheet();
[[nodiscard]] QString figuresSheet();
[[nodiscard]] QString period();
[[nodiscard]] QString firstDay();
[[nodiscard]] QString lastDay();
[[nodiscard]] QString opening();
[[nodiscard]] QString income();
[[nodiscard]] QString expense();
[[nodiscard]] QString pendingOfExpense();
[[nodiscard]] QString rejectedOfExpense();
[[nodiscard]] QString closing();
[[nodiscard]] QString entryCount();

// The end of an import
[[nodiscard]] QString rowsMade(const QString &rows, const QString &made);
[[nodiscard]] QString stoppedAt(const QString &line, const QString &failure);
[[nodiscard]] QString restCancelled();
[[nodiscard]] QString madeLines(const QString &first, const QString &last);

} // namespace ExchangeText
