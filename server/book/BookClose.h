// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "store/CloseTable.h"

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace velmora {

class Store;

/// Closing the book through a day and opening it again: who may, when, the
/// seal each close keeps, and the refusal of every entry write into closed
/// days. Refusals are thrown as DomainError.
class BookClose
{
public:
    explicit BookClose(Store &store);

    struct State
    {
        std::optional<QString> closedThrough;
        std::vector<CloseRow> items; // newest first
    };
    State state();

    /// Closes the book through `day` (a day text), as `admin`.
    CloseRow close(const QString &admin, const QString &day);
    /// Opens the book again after `day`, or fully when there is none; `reason` is kept exactly as typed.
    CloseRow reopen(const QString &admin, const std::optional<QString> &day, const QString &reason);

    /// Whether every closed period still holds what its seal says.
    bool sealsIntact();
    static bool sealsIntact(QSqlDatabase &db);

    /// Inside an entry's write transaction, before anything is written: takes
    /// the book's lock and refuses (Conflict) when any of `days` is closed.
    static void requireOpen(QSqlDatabase &db, std::initializer_list<QString> days);

    /// A day text as the client shows it ("৩০ নভে, ২০২৬").
    static QString readableDay(const QString &day);
    /// A count in Bengali digits.
    static QString bengaliNumber(std::int64_t n);

private:
    Store &m_store;
};

} // namespace velmora
