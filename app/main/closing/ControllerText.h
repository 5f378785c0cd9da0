// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts of the close and re-open dialogs. The ledger's mark of closed
// days is the ledger's text, why a card's buttons wait the entry card's.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in ClosingScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// The close dialog
inline const QString closeBookTitle = u"হিসাব বন্ধ করুন"_s;
inline const QString bookClosedTitle = u"হিসাব বন্ধ হয়েছে"_s;
inline const QString closeLine
    = u"বেছে নেওয়া দিন পর্যন্ত কোনো এন্ট্রি আর যোগ, সংশোধন, মোছা, অনুমোদন বা বাতিল করা যাবে না।"_s;
inline const QString closedSoFar = u"এখন %1 পর্যন্ত হিসাব বন্ধ আছে।"_s;
inline const QString pendingBlocksClose
    = u"এই দিন পর্যন্ত %1টি খরচের অনুমোদন বাকি; সেগুলো অনুমোদন বা বাতিল না হলে হিসাব বন্ধ করা যাবে না।"_s;
inline const QString nothingPending = u"এই দিন পর্যন্ত কোনো খরচের অনুমোদন বাকি নেই।"_s;
inline const QString bookClosedLine = u"%1 পর্যন্ত হিসাব বন্ধ হয়েছে। সীলমোহরে রাখা অঙ্ক:"_s;
inline const QString sealCount = u"এন্ট্রির সংখ্যা"_s;
inline const QString sealIncome = u"মোট আয়"_s;
inline const QString sealExpense = u"মোট খরচ"_s;
inline const QString sealBalance = u"সমাপনী জের"_s;

// The re-open dialog
inline const QString reopenLine
    = u"এখন %1 পর্যন্ত হিসাব বন্ধ। আবার খুললে সেই দিনগুলোর এন্ট্রি বদলানো যাবে; কারণটি ইতিহাসে থাকবে।"_s;
inline const QString reopenFully = u"পুরোপুরি খুলুন"_s;
inline const QString reopenAfterDay = u"একটি দিন পর্যন্ত বন্ধ রাখুন"_s;
inline const QString noReason = u"আবার খোলার কারণ লিখুন"_s;
inline const QString reasonTooLong = u"কারণ ৫০০ অক্ষরের বেশি হতে পারে না।"_s;

} // namespace ControllerText
