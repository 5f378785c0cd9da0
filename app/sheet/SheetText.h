// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDateTime>
#include <QString>

/// Every text of the cash sheet, in one list to proofread, and the two
/// helpers that write its digits and times. Counts and pages come in already
/// written in Bengali digits.
namespace SheetText {

/// `text` with every ASCII digit replaced by its Bengali digit.
[[nodiscard]] QString digits(const QString &text);
/// An instant as a date and time in Bangladesh (UTC+6, no daylight saving):
/// "১৫ ডিসেম্বর, ২০২৬, ০৭:০৫".
[[nodiscard]] QString bangladeshTime(const QDateTime &instant);

// The page
[[nodiscard]] QString book();
[[nodiscard]] QString printed(const QString &time, const QString &user);
[[nodiscard]] QString bookAndPeriod(const QString &period);
[[nodiscard]] QString page(const QString &page, const QString &pages);

// The table
[[nodiscard]] QString dayColumn();
[[nodiscard]] QString titleColumn();
[[nodiscard]] QString receiptColumn();
[[nodiscard]] QString paymentColumn();
[[nodiscard]] QString balanceColumn();
[[nodiscard]] QString opening();
[[nodiscard]] QString broughtForward();
[[nodiscard]] QString carriedForward();
[[nodiscard]] QString rejected();
[[nodiscard]] QString pending();

// The totals and the signatures
[[nodiscard]] QString totalReceipts();
[[nodiscard]] QString totalPayments();
[[nodiscard]] QString pendingOf(const QString &count);
[[nodiscard]] QString rejectedOf(const QString &count);
[[nodiscard]] QString closing();
[[nodiscard]] QString preparedBy();
[[nodiscard]] QString checkedBy();
[[nodiscard]] QString approvedBy();

// The period
[[nodiscard]] QString year(const QString &year);
[[nodiscard]] QString fiscalYear(const QString &name, const QString &days);

} // namespace SheetText
