// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"
#include "cash_api/Json.h"
#include "sheet/SheetPeriod.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

/// What a cash sheet says of the book's closes for its period: who closed the
/// days it covers and when, with the seal the service made of the book through
/// the close's day; or, for days closed once and opened again since, who
/// opened them, when and why.
struct SheetClosing
{
    enum class Kind { Closed, Reopened };

    Kind kind = Kind::Closed;
    QString by;
    QDateTime at;
    /// The close's last day; for a re-open, the last day it opened.
    QDate day;
    // The seal of a close: the entries dated on or before `day`, their income
    // and expense, and the day's closing balance, in paisa.
    qint64 count = 0;
    qint64 income = 0;
    qint64 expense = 0;
    qint64 balance = 0;
    /// Why the days were opened again.
    QString reason;

    /// From every close and re-open, newest first as the service lists them:
    /// the earliest close still in effect whose days hold every day of
    /// `period`; else the latest re-open that opened any of its days after a
    /// close had covered them; nothing otherwise. Throws RecordError for an
    /// item whose action, day, time or figures cannot be read.
    [[nodiscard]] static std::optional<SheetClosing> of(const RecordList &items, const SheetPeriod &period);

    /// Whether the seal equals the book through `day` as the ledger's cards
    /// count it from `entries`. Throws RecordError as CashTotals does.
    [[nodiscard]] bool sealMatches(const EntryList &entries) const;
};
