// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "CsvFile.h"
#include "ledger/CashTotals.h"
#include "sheet/SheetPeriod.h"

#include <QString>

/// Excel workbooks (XLSX).
namespace XlsxFile {

/// The font every cell is set in: one that has the Bengali letters.
inline constexpr char fontName[] = "Noto Sans Bengali";
/// Amounts in taka grouped the Indian way (1,23,45,678.90).
inline constexpr char amountFormat[] = R"([>=10000000]##\,##\,##\,##0.00;[>=100000]##\,##\,##0.00;##,##0.00)";

/// Writes the period's entries to the workbook at `path` (only that file):
/// a sheet of entries in the columns of the CSV export (the day a date, the
/// amount, id and version numbers, the heading row frozen and filtered) and a
/// sheet with the period's figures as the ledger's cards show them.
/// With `heads`, the entries gain a last column naming their head, and a
/// third sheet gives the figures head by head (HeadTotals), for a fiscal year
/// beside its budgets from `budgets`.
/// Gives the reason in Bengali when the file could not be written, else empty.
/// Throws RecordError for a malformed entry.
[[nodiscard]] QString write(const QString &path, const CashTotals &totals, const SheetPeriod &period,
    const HeadList &heads = {}, const BudgetList &budgets = {});

/// The most all parts of a workbook being read may unpack to: far more than
/// a book of entries fills, far less than a desktop's memory.
inline constexpr qint64 unpackedBudget = 256LL * 1024 * 1024;

/// The rows of the first sheet of the workbook `bytes`, each cell as a text
/// (numbers in their shortest decimal form, dates as YYYY-MM-DD), with the
/// sheet's row numbers as lines. Fails for a file that is no workbook, and
/// for one that would unpack to more than unpackedBudget.
[[nodiscard]] CsvFile::ReadResult read(const QByteArray &bytes);

} // namespace XlsxFile
