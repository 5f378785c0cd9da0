// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"

#include <QString>
#include <QStringList>

/// Every text of the exported files and the importer, in one list to
/// proofread: the columns' headings, the words for a kind and a status, the
/// refusals of a row or a file, the Excel file's own sheet and the summary of
/// an import. A value goes where %1 and %2 stand (QString::arg), counts and
/// lines already written in Bengali digits.
namespace ExchangeText {

using namespace Qt::StringLiterals;

/// The columns of an exported file, in order. The head of account comes
/// last, and only in the files of a book with heads: readers of the earlier
/// columns keep working.
enum Column { Day, Kind, Title, Notes, Amount, Status, Author, Reviewer, Reason, Id, Version, Head, ColumnCount };

/// The Bengali heading of every column of a book without heads, in column order.
[[nodiscard]] const QStringList &headings();
/// The headings of the columns a file of a book with (`withHeads`) or
/// without heads has.
[[nodiscard]] QStringList headings(bool withHeads);

/// The words an exported file uses for a kind ("আয়", "খরচ") and a status, as
/// the ledger's cards name them.
[[nodiscard]] QString kindWord(const Entry &entry);
[[nodiscard]] QString statusWord(const Entry &entry);

// A row the import refuses, with the texts the service refuses the same fields with
inline const QString badDay = u"সঠিক তারিখ দিন।"_s;
inline const QString futureDay = u"আজকের পরের তারিখে এন্ট্রি করা যায় না।"_s;
inline const QString earlyDay = u"২০০০ সালের আগের তারিখে এন্ট্রি করা যায় না।"_s;
inline const QString badKind = u"ধরন আয় বা খরচ হতে হবে।"_s;
inline const QString noTitle = u"বিবরণ লিখুন"_s;
inline const QString titleTooLong = u"বিবরণ ১২০ অক্ষরের বেশি হতে পারে না।"_s;
inline const QString titleControl = u"বিবরণে ট্যাব আর নতুন লাইন ছাড়া অন্য কোনো নিয়ন্ত্রণ অক্ষর থাকতে পারে না।"_s;
inline const QString notesTooLong = u"অতিরিক্ত বিবরণ ৫০০ অক্ষরের বেশি হতে পারে না।"_s;
inline const QString badAmount = u"শূন্যের বেশি সঠিক পরিমাণ লিখুন"_s;
inline const QString closedDay
    = u"হিসাব %1 পর্যন্ত বন্ধ করা আছে। বন্ধ দিনের কোনো এন্ট্রি তৈরি, সম্পাদনা, মুছে ফেলা, অনুমোদন বা বাতিল করা যায় না।"_s;

// A row whose head of account the book cannot take (%1: the name in the file)
inline const QString unknownHead = u"“%1” নামে কোনো খাত নেই; খাতটি আগে তৈরি করুন বা নাম মিলিয়ে দিন।"_s;
inline const QString headOff = u"খাত “%1” বন্ধ করা আছে; নতুন এন্ট্রি এই খাতে রাখা যায় না।"_s;
inline const QString headKind = u"খাত “%1” এই ধরনের এন্ট্রির জন্য নয়।"_s;

// … and the importer's own
inline const QString dayShape = u"তারিখ YYYY-MM-DD বা DD/MM/YYYY আকারে লিখুন।"_s;
inline const QString noSuchDay = u"এমন কোনো তারিখ নেই।"_s;
inline const QString negativeAmount = u"পরিমাণ ঋণাত্মক হতে পারে না।"_s;
inline const QString fraction = u"পরিমাণে দশমিকের পরে দুই অঙ্কের বেশি থাকতে পারে না।"_s;
inline const QString notesNul = u"অতিরিক্ত বিবরণে পড়া যায় না এমন অক্ষর আছে।"_s;
inline const QString legacyRow = u"লেখাটি পুরোনো ASCII বাংলা ফন্টে (বিজয়, সুতন্বী এমজে ইত্যাদি) লেখা মনে হচ্ছে; ইউনিকোডে রূপান্তর করে আনুন।"_s;
inline const QString legacyFile = u"ফাইলের লেখা পুরোনো ASCII বাংলা ফন্টে (বিজয়, সুতন্বী এমজে ইত্যাদি) লেখা মনে হচ্ছে, তাই কিছুই আনা হয়নি। লেখাগুলো ইউনিকোডে রূপান্তর করে ফাইলটি আবার আনুন।"_s;
inline const QString noColumns = u"ফাইলের প্রথম সারিতে তারিখ, ধরন, বিবরণ ও পরিমাণের কলাম পাওয়া যায়নি; কোন কলামে কী আছে মিলিয়ে দিন।"_s;
inline const QString emptyFile = u"ফাইলে কোনো সারি নেই।"_s;

// Reading a file
inline const QString notUtf8 = u"ফাইলটি UTF-8 লেখা নয়; UTF-8 (CSV UTF-8) হিসেবে সংরক্ষণ করে আবার আনুন"_s;
inline const QString openQuote = u"ফাইলের %1 নম্বর লাইনে উদ্ধৃতিচিহ্ন (\") খোলা হয়েছে কিন্তু বন্ধ হয়নি"_s;
inline const QString notXlsx = u"ফাইলটি পড়া যায়নি: এটি কোনো Excel (XLSX) ফাইল নয়"_s;
inline const QString damagedXlsx = u"ফাইলটি পড়া যায়নি: Excel (XLSX) ফাইলটি নষ্ট হয়ে গেছে"_s;
inline const QString tooLarge = u"ফাইলটি খুব বড়; এত বড় ফাইল আনা যায় না"_s;

// Writing the Excel file
inline const QString notCreated = u"ফাইলটি তৈরি করা যায়নি"_s;
inline const QString notWritten = u"ফাইলটি লেখা যায়নি: %1"_s;
inline const QString entriesSheet = u"এন্ট্রি"_s;
inline const QString figuresSheet = u"হিসাব"_s;
inline const QString period = u"সময়কাল"_s;
inline const QString firstDay = u"প্রথম দিন"_s;
inline const QString lastDay = u"শেষ দিন"_s;
inline const QString opening = u"প্রারম্ভিক জের"_s;
inline const QString income = u"আয়"_s;
inline const QString expense = u"খরচ"_s;
inline const QString pendingOfExpense = u"খরচের মধ্যে অনুমোদন বাকি"_s;
inline const QString rejectedOfExpense = u"খরচের মধ্যে বাতিল হয়েছে"_s;
inline const QString closing = u"সমাপনী জের"_s;
inline const QString entryCount = u"এন্ট্রির সংখ্যা"_s;
// The head-wise sheet
inline const QString headsSheet = u"খাতওয়ারি হিসাব"_s;
inline const QString headColumn = u"খাত"_s;
inline const QString pendingColumn = u"অনুমোদন বাকি"_s;
inline const QString rejectedColumn = u"বাতিল"_s;
inline const QString budgetColumn = u"বাজেট"_s;
inline const QString approvedColumn = u"অনুমোদিত খরচ"_s;
inline const QString pendingSpentColumn = u"অনুমোদন বাকি খরচ"_s;
inline const QString remainingColumn = u"অবশিষ্ট"_s;
inline const QString shareColumn = u"ব্যবহৃত (%)"_s;
inline const QString overColumn = u"বাজেটের অবস্থা"_s;
inline const QString overBudget = u"বাজেট ছাড়িয়েছে"_s;
inline const QString withinBudget = u"বাজেটের মধ্যে"_s;
inline const QString total = u"মোট"_s;

// The end of an import
inline const QString rowsMade = u"%1টি সারির মধ্যে %2টি থেকে এন্ট্রি হয়েছে।"_s;
inline const QString stoppedAt = u" %1 নম্বর লাইনে থেমেছে: %2"_s;
inline const QString restCancelled = u" বাকিগুলো বাতিল করা হয়েছে।"_s;
inline const QString madeLines = u" এন্ট্রি হয়েছে লাইন %1 থেকে %2 পর্যন্ত।"_s;

} // namespace ExchangeText
