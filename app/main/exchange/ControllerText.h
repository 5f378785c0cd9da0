// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts the export and import dialog makes: its counts and failures.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in ExchangeScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// Export and import
inline const QString exchangeTitle = u"এক্সপোর্ট ও ইমপোর্ট"_s;
inline const QString exportTitle = u"এক্সপোর্ট"_s;
inline const QString fileNotOpened = u"ফাইলটি খোলা যায়নি: %1"_s;
inline const QString fileTooLarge = u"ফাইলটি খুব বড়; এত বড় ফাইল আনা যায় না"_s;
inline const QString periodEntries = u"%1 · %2টি এন্ট্রি"_s;
inline const QString csvWritten = u"%1টি এন্ট্রি CSV ফাইলে রাখা হয়েছে: %2"_s;
inline const QString xlsxWritten = u"%1টি এন্ট্রি Excel ফাইলে রাখা হয়েছে: %2"_s;
inline const QString rowsToImport = u"%1টি সারি থেকে এন্ট্রি হবে"_s;
inline const QString rowsLeftOut = u", %1টি সারি বাদ যাবে (নিচে কারণসহ)"_s;
inline const QString expensesWillWait = u"। খরচের এন্ট্রি অনুমোদনের অপেক্ষায় থাকবে।"_s;
inline const QString rowsSent = u"%1টির মধ্যে %2টি পাঠানো হয়েছে"_s;

} // namespace ControllerText
