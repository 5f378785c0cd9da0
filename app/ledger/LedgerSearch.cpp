#include "LedgerSearch.h"

#include "cash_api/Records.h"
#include "platform/Portable.h"

LedgerSearch::LedgerSearch(const QString &query)
    : m_query(query.trimmed().toLower().toStdString())
{
}

bool LedgerSearch::matches(const Record &entry) const
{
    if (m_query.empty()) {
        return true;
    }
    m_text.clear();
    Records::appendSearchText(m_text, entry);
    return Portable::containsBytes(m_text, m_query);
}

bool LedgerSearch::matches(const EntryList &list, const Entry &entry) const
{
    return m_query.empty() || Portable::containsBytes(list.searchText(entry), m_query);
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
    for (const Entry *entry : entries) {
        if (Portable::containsBytes(list.searchText(*entry), m_query)) {
            shown.append(entry);
        }
    }
    return shown;
}
