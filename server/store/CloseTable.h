// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

/// What the book holds through a day, as the summary cards count it: the live
/// entries dated on or before it, all income, every expense whatever its
/// status, and the balance they leave.
struct Seal
{
    std::int64_t count = 0;
    std::int64_t income = 0;
    std::int64_t expense = 0;
    std::int64_t balance = 0;
    friend bool operator==(const Seal &, const Seal &) = default;
};

/// One close or re-open as kept: `day` is the last day closed afterwards
/// (nothing for a full re-open), with the seal computed for it then.
struct CloseRow
{
    std::int64_t id = 0;
    QString action; // Protocol::Action::close or reopen
    std::optional<QString> day;
    QString actor;
    std::int64_t at = 0;
    std::optional<Seal> seal;
    QString reason; // a re-open's, exactly as typed; empty for a close
};

/// The closes table: every close and re-open of the book, append-only in the
/// database itself. Its newest row says how far the book is closed.
class CloseTable
{
public:
    /// Takes the lock every change of the book takes first (the book_state
    /// row), so that a close and a write of an entry never overlap, whichever
    /// service instance runs them. Inside a write transaction only.
    static void lock(QSqlDatabase &db);
    /// The newest close or re-open, read in a statement of its own after
    /// lock(): on PostgreSQL it then sees every close committed before the lock was had.
    static std::optional<CloseRow> newest(QSqlDatabase &db);
    /// The last day closed now, or nothing.
    static std::optional<QString> closedThrough(QSqlDatabase &db);
    /// Every close and re-open, newest first.
    static std::vector<CloseRow> all(QSqlDatabase &db);

    /// The seal of the book through `day`, computed from the entries now.
    static Seal sealThrough(QSqlDatabase &db, const QString &day);
    /// The seals of every day up to `last` that has entries, oldest first:
    /// one read for the checks of many closes.
    struct DaySeal
    {
        QString day;
        Seal seal; // through this day
    };
    static std::vector<DaySeal> sealsByDay(QSqlDatabase &db, const QString &last);
    /// Expenses dated on or before `day` still awaiting review.
    static std::int64_t pendingThrough(QSqlDatabase &db, const QString &day);

    /// Keeps `row` (its id is given by the table) with its event in the trail; returns the id.
    static std::int64_t insert(QSqlDatabase &db, const CloseRow &row);
};

} // namespace velmora
