// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"
#include "cash_api/Heads.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

/// Comma-separated files as spreadsheets read them: UTF-8 with a byte-order
/// mark, fields quoted where they must be, records ended by CR LF.
namespace CsvFile {

/// The heading row and one row per entry of `entries` (which point into
/// `list`), in the order given. Text cells that a spreadsheet would run as a
/// formula are quoted (ExchangeCells::quoted); the amount is a plain number.
/// With `heads`, a last column names each entry's head. Throws RecordError
/// for a malformed entry.
[[nodiscard]] QByteArray exportBytes(
    const EntryList &list, const QList<const Entry *> &entries, const HeadList &heads = {});

/// One record as a CSV line with its CR LF.
void appendRow(QByteArray &out, const QStringList &cells);

/// A record of a read file and the line of the file it starts on (from 1).
struct Row
{
    int line = 0;
    QStringList cells;
};

struct ReadResult
{
    QList<Row> rows;
    QString error; ///< why the file could not be read; empty when it was
};

/// Every record of `bytes` (a leading byte-order mark skipped; CR LF, LF or CR
/// end a record; a quoted field may hold commas, quotes doubled and line
/// breaks). Records with no text at all are left out. Fails for bytes that
/// are not UTF-8 and for a quoted field that never ends.
[[nodiscard]] ReadResult read(const QByteArray &bytes);

} // namespace CsvFile
