// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts an entry's history and the activity list show.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in TrailScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// An entry's history
inline const QString dayField = u"তারিখ"_s;
inline const QString titleField = u"বিবরণ"_s;
inline const QString amountField = u"পরিমাণ"_s;
inline const QString notesField = u"অতিরিক্ত বিবরণ"_s;
inline const QString created = u"তৈরি করেছেন"_s;
inline const QString edited = u"সম্পাদনা করেছেন"_s;
inline const QString deleted = u"মুছে ফেলেছেন"_s;

// The activity list
inline const QString signedIn = u"সাইন ইন করেছেন"_s;
inline const QString signInFailed = u"ভুল পাসওয়ার্ডে সাইন ইন করতে চেয়েছেন"_s;
inline const QString accountCreated = u"অ্যাকাউন্ট তৈরি করেছেন"_s;
inline const QString accountSwitchedOn = u"অ্যাকাউন্ট চালু করেছেন"_s;
inline const QString accountSwitchedOff = u"অ্যাকাউন্ট বন্ধ করেছেন"_s;
inline const QString passwordChanged = u"পাসওয়ার্ড পরিবর্তন করেছেন"_s;
inline const QString passwordReset = u"পাসওয়ার্ড রিসেট করেছেন"_s;
inline const QString headCreated = u"খাত তৈরি করেছেন"_s;
inline const QString headEdited = u"খাত বদলেছেন"_s;
inline const QString headSwitchedOn = u"খাত চালু করেছেন"_s;
inline const QString headSwitchedOff = u"খাত বন্ধ করেছেন"_s;
inline const QString budgetSet = u"বাজেট ঠিক করেছেন"_s;
inline const QString bookClosed = u"হিসাব বন্ধ করেছেন"_s;
inline const QString bookReopened = u"হিসাব আবার খুলেছেন"_s;
inline const QString organisationSet = u"প্রতিষ্ঠানের তথ্য বদলেছেন"_s;
inline const QString fiscalYear = u"অর্থবছর %1"_s;
inline const QString closedThrough = u"%1 পর্যন্ত"_s;
inline const QString openedFully = u"পুরো হিসাব খোলা"_s;
inline const QString everyone = u"সবাই"_s;
inline const QString allActions = u"সব কাজ"_s;
inline const QString theServer = u"সার্ভার"_s;

} // namespace ControllerText
