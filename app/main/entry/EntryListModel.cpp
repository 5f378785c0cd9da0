// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryListModel.h"

#include "EntryTile.h"
#include "heads/HeadsState.h"

// Serves a flat list of entries to a view, building a card's content only when data is asked for a
// row. setRows replaces the list and its row pointers together in one reset, while a change of
// heads or closed day only tells the view to read the tiles again.
EntryListModel::EntryListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void EntryListModel::setRows(EntryList source, QList<const Entry *> rows)
{
    const qsizetype before = m_rows.size();
    beginResetModel();
    m_source = std::move(source);
    m_rows = std::move(rows);
    endResetModel();
    // Sent after the reset, so a reader of count gets the new number; replacing three rows with
    // three others sends nothing.
    if (m_rows.size() != before) {
        Q_EMIT countChanged();
    }
}

void EntryListModel::setHeads(HeadsState *heads)
{
    m_heads = heads;
    connect(heads, &HeadsState::changed, this, [this] {
        // An empty list has no last row to name. Only the tile depends on heads; the record stays
        // the same.
        if (!m_rows.isEmpty()) {
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), { TileRole });
        }
    });
}

void EntryListModel::clear()
{
    setRows({}, {});
}

void EntryListModel::setClosedThrough(QDate day)
{
    if (day == m_closedThrough) {
        return;
    }
    m_closedThrough = day;
    if (!m_rows.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), { TileRole });
    }
}

int EntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const
{
    // Must come before at, which needs a row inside m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // Only the rows on screen are asked for: each is made a record here.
    const Record entry = at(index.row());
    switch (role) {
    case TileRole:
        return QVariant::fromValue(
            EntryTile::fromRecord(entry, m_heads ? m_heads->nameOf(entry) : QString(), m_closedThrough));
    case EntryRole:
        return QVariant::fromValue(EntryRecord { entry });
    default:
        return {};
    }
}

QHash<int, QByteArray> EntryListModel::roleNames() const
{
    return { { TileRole, "tile" }, { EntryRole, "entry" } };
}
