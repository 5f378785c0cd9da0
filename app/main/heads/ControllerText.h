// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts of the heads of account (খাত): the entry dialog's drop-down, the
// card's line, the ledger's head-wise section and the heads' administration.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in HeadsScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// A head, wherever it shows
inline const QString headOnCard = u"খাত: %1"_s;
inline const QString headSwitchedOff = u"%1 (বন্ধ)"_s;
inline const QString incomeHead = u"আয়"_s;
inline const QString expenseHead = u"খরচ"_s;
inline const QString bothHead = u"আয় ও খরচ"_s;
inline const QString headOn = u"চালু আছে"_s;
inline const QString headOff = u"বন্ধ আছে"_s;
inline const QString headOrder = u"ক্রম %1"_s;
inline const QString switchHeadOff = u"বন্ধ করুন"_s;
inline const QString switchHeadOn = u"চালু করুন"_s;

// The heads' administration
inline const QString newHead = u"নতুন খাত"_s;
inline const QString editHead = u"খাত সংশোধন"_s;
inline const QString noHeadName = u"খাতের নাম লিখুন"_s;
// The same words as the service's refusals of the same mistakes.
inline const QString headNameTooLong = u"খাতের নাম ৬০ অক্ষরের বেশি হতে পারে না।"_s;
inline const QString badOrder = u"খাতের ক্রম একটি পূর্ণসংখ্যা হতে হবে।"_s;
inline const QString budgetTitle = u"বাজেট: %1"_s;
inline const QString budgetLine = u"অর্থবছর %1-এর বাজেট। ০ লিখলে বাজেট মুছে যায়।"_s;
inline const QString badBudget = u"বাজেটের সঠিক পরিমাণ লিখুন (০ লিখলে বাজেট মুছে যায়)"_s;
inline const QString budgetOnCard = u"বাজেট %1"_s;
inline const QString noBudget = u"বাজেট নেই"_s;
inline const QString fiscalYear = u"অর্থবছর %1"_s;

// The ledger's head-wise section
inline const QString incomeFigure = u"আয় %1"_s;
inline const QString expenseFigure = u"খরচ %1"_s;
inline const QString pendingShare = u"অনুমোদন বাকি %1"_s;
inline const QString rejectedShare = u"বাতিল %1"_s;
inline const QString budgetFigure = u"বাজেট %1"_s;
inline const QString spentFigure = u"অনুমোদিত খরচ %1"_s;
inline const QString receivedFigure = u"প্রাপ্ত আয় %1"_s;
inline const QString remainingFigure = u"বাকি %1"_s;
inline const QString usedShare = u"ব্যবহৃত %1"_s;
inline const QString overBudget = u"বাজেট ছাড়িয়েছে %1"_s;
inline const QString totalRow = u"মোট"_s;
inline const QString switchedOffNote = u"(বন্ধ)"_s;

} // namespace ControllerText
