// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

/// The parts of a ZIP archive (the container of an XLSX workbook), each
/// unpacked on request within one budget for the whole archive.
///
/// The sizes an archive declares are not trusted: a part is inflated into a
/// buffer that grows only as its data really unpacks, and unpacking stops as
/// soon as the budget is spent, so a small file that would unpack to
/// gigabytes costs no more memory than the budget.
class ZipParts
{
public:
    enum class Status { Ok, Missing, Unreadable, TooLarge };
    struct Part
    {
        Status status = Status::Missing;
        QByteArray bytes;
    };

    /// Reads the archive's directory; `budget` bounds the bytes all parts
    /// together may unpack to.
    ZipParts(QByteArray archive, qint64 budget);

    /// Whether the archive's directory could be read.
    [[nodiscard]] bool isReadable() const { return m_readable; }
    [[nodiscard]] bool contains(const QString &name) const { return m_entries.contains(name); }
    /// The part `name`, unpacked. Spends its size from the budget.
    [[nodiscard]] Part part(const QString &name);

private:
    struct Entry
    {
        quint16 method = 0;
        quint32 compressedSize = 0;
        quint32 headerOffset = 0;
    };
    bool readDirectory();

    QByteArray m_archive;
    qint64 m_budget;
    QHash<QString, Entry> m_entries;
    bool m_readable = false;
};
