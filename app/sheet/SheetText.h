// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDateTime>
#include <QString>

/// Every text of the cash sheet, in one list to proofread, and the two
/// helpers that write its digits and times. A value goes where %1 and %2
/// stand (QString::arg), counts and pages already written in Bengali digits.
namespace SheetText {

using namespace Qt::StringLiterals;

/// `text` with every ASCII digit replaced by its Bengali digit.
[[nodiscard]] QString digits(const QString &text);
/// An instant as a date and time in Bangladesh (UTC+6, no daylight saving):
/// "১৫ ডিসেম্বর, ২০২৬, ০৭:০৫".
[[nodiscard]] QString bangladeshTime(const QDateTime &instant);

// The page
inline const QString book = u"ক্যাশবই"_s;
inline const QString printed = u"মুদ্রণ: %1 · মুদ্রণকারী: %2"_s;
inline const QString bookAndPeriod = u"ক্যাশবই · %1"_s;
inline const QString page = u"পৃষ্ঠা %1 / %2"_s;

// The table
inline const QString dayColumn = u"তারিখ"_s;
inline const QString titleColumn = u"বিবরণ"_s;
inline const QString receiptColumn = u"জমা"_s;
inline const QString paymentColumn = u"খরচ"_s;
inline const QString balanceColumn = u"স্থিতি"_s;
inline const QString opening = u"প্রারম্ভিক জের"_s;
inline const QString broughtForward = u"পূর্ব পৃষ্ঠার জের"_s;
inline const QString carriedForward = u"পরবর্তী পৃষ্ঠায় জের"_s;
inline const QString rejected = u"বাতিল হয়েছে"_s;
inline const QString pending = u"অনুমোদন বাকি"_s;

// The totals and the signatures
inline const QString totalReceipts = u"মোট জমা"_s;
inline const QString totalPayments = u"মোট খরচ"_s;
inline const QString pendingOf = u"এর মধ্যে অনুমোদন বাকি (%1 টি)"_s;
inline const QString rejectedOf = u"এর মধ্যে বাতিল (%1 টি)"_s;
inline const QString closing = u"সমাপনী জের"_s;
inline const QString preparedBy = u"প্রস্তুতকারী"_s;
inline const QString checkedBy = u"যাচাইকারী"_s;
inline const QString approvedBy = u"অনুমোদনকারী"_s;

// The head-wise summary page
inline const QString headsTitle = u"খাতওয়ারি হিসাব"_s;
inline const QString headColumn = u"খাত"_s;
inline const QString pendingColumn = u"অনুমোদন বাকি"_s;
inline const QString rejectedColumn = u"বাতিল"_s;
inline const QString total = u"মোট"_s;
inline const QString budgetTitle = u"বাজেট · অর্থবছর %1"_s;
inline const QString budgetColumn = u"বাজেট"_s;
inline const QString approvedColumn = u"অনুমোদিত"_s;
inline const QString remainingColumn = u"অবশিষ্ট"_s;
inline const QString shareColumn = u"ব্যবহৃত"_s;
inline const QString overBudget = u"বাজেট ছাড়িয়েছে"_s;
// The closes of the book
inline const QString closedBy = u"বন্ধ করেছেন %1, %2"_s;
inline const QString seal = u"সীলমোহর (%1 পর্যন্ত): %2টি এন্ট্রি · মোট জমা %3 · মোট খরচ %4 · সমাপনী জের %5"_s;
inline const QString sealBroken = u"সতর্কতা: খাতার বর্তমান অঙ্ক সীলমোহরের অঙ্কের সাথে মেলে না"_s;
inline const QString reopenedBy = u"হিসাব আবার খুলেছেন %1, %2 (%3 পর্যন্ত বন্ধ ছিল)"_s;
inline const QString reopenReason = u"কারণ: %1"_s;

// The period
inline const QString year = u"%1 সাল"_s;
inline const QString fiscalYear = u"অর্থবছর %1 (%2)"_s;

} // namespace SheetText
