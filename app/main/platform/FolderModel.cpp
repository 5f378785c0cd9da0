// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "FolderModel.h"

#include "ControllerText.h"
#include "format/BengaliFormat.h"

#include <QDir>

#include <array>

FolderModel::FolderModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Replaces the whole listing inside a model reset, so views drop their old indexes and read every
// row anew. Nothing watches the folder; a later change shows only after another call.
void FolderModel::list(const QString &folder, const QStringList &patterns)
{
    beginResetModel();
    QDir dir(folder);
    // AllDirs: the patterns narrow the files, never the folders to go through.
    dir.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Readable);
    dir.setNameFilters(patterns);
    dir.setSorting(QDir::DirsFirst | QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    // QDir takes an empty path as the current directory, so an empty folder is answered with no
    // rows.
    m_entries = folder.isEmpty() ? QFileInfoList() : dir.entryInfoList();
    endResetModel();
}

int FolderModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QFileInfo FolderModel::entry(int row) const
{
    // Any row number may be asked for. Outside the list the result has an empty file name, which
    // FileChooserState tests for.
    return row >= 0 && row < m_entries.size() ? m_entries.at(row) : QFileInfo();
}

QVariant FolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size()) {
        return {};
    }
    const QFileInfo &info = m_entries.at(index.row());
    const bool folder = info.isDir();
    switch (role) {
    case NameRole:
        return info.fileName();
    case IsFolderRole:
        return folder;
    case SizeTextRole:
        return folder ? ControllerText::folderKind : sizeText(info.size());
    case TimeTextRole:
        return timeText(info.lastModified());
    case AccessibleTextRole:
        return folder
            ? ControllerText::folderRow.arg(info.fileName())
            : ControllerText::fileRow.arg(info.fileName(), sizeText(info.size()), timeText(info.lastModified()));
    default:
        return {};
    }
}

QHash<int, QByteArray> FolderModel::roleNames() const
{
    return {
        { NameRole, "name" },
        { IsFolderRole, "isFolder" },
        { SizeTextRole, "sizeText" },
        { TimeTextRole, "timeText" },
        { AccessibleTextRole, "accessibleText" },
    };
}

QString FolderModel::sizeText(qint64 bytes)
{
    // Counted by 1024 as Windows Explorer counts, which is where most of the
    // bookkeepers have seen file sizes; one decimal from a kilobyte on.
    const std::array units { ControllerText::kilobytes, ControllerText::megabytes, ControllerText::gigabytes,
        ControllerText::terabytes };
    if (bytes < 1024) {
        // A negative size is shown as zero.
        return ControllerText::bytes.arg(BengaliFormat::count(qMax<qint64>(bytes, 0)));
    }
    qint64 unit = 1024;
    std::size_t step = 0;
    // Moves up a unit slightly early, where rounding would give 1024.0 of the smaller one. At
    // 1048525 bytes the tenths would come to 10240, so it is shown as 1.0 megabyte; 1048524 bytes
    // is still 1023.9 kilobytes. Terabytes are the last step, however large the size.
    while (step + 1 < units.size() && bytes >= unit * 1024 - unit / 20) {
        unit *= 1024;
        ++step;
    }
    // Tenths, rounded half up, without going through a double.
    const qint64 tenths = (bytes * 10 + unit / 2) / unit;
    const QString number = BengaliFormat::count(tenths / 10) + u'.' + BengaliFormat::count(tenths % 10);
    return units.at(step).arg(number);
}

QString FolderModel::timeText(const QDateTime &changed)
{
    return BengaliFormat::bangladeshTime(changed);
}
