// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts the accounts' list and dialog show.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in AccountsScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// Accounts
inline const QString accountant = u"হিসাবরক্ষক"_s;
inline const QString admin = u"অ্যাডমিন"_s;
inline const QString accountOn = u"চালু আছে"_s;
inline const QString accountOff = u"বন্ধ আছে"_s;
inline const QString switchOff = u"বন্ধ করুন"_s;
inline const QString switchOn = u"চালু করুন"_s;

// The password reset
inline const QString resetQuestion = u"পাসওয়ার্ড রিসেট করবেন?"_s;
inline const QString resetLine = u"%1-এর জন্য নতুন একটি অস্থায়ী পাসওয়ার্ড তৈরি হবে। সব ডিভাইসে তাঁর সাইন ইন শেষ হবে, "
                                 u"আর পরের সাইন ইনে তাঁকে পাসওয়ার্ড পরিবর্তন করতে হবে।"_s;
inline const QString temporaryPasswordTitle = u"অস্থায়ী পাসওয়ার্ড"_s;
inline const QString temporaryPasswordLine
    = u"%1-এর অস্থায়ী পাসওয়ার্ড নিচে দেওয়া হলো। এটি আর কখনো দেখানো হবে না: কপি করে নিরাপদে তাঁকে জানিয়ে দিন।"_s;
inline const QString copyPassword = u"কপি করুন"_s;
inline const QString passwordCopied = u"কপি হয়েছে"_s;

} // namespace ControllerText
