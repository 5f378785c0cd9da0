// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QFileInfoList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// One folder's contents as the client's own file dialog lists them: its
/// sub-folders, then the files that match the chosen name patterns, each by
/// name with its size and its last change in Bengali. Hidden entries are left
/// out. The folder is read once when it is set (or read again); the texts are
/// made only for the rows a view shows.
class FolderModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the file dialog's state")

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        IsFolderRole,
        SizeTextRole,
        TimeTextRole,
        /// What a screen reader says for the row: the name, and what it is.
        AccessibleTextRole,
    };
    Q_ENUM(Role)

    explicit FolderModel(QObject *parent = nullptr);

    /// Lists `folder`, its files narrowed to `patterns` ("*.pdf"; none: all files).
    void list(const QString &folder, const QStringList &patterns);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QFileInfo entry(int row) const;

    /// "৫১২ বাইট", "১২.৫ কিলোবাইট": a size as the dialog shows it.
    [[nodiscard]] static QString sizeText(qint64 bytes);
    /// "১৫ ডিসে, ২০২৬, ০৫:৩৭": a last change on the 24-hour clock of Bangladesh,
    /// as the client shows every time.
    [[nodiscard]] static QString timeText(const QDateTime &changed);

private:
    QFileInfoList m_entries;
};
