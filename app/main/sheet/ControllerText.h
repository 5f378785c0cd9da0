// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts the cash sheet dialog makes: its periods, progress and outcome.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in SheetScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// The cash sheet
inline const QString fiscalYear = u"অর্থবছর %1"_s;
inline const QString makingPages = u"পৃষ্ঠা তৈরি হচ্ছে… %1%"_s;
inline const QString entryCount = u"%1টি এন্ট্রি"_s;
inline const QString printDialogFailed = u"প্রিন্টের ডায়ালগ খোলা যায়নি"_s;
inline const QString notWritten = u"ফাইলটি লেখা যায়নি"_s;
inline const QString notSentToPrinter = u"প্রিন্টারে পাঠানো যায়নি"_s;
inline const QString printCancelled = u"প্রিন্ট বাতিল করা হয়েছে"_s;
inline const QString saveCancelled = u"বাতিল করা হয়েছে, কোনো ফাইল লেখা হয়নি"_s;
inline const QString pdfSaved = u"পিডিএফ সংরক্ষিত হয়েছে: %1"_s;
inline const QString sentToPrinter = u"প্রিন্টারে পাঠানো হয়েছে: %1"_s;

} // namespace ControllerText
