// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "LedgerSearch.h"

#include "cash_api/Records.h"
#include "platform/Portable.h"

#include <algorithm>

LedgerSearch::LedgerSearch(const QString &query)
    : m_query(query.trimmed().toLower().toStdString())
{
    if (m_query.size() > 2) {
        m_searcher.emplace(m_query.cbegin(), m_query.cend());
    }
}

bool LedgerSearch::found(std::string_view text) const
{
    if (m_query.size() <= 2) {
        // One or two bytes (an ASCII letter or two): a scan for the first byte is faster.
        return text.find(m_query) != std::string_view::npos;
    }
    return std::search(text.begin(), text.end(), *m_searcher) != text.end();
}

bool LedgerSearch::matches(const Record &entry) const
{
    if (m_query.empty()) {
        return true;
    }
    m_text.clear();
    Records::appendSearchText(m_text, entry);
    return found(m_text);
}

bool LedgerSearch::matches(const EntryList &list, const Entry &entry) const
{
    return found(list.searchText(entry));
}

QList<const Record *> LedgerSearch::filter(const QList<const Record *> &entries) const
{
    if (m_query.empty()) {
        return entries;
    }
    QList<const Record *> shown;
    for (const Record *entry : entries) {
        if (matches(*entry)) {
            shown.append(entry);
        }
    }
    return shown;
}

QList<const Entry *> LedgerSearch::filter(const EntryList &list, const QList<const Entry *> &entries) const
{
    if (m_query.empty()) {
        return entries;
    }
    QList<const Entry *> shown;
    const qsizetype count = entries.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The texts of a period lie scattered over the whole list's: ask for
        // the ones a few entries ahead while this one is searched.
        constexpr qsizetype ahead = 8;
        if (i + ahead < count) {
            Portable::prefetch(list.searchText(*entries.at(i + ahead)).data());
        }
        const Entry *entry = entries.at(i);
        if (found(list.searchText(*entry))) {
            shown.append(entry);
        }
    }
    return shown;
}
