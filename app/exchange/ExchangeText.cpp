// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ExchangeText.h"

#include "cash_api/Records.h"
#include "protocol/Amount.h"
#include "protocol/Wire.h"

using namespace Qt::StringLiterals;

namespace ExchangeText {

const QStringList &headings()
{
    static const QStringList texts { u"তারিখ"_s, u"ধরন"_s, u"বিবরণ"_s, u"মন্তব্য"_s, u"পরিমাণ (টাকা)"_s, u"অবস্থা"_s,
        u"লেখক"_s, u"পর্যালোচক"_s, u"বাতিলের কারণ"_s, u"আইডি"_s, u"সংস্করণ"_s };
    return texts;
}

QString kindWord(const Entry &entry)
{
    if (Records::isIncome(entry)) {
        return u"আয়"_s;
    }
    return Records::isExpense(entry) ? u"খরচ"_s : QString();
}

QString statusWord(const Entry &entry)
{
    switch (Records::status(entry)) {
    case Records::Status::Rejected:
        return u"বাতিল হয়েছে"_s;
    case Records::Status::Pending:
        return u"অনুমোদন বাকি"_s;
    case Records::Status::Approved:
        break;
    }
    return u"অনুমোদিত"_s;
}

// A row the import refuses, with the texts the service refuses the same fields with
QString badDay()
{
    return u"সঠিক তারিখ দিন।"_s;
}
QString futureDay()
{
    return u"আজকের পরের তারিখে এন্ট্রি করা যায় না।"_s;
}
QString earlyDay()
{
    return u"২০০০ সালের আগের তারিখে এন্ট্রি করা যায় না।"_s;
}
QString badKind()
{
    return u"ধরন আয় বা খরচ হতে হবে।"_s;
}
QString noTitle()
{
    return u"বিবরণ লিখুন"_s;
}
QString titleTooLong()
{
    return u"বিবরণ ১২০ অক্ষরের বেশি হতে পারে না।"_s;
}
QString titleControl()
{
    return u"বিবরণে ট্যাব আর নতুন লাইন ছাড়া অন্য কোনো নিয়ন্ত্রণ অক্ষর থাকতে পারে না।"_s;
}
QString notesTooLong()
{
    return u"অতিরিক্ত বিবরণ ৫০০ অক্ষরের বেশি হতে পারে না।"_s;
}
QString badAmount()
{
    return u"শূন্যের বেশি সঠিক পরিমাণ লিখুন"_s;
}

// … and the importer's own
QString dayShape()
{
    return u"তারিখ YYYY-MM-DD বা DD/MM/YYYY আকারে লিখুন।"_s;
}
QString noSuchDay()
{
    return u"এমন কোনো তারিখ নেই।"_s;
}
QString negativeAmount()
{
    return u"পরিমাণ ঋণাত্মক হতে পারে না।"_s;
}
QString fraction()
{
    return u"পরিমাণে দশমিকের পরে দুই অঙ্কের বেশি থাকতে পারে না।"_s;
}
QString notesNul()
{
    return u"অতিরিক্ত বিবরণে পড়া যায় না এমন অক্ষর আছে।"_s;
}
QString legacyRow()
{
    return u"লেখাটি পুরোনো ASCII বাংলা ফন্টে (বিজয়, সুতন্বী এমজে ইত্যাদি) লেখা মনে হচ্ছে; ইউনিকোডে রূপান্তর করে আনুন।"_s;
}
QString legacyFile()
{
    return u"ফাইলের লেখা পুরোনো ASCII বাংলা ফন্টে (বিজয়, সুতন্বী এমজে ইত্যাদি) লেখা মনে হচ্ছে, তাই কিছুই আনা হয়নি। লেখাগুলো ইউনিকোডে রূপান্তর করে ফাইলটি আবার আনুন।"_s;
}
QString noColumns()
{
    return u"ফাইলের প্রথম সারিতে তারিখ, ধরন, বিবরণ ও পরিমাণের কলাম পাওয়া যায়নি; কোন কলামে কী আছে মিলিয়ে দিন।"_s;
}
QString emptyFile()
{
    return u"ফাইলে কোনো সারি নেই।"_s;
}

// Reading a file
QString notUtf8()
{
    return u"ফাইলটি UTF-8 লেখা নয়; UTF-8 (CSV UTF-8) হিসেবে সংরক্ষণ করে আবার আনুন"_s;
}
QString openQuote(const QString &line)
{
    return u"ফাইলের %1 নম্বর লাইনে উদ্ধৃতিচিহ্ন (\") খোলা হয়েছে কিন্তু বন্ধ হয়নি"_s.arg(line);
}
QString notXlsx()
{
    return u"ফাইলটি পড়া যায়নি: এটি কোনো Excel (XLSX) ফাইল নয়"_s;
}
QString tooLarge()
{
    return u"ফাইলটি খুব বড়; এত বড় ফাইল আনা যায় না"_s;
}

// Writing the Excel file
QString notCreated()
{
    return u"ফাইলটি তৈরি করা যায়নি"_s;
}
QString notWritten(const QString &reason)
{
    return u"ফাইলটি লেখা যায়নি: %1"_s.arg(reason);
}
QString entriesSheet()
{
    return u"এন্ট্রি"_s;
}
QString figuresSheet()
{
    return u"হিসাব"_s;
}
QString period()
{
    return u"সময়কাল"_s;
}
QString firstDay()
{
    return u"প্রথম দিন"_s;
}
QString lastDay()
{
    return u"শেষ দিন"_s;
}
QString opening()
{
    return u"প্রারম্ভিক জের"_s;
}
QString income()
{
    return u"আয়"_s;
}
QString expense()
{
    return u"খরচ"_s;
}
QString pendingOfExpense()
{
    return u"খরচের মধ্যে অনুমোদন বাকি"_s;
}
QString rejectedOfExpense()
{
    return u"খরচের মধ্যে বাতিল হয়েছে"_s;
}
QString closing()
{
    return u"সমাপনী জের"_s;
}
QString entryCount()
{
    return u"এন্ট্রির সংখ্যা"_s;
}

// The end of an import
QString rowsMade(const QString &rows, const QString &made)
{
    return u"%1টি সারির মধ্যে %2টি থেকে এন্ট্রি হয়েছে।"_s.arg(rows, made);
}
QString stoppedAt(const QString &line, const QString &failure)
{
    return u" %1 নম্বর লাইনে থেমেছে: %2"_s.arg(line, failure);
}
QString restCancelled()
{
    return u" বাকিগুলো বাতিল করা হয়েছে।"_s;
}
QString madeLines(const QString &first, const QString &last)
{
    return u" এন্ট্রি হয়েছে লাইন %1 থেকে %2 পর্যন্ত।"_s.arg(first, last);
}

} // namespace ExchangeText
