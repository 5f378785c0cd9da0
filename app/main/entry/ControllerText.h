// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts an entry's card, the entry dialog and the confirmations show.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in EntryScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// An entry's card
inline const QString rejectedChip = u"বাতিল হয়েছে"_s;
inline const QString pendingChip = u"অনুমোদন বাকি"_s;
inline const QString approvedChip = u"অনুমোদিত"_s;
// Why a card's buttons are disabled on a closed day
inline const QString entryClosed = u"%1 পর্যন্ত হিসাব বন্ধ, তাই এই এন্ট্রি সংশোধন বা মোছা যায় না"_s;
inline const QString reviewClosed = u"%1 পর্যন্ত হিসাব বন্ধ, তাই এই খরচ অনুমোদন বা বাতিল করা যায় না"_s;

// The entry dialog
inline const QString expenseKind = u"খরচ (ডেবিট)"_s;
inline const QString incomeKind = u"আয় (ক্রেডিট)"_s;
inline const QString noTitle = u"বিবরণ লিখুন"_s;
inline const QString badAmount = u"শূন্যের বেশি সঠিক পরিমাণ লিখুন"_s;
inline const QString editEntry = u"এন্ট্রি সংশোধন"_s;
inline const QString newEntry = u"নতুন এন্ট্রি"_s;
inline const QString saving = u"সংরক্ষণ হচ্ছে…"_s;
inline const QString save = u"সংরক্ষণ করুন"_s;
inline const QString savedOnAnotherDay = u"এন্ট্রিটি %1 তারিখে সংরক্ষিত হয়েছে; সেই দিনটি দেখানো সময়কালের বাইরে"_s;

// The confirmations
inline const QString deleteQuestion = u"এন্ট্রি মুছবেন?"_s;
inline const QString deleteLine = u"এটি জের থেকে বাদ যাবে।"_s;
inline const QString deleteButton = u"মুছুন"_s;
inline const QString approveQuestion = u"খরচ অনুমোদন করবেন?"_s;
inline const QString approveLine = u"অনুমোদন নিশ্চিত করুন।"_s;
inline const QString approveButton = u"অনুমোদন করুন"_s;
inline const QString rejectQuestion = u"খরচ বাতিল করবেন?"_s;
inline const QString rejectButton = u"বাতিল নিশ্চিত করুন"_s;

} // namespace ControllerText
