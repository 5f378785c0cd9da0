// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "entry/EntryListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The review view: the pending and rejected entries of the home controller's
/// entry list, in list order. Picked out again at the rebuild that shows a
/// replaced list.
class ReviewPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the review panel's state")

    Q_PROPERTY(EntryListModel *entries READ entries CONSTANT)

public:
    explicit ReviewPanelState(QObject *parent = nullptr);

    [[nodiscard]] EntryListModel *entries() const { return m_entries; }

    /// The rebuild's part: picks the rows out of `entries` when that list was
    /// replaced since the last time.
    void show(const EntryList &entries);
    /// The rebuild's part: the last closed day (invalid: none), on or before
    /// which the cards' approve and reject wait.
    void setClosedThrough(QDate day) { m_entries->setClosedThrough(day); }

private:
    EntryListModel *m_entries;
    EntryList m_shownEntries;
};
