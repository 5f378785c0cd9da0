// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "store/EntryTable.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

class Store;

/// The members of a new or edited entry, as the client sent them.
struct EntryFields
{
    QString day, kind, title, notes, amount;
    std::optional<std::int64_t> head; // none: under no head of account
};

/// The book's rules for entries: what a valid entry is, who may change
/// which, versions, request ids and the review of expenses. Refusals are
/// thrown as DomainError.
class EntryBook
{
public:
    explicit EntryBook(Store &store);

    struct Written
    {
        bool created = false; // false for a repeated request
        std::optional<EntryRow> entry; // nothing: deleted since
    };
    Written create(const QString &author, const EntryFields &fields, const QString &requestId);
    EntryRow edit(const QString &userName, bool admin, std::int64_t id, std::int64_t version, const EntryFields &f);
    void remove(const QString &userName, bool admin, std::int64_t id, std::int64_t version);
    /// Approves (no reason) or rejects an expense awaiting review.
    EntryRow review(
        const QString &reviewer, std::int64_t id, std::int64_t version, bool approve, const QString &reason);

    /// Checks the rejection reason's length before anything is read.
    static void checkReason(const QString &reason);
    /// The entry `fields` describe, checked as create() and edit() check them
    /// (author and times left empty); throws DomainError.
    static NewEntryRow validated(const EntryFields &fields);

private:
    Store &m_store;
};

} // namespace velmora
