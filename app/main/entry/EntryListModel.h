// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// The entries of one list on screen (a ledger group, the review list), for a
/// view that makes cards only for the rows it shows. Each row gives the card's
/// content (`tile`, an EntryTile) and the record itself (`entry`, an
/// EntryRecord for the controller's operations). Holds the list its rows point
/// into, so they stay valid however the controller replaces its own list.
class HeadsState;

class EntryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The controller owns its entry lists")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        TileRole = Qt::UserRole + 1,
        EntryRole,
    };

    explicit EntryListModel(QObject *parent = nullptr);

    /// Shows `rows`, which point into `source`. A change of rows resets the
    /// model: the view remakes the few cards it shows, nothing else.
    void setRows(EntryList source, QList<const Entry *> rows);
    void clear();
    /// The last closed day (invalid: none): the cards of entries on or before
    /// it show their buttons disabled.
    void setClosedThrough(QDate day);
    /// The heads whose names the cards show; the cards follow their changes.
    void setHeads(HeadsState *heads);

    /// The record of a row, as the card and the controller's operations read it.
    [[nodiscard]] Record at(int row) const { return m_source.record(*m_rows.at(row)); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    EntryList m_source;
    QList<const Entry *> m_rows;
    QDate m_closedThrough;
    QPointer<HeadsState> m_heads;
};
