// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"
#include "cash_api/Json.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string>

/// The ledger's free-text search over a period's entries. The query is the
/// typed text trimmed at both ends and lower-cased; an entry matches when the
/// lower-cased join of its "title", a blank, its "notes" (missing or null as
/// empty), a blank and its "author" (each by its text form) contains the query
/// as a plain substring. An empty query matches every entry.
///
/// Runs on every keystroke over up to a whole year of entries, so it compares
/// UTF-8 bytes: the entry list holds each entry's lower-cased search text,
/// made once per fetch. The result equals doing the same with
/// QString::toLower() and QString::contains().
class LedgerSearch
{
public:
    explicit LedgerSearch(const QString &query);
    // The searcher points into m_query.
    LedgerSearch(const LedgerSearch &) = delete;
    LedgerSearch &operator=(const LedgerSearch &) = delete;

    /// The query is empty after trimming: every entry matches.
    [[nodiscard]] bool isEmpty() const { return m_query.empty(); }
    [[nodiscard]] bool matches(const Record &entry) const;
    [[nodiscard]] bool matches(const EntryList &list, const Entry &entry) const;
    /// The entries that match, in their order.
    [[nodiscard]] QList<const Record *> filter(const QList<const Record *> &entries) const;
    /// The same for entries of `list`.
    [[nodiscard]] QList<const Entry *> filter(const EntryList &list, const QList<const Entry *> &entries) const;

private:
    [[nodiscard]] bool found(std::string_view text) const;

    std::string m_query; // trimmed, lower-cased, UTF-8
    // Made once per query: searching each entry's short text with memmem
    // would prepare the query again for every entry.
    std::optional<std::boyer_moore_horspool_searcher<std::string::const_iterator>> m_searcher;
    mutable std::string m_text; // the search text of the record being tested
};
