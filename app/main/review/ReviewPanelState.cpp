// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ReviewPanelState.h"

#include "cash_api/Records.h"

ReviewPanelState::ReviewPanelState(QObject *parent)
    : QObject(parent)
    , m_entries(new EntryListModel(this))
{
}

void ReviewPanelState::show(const EntryList &entries)
{
    // The list is replaced, never changed in place: sharing data means the same list.
    if (entries.isSharedWith(m_shownEntries) && entries.size() == m_shownEntries.size()) {
        return;
    }
    m_shownEntries = entries;
    QList<const Entry *> rows;
    for (const Entry &entry : m_shownEntries) {
        const Records::Status status = Records::status(entry);
        if (status == Records::Status::Pending || status == Records::Status::Rejected) {
            rows.append(&entry);
        }
    }
    m_entries->setRows(m_shownEntries, std::move(rows));
}
