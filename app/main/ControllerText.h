// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Every text the controllers make for the screens: titles, buttons, notices,
// failures and counts, in one list to proofread. A value goes where %1 and %2
// stand (QString::arg), counts and amounts already written in Bengali digits.
// The screens' own texts are in qml/ScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// Signing in and the home screen
inline const QString signIn = u"সাইন ইন"_s;
// Inline makes this one object shared by every source file that includes the header. A plain const
// at namespace scope would have internal linkage, and each of those files would build its own
// copy.
inline const QString wait = u"অপেক্ষা করুন…"_s;
inline const QString passwordChangedSignInAgain = u"পাসওয়ার্ড পরিবর্তন হয়েছে। আবার সাইন ইন করুন।"_s;
inline const QString ledgerView = u"ক্যাশ শিট"_s;
inline const QString reviewView = u"অনুমোদন"_s;
inline const QString accountsView = u"অ্যাকাউন্ট"_s;
inline const QString passwordView = u"পাসওয়ার্ড"_s;

// The ledger's expense card
inline const QString pendingExpenses = u"%1টি অনুমোদন বাকি"_s;
// A template rather than finished text: arg returns a filled copy and leaves this shared constant
// unchanged. Shown without arg, it would put a literal %1 on the screen.
inline const QString rejectedIncluded = u"%1 বাতিল খরচ অন্তর্ভুক্ত"_s;

// An entry's card
inline const QString rejectedChip = u"বাতিল হয়েছে"_s;
// The three chips are states of an entry: rejected, approval pending and approved. This one uses
// the words of pendingExpenses without the count.
inline const QString pendingChip = u"অনুমোদন বাকি"_s;
inline const QString approvedChip = u"অনুমোদিত"_s;
inline const QString rejectedBy = u"বাতিল করেছেন"_s;
inline const QString approvedBy = u"অনুমোদন করেছেন"_s;
inline const QString reason = u"কারণ: %1"_s;

// The entry dialog
inline const QString expenseKind = u"খরচ (ডেবিট)"_s;
inline const QString incomeKind = u"আয় (ক্রেডিট)"_s;
// Worded as an instruction, "write a description", rather than as a statement that the title is
// missing.
inline const QString noTitle = u"বিবরণ লিখুন"_s;
inline const QString badAmount = u"শূন্যের বেশি সঠিক পরিমাণ লিখুন"_s;
inline const QString editEntry = u"এন্ট্রি সংশোধন"_s;
inline const QString newEntry = u"নতুন এন্ট্রি"_s;
inline const QString saving = u"সংরক্ষণ হচ্ছে…"_s;
inline const QString save = u"সংরক্ষণ করুন"_s;
// Takes the day the entry was saved under and explains that this day lies outside the period on
// show, so the user knows why the entry is not in view.
inline const QString savedOnAnotherDay = u"এন্ট্রিটি %1 তারিখে সংরক্ষিত হয়েছে; সেই দিনটি দেখানো সময়কালের বাইরে"_s;

// The confirmations
inline const QString deleteQuestion = u"এন্ট্রি মুছবেন?"_s;
inline const QString deleteLine = u"এটি জের থেকে বাদ যাবে।"_s;
inline const QString deleteButton = u"মুছুন"_s;
inline const QString approveQuestion = u"খরচ অনুমোদন করবেন?"_s;
// Only asks the user to confirm the approval; unlike deleteLine it names no effect on the balance.
inline const QString approveLine = u"অনুমোদন নিশ্চিত করুন।"_s;
inline const QString approveButton = u"অনুমোদন করুন"_s;
inline const QString rejectQuestion = u"খরচ বাতিল করবেন?"_s;
inline const QString rejectButton = u"বাতিল নিশ্চিত করুন"_s;

// An entry's history
inline const QString dayField = u"তারিখ"_s;
inline const QString titleField = u"বিবরণ"_s;
inline const QString amountField = u"পরিমাণ"_s;
inline const QString notesField = u"অতিরিক্ত বিবরণ"_s;
// This and the next two are verb phrases, "has created", "has edited" and "has deleted", so they
// need the person's name beside them.
inline const QString created = u"তৈরি করেছেন"_s;
inline const QString edited = u"সম্পাদনা করেছেন"_s;
inline const QString deleted = u"মুছে ফেলেছেন"_s;

// The activity list
inline const QString signedIn = u"সাইন ইন করেছেন"_s;
// Reports an attempt, not a success: the person tried to sign in with a wrong password.
inline const QString signInFailed = u"ভুল পাসওয়ার্ডে সাইন ইন করতে চেয়েছেন"_s;
inline const QString accountCreated = u"অ্যাকাউন্ট তৈরি করেছেন"_s;
inline const QString accountSwitchedOn = u"অ্যাকাউন্ট চালু করেছেন"_s;
inline const QString accountSwitchedOff = u"অ্যাকাউন্ট বন্ধ করেছেন"_s;
inline const QString passwordChanged = u"পাসওয়ার্ড পরিবর্তন করেছেন"_s;
inline const QString everyone = u"সবাই"_s;
inline const QString allActions = u"সব কাজ"_s;
inline const QString theServer = u"সার্ভার"_s;

// Accounts
inline const QString accountant = u"হিসাবরক্ষক"_s;
inline const QString admin = u"অ্যাডমিন"_s;
inline const QString accountOn = u"চালু আছে"_s;
inline const QString accountOff = u"বন্ধ আছে"_s;
// The two commands are opposites of the states above: accountOn goes with this one and accountOff
// with switchOn.
inline const QString switchOff = u"বন্ধ করুন"_s;
inline const QString switchOn = u"চালু করুন"_s;

// Passwords
inline const QString hidePassword = u"পাসওয়ার্ড লুকান"_s;
inline const QString showPassword = u"পাসওয়ার্ড দেখুন"_s;
inline const QString changeTemporaryPassword = u"অস্থায়ী পাসওয়ার্ড পরিবর্তন করুন"_s;
inline const QString changePassword = u"পাসওয়ার্ড পরিবর্তন"_s;
// The minimum of 12 characters is written into the sentence as ১২, so a change of the rule must be
// made here by hand.
inline const QString passwordRule = u"নতুন পাসওয়ার্ড দুটি মিলতে হবে এবং অন্তত ১২ অক্ষরের হতে হবে।"_s;

// The cash sheet
inline const QString book = u"ক্যাশবই"_s;
inline const QString fiscalYear = u"অর্থবছর %1"_s;
// The second percent sign is literal text. No digit may be put directly after %1 in a template,
// since arg reads two-digit markers and would take "%10" as marker ten.
inline const QString makingPages = u"পৃষ্ঠা তৈরি হচ্ছে… %1%"_s;
inline const QString entryCount = u"%1টি এন্ট্রি"_s;
inline const QString printDialogFailed = u"প্রিন্টের ডায়ালগ খোলা যায়নি"_s;
// Complete without a reason; fileNotWritten has the same words, then a colon and a marker for the
// cause.
inline const QString notWritten = u"ফাইলটি লেখা যায়নি"_s;
inline const QString notSentToPrinter = u"প্রিন্টারে পাঠানো যায়নি"_s;
inline const QString printCancelled = u"প্রিন্ট বাতিল করা হয়েছে"_s;
inline const QString saveCancelled = u"বাতিল করা হয়েছে, কোনো ফাইল লেখা হয়নি"_s;
inline const QString pdfSaved = u"পিডিএফ সংরক্ষিত হয়েছে: %1"_s;
inline const QString sentToPrinter = u"প্রিন্টারে পাঠানো হয়েছে: %1"_s;

// Export and import
inline const QString exchangeTitle = u"এক্সপোর্ট ও ইমপোর্ট"_s;
inline const QString exportTitle = u"এক্সপোর্ট"_s;
inline const QString fileNotWritten = u"ফাইলটি লেখা যায়নি: %1"_s;
// Completed by a cause that fits reading, such as noSuchFile or noReadPermission: "ফাইলটি খোলা
// যায়নি: এই নামের কোনো ফাইল নেই".
inline const QString fileNotOpened = u"ফাইলটি খোলা যায়নি: %1"_s;
// A whole message with no marker, so it is shown by itself and not as the reason inside
// fileNotOpened.
inline const QString fileTooLarge = u"ফাইলটি খুব বড়; এত বড় ফাইল আনা যায় না"_s;
// Why a file could not be written or read (after "ফাইলটি লেখা যায়নি: ").
inline const QString noSuchFolder = u"এই নামের কোনো ফোল্ডার নেই"_s;
inline const QString noSuchFile = u"এই নামের কোনো ফাইল নেই"_s;
// Writing and reading have separate permission texts, because this one speaks of the place and the
// next of the file itself.
inline const QString noWritePermission = u"এখানে লেখার অনুমতি নেই"_s;
inline const QString noReadPermission = u"ফাইলটি পড়ার অনুমতি নেই"_s;
inline const QString diskFull = u"ডিস্কে যথেষ্ট জায়গা নেই"_s;
// Gives the cause and then the remedy: close the other program and try again.
inline const QString fileInUse = u"ফাইলটি অন্য একটি প্রোগ্রাম ব্যবহার করছে; সেটি বন্ধ করে আবার চেষ্টা করুন"_s;
inline const QString fileIsFolder = u"এই নামে একটি ফোল্ডার আছে"_s;
// Means "for an unknown reason; try again", a phrase that makes sense only after the colon of
// fileNotWritten or fileNotOpened.
inline const QString unknownFileFailure = u"অজানা কারণে; আবার চেষ্টা করুন"_s;
// Fill both markers in one call, arg(period, count), so that the period text is not scanned for
// markers again.
inline const QString periodEntries = u"%1 · %2টি এন্ট্রি"_s;
// Needs two values, the number of entries and then where they were put. If only the first is
// given, %2 stays visible in the notice.
inline const QString csvWritten = u"%1টি এন্ট্রি CSV ফাইলে রাখা হয়েছে: %2"_s;
inline const QString xlsxWritten = u"%1টি এন্ট্রি Excel ফাইলে রাখা হয়েছে: %2"_s;
inline const QString rowsToImport = u"%1টি সারি থেকে এন্ট্রি হবে"_s;
// The leading comma and space join this to a sentence already begun, so nothing needs to be added
// between it and rowsToImport.
inline const QString rowsLeftOut = u", %1টি সারি বাদ যাবে (নিচে কারণসহ)"_s;
// Opens with the full stop that ends the preceding clause, so it must come last: with 5 rows taken
// and 2 left out, the joined text is rowsToImport, rowsLeftOut, then this.
inline const QString expensesWillWait = u"। খরচের এন্ট্রি অনুমোদনের অপেক্ষায় থাকবে।"_s;
// %1 is the total and %2 the part already sent, so the values go in as arg(total, sent).
inline const QString rowsSent = u"%1টির মধ্যে %2টি পাঠানো হয়েছে"_s;

} // namespace ControllerText
