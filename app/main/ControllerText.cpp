// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ControllerText.h"

using namespace Qt::StringLiterals;

namespace ControllerText {

// Signing in and the home screen
QString signIn()
{
    return u"সাইন ইন"_s;
}
QString wait()
{
    return u"অপেক্ষা করুন…"_s;
}
QString passwordChangedSignInAgain()
{
    // Holds two sentences: the password has changed, and the user must sign in again.
    return u"পাসওয়ার্ড পরিবর্তন হয়েছে। আবার সাইন ইন করুন।"_s;
}
QString ledgerView()
{
    return u"ক্যাশ শিট"_s;
}
QString reviewView()
{
    return u"অনুমোদন"_s;
}
QString accountsView()
{
    return u"অ্যাকাউন্ট"_s;
}
QString passwordView()
{
    return u"পাসওয়ার্ড"_s;
}

// The ledger's expense card
QString pendingExpenses(const QString &count)
{
    // The count arrives as text, so its digits appear just as the caller wrote them: "৩" gives
    // "৩টি অনুমোদন বাকি", three approvals outstanding.
    return u"%1টি অনুমোদন বাকি"_s.arg(count);
}
// Takes a sum of money, not a count, and says that rejected expenses of that amount are included.
// That is why the counting suffix টি, which pendingExpenses has, is absent.
QString rejectedIncluded(const QString &amount)
{
    return u"%1 বাতিল খরচ অন্তর্ভুক্ত"_s.arg(amount);
}

// An entry's card
QString rejectedChip()
{
    return u"বাতিল হয়েছে"_s;
}
QString pendingChip()
{
    return u"অনুমোদন বাকি"_s;
}
QString approvedChip()
{
    return u"অনুমোদিত"_s;
}
// A verb phrase, "has rejected", which needs a person beside it; rejectedChip is the status that
// can stand alone.
QString rejectedBy()
{
    return u"বাতিল করেছেন"_s;
}
QString approvedBy()
{
    return u"অনুমোদন করেছেন"_s;
}
QString reason(const QString &reason)
{
    // A single arg call does not scan the text it inserts, so a reason that itself contains %1
    // comes out as typed.
    return u"কারণ: %1"_s.arg(reason);
}

// The entry dialog
QString expenseKind()
{
    return u"খরচ (ডেবিট)"_s;
}
QString incomeKind()
{
    return u"আয় (ক্রেডিট)"_s;
}
QString noTitle()
{
    return u"বিবরণ লিখুন"_s;
}
QString badAmount()
{
    // Asks for a correct amount above zero, so the wording also covers an input of zero.
    return u"শূন্যের বেশি সঠিক পরিমাণ লিখুন"_s;
}
QString editEntry()
{
    return u"এন্ট্রি সংশোধন"_s;
}
QString newEntry()
{
    return u"নতুন এন্ট্রি"_s;
}
QString saving()
{
    return u"সংরক্ষণ হচ্ছে…"_s;
}
QString save()
{
    return u"সংরক্ষণ করুন"_s;
}

// The confirmations
QString deleteQuestion()
{
    return u"এন্ট্রি মুছবেন?"_s;
}
QString deleteLine()
{
    // Tells the user what deleting does to the figures: the entry is left out of the balance.
    return u"এটি জের থেকে বাদ যাবে।"_s;
}
QString deleteButton()
{
    return u"মুছুন"_s;
}
QString approveQuestion()
{
    return u"খরচ অনুমোদন করবেন?"_s;
}
QString approveLine()
{
    return u"অনুমোদন নিশ্চিত করুন।"_s;
}
QString approveButton()
{
    return u"অনুমোদন করুন"_s;
}
QString rejectQuestion()
{
    return u"খরচ বাতিল করবেন?"_s;
}
QString rejectButton()
{
    return u"বাতিল নিশ্চিত করুন"_s;
}

// An entry's history
QString dayField()
{
    return u"তারিখ"_s;
}
QString titleField()
{
    return u"বিবরণ"_s;
}
QString amountField()
{
    return u"পরিমাণ"_s;
}
QString notesField()
{
    return u"অতিরিক্ত বিবরণ"_s;
}
QString created()
{
    return u"তৈরি করেছেন"_s;
}
QString edited()
{
    return u"সম্পাদনা করেছেন"_s;
}
QString deleted()
{
    return u"মুছে ফেলেছেন"_s;
}

// The activity list
QString signedIn()
{
    return u"সাইন ইন করেছেন"_s;
}
QString signInFailed()
{
    // Names one cause, a wrong password, so it does not suit a sign-in that failed for another
    // reason.
    return u"ভুল পাসওয়ার্ডে সাইন ইন করতে চেয়েছেন"_s;
}
QString accountCreated()
{
    return u"অ্যাকাউন্ট তৈরি করেছেন"_s;
}
QString accountSwitchedOn()
{
    return u"অ্যাকাউন্ট চালু করেছেন"_s;
}
QString accountSwitchedOff()
{
    return u"অ্যাকাউন্ট বন্ধ করেছেন"_s;
}
QString passwordChanged()
{
    return u"পাসওয়ার্ড পরিবর্তন করেছেন"_s;
}
QString everyone()
{
    return u"সবাই"_s;
}
QString allActions()
{
    return u"সব কাজ"_s;
}
QString theServer()
{
    return u"সার্ভার"_s;
}

// Accounts
QString accountant()
{
    return u"হিসাবরক্ষক"_s;
}
QString admin()
{
    return u"অ্যাডমিন"_s;
}
QString accountOn()
{
    // Describes a state, while switchOff and switchOn are commands. An account that is on
    // therefore pairs with the command to switch off.
    return u"চালু আছে"_s;
}
QString accountOff()
{
    return u"বন্ধ আছে"_s;
}
QString switchOff()
{
    return u"বন্ধ করুন"_s;
}
QString switchOn()
{
    return u"চালু করুন"_s;
}

// Passwords
QString hidePassword()
{
    return u"পাসওয়ার্ড লুকান"_s;
}
QString showPassword()
{
    return u"পাসওয়ার্ড দেখুন"_s;
}
QString changeTemporaryPassword()
{
    return u"অস্থায়ী পাসওয়ার্ড পরিবর্তন করুন"_s;
}
QString changePassword()
{
    return u"পাসওয়ার্ড পরিবর্তন"_s;
}
QString passwordRule()
{
    // States two conditions, that both new passwords match and that they have at least 12
    // characters. The text enforces nothing, and the ১২ is fixed in the sentence, so it must be
    // edited whenever the required length changes.
    return u"নতুন পাসওয়ার্ড দুটি মিলতে হবে এবং অন্তত ১২ অক্ষরের হতে হবে।"_s;
}

// The cash sheet
QString book()
{
    return u"ক্যাশবই"_s;
}
QString fiscalYear(const QString &name)
{
    return u"অর্থবছর %1"_s.arg(name);
}
QString makingPages(const QString &percent)
{
    // Only %1 is a marker; the last percent sign has no digit after it, so arg leaves it in place.
    // A value of "৪০" ends the text with "৪০%".
    return u"পৃষ্ঠা তৈরি হচ্ছে… %1%"_s.arg(percent);
}
QString entryCount(const QString &count)
{
    return u"%1টি এন্ট্রি"_s.arg(count);
}
QString printDialogFailed()
{
    return u"প্রিন্টের ডায়ালগ খোলা যায়নি"_s;
}
QString notWritten()
{
    return u"ফাইলটি লেখা যায়নি"_s;
}
QString notSentToPrinter()
{
    return u"প্রিন্টারে পাঠানো যায়নি"_s;
}
QString printCancelled()
{
    return u"প্রিন্ট বাতিল করা হয়েছে"_s;
}
QString saveCancelled()
{
    // Says both that the user cancelled and that no file was written, so it is true only when
    // nothing has reached the disk.
    return u"বাতিল করা হয়েছে, কোনো ফাইল লেখা হয়নি"_s;
}
QString pdfSaved(const QString &path)
{
    return u"পিডিএফ সংরক্ষিত হয়েছে: %1"_s.arg(path);
}
QString sentToPrinter(const QString &printer)
{
    return u"প্রিন্টারে পাঠানো হয়েছে: %1"_s.arg(printer);
}

// Export and import
QString fileNotWritten(const QString &reason)
{
    // The reason follows a colon, so it should read as the end of this sentence. notWritten is the
    // same message for when there is no reason to give.
    return u"ফাইলটি লেখা যায়নি: %1"_s.arg(reason);
}
QString fileNotOpened(const QString &reason)
{
    return u"ফাইলটি খোলা যায়নি: %1"_s.arg(reason);
}
QString fileTooLarge()
{
    return u"ফাইলটি খুব বড়; এত বড় ফাইল আনা যায় না"_s;
}
QString periodEntries(const QString &period, const QString &count)
{
    // The two-argument form fills both markers in one pass. With chained calls, a period text
    // containing a marker would be scanned again and could swallow the count.
    return u"%1 · %2টি এন্ট্রি"_s.arg(period, count);
}
QString csvWritten(const QString &count)
{
    return u"%1টি এন্ট্রি CSV ফাইলে রাখা হয়েছে।"_s.arg(count);
}
QString xlsxWritten(const QString &count)
{
    return u"%1টি এন্ট্রি Excel ফাইলে রাখা হয়েছে।"_s.arg(count);
}
QString rowsToImport(const QString &count)
{
    return u"%1টি সারি থেকে এন্ট্রি হবে"_s.arg(count);
}
// Starts with a comma because it continues another text, such as the one from rowsToImport. It
// promises reasons below, so the list of skipped rows has to follow it on the screen.
QString rowsLeftOut(const QString &count)
{
    return u", %1টি সারি বাদ যাবে (নিচে কারণসহ)"_s.arg(count);
}
QString expensesWillWait()
{
    // Starts with the Bengali full stop, which closes the text before it; shown alone it would
    // open with stray punctuation.
    return u"। খরচের এন্ট্রি অনুমোদনের অপেক্ষায় থাকবে।"_s;
}
// The total comes first and the number sent second, as the Bengali sentence needs: "১০" and "৪"
// give "১০টির মধ্যে ৪টি পাঠানো হয়েছে", four of ten sent. Both are strings, so the compiler
// accepts them swapped.
QString rowsSent(const QString &total, const QString &sent)
{
    return u"%1টির মধ্যে %2টি পাঠানো হয়েছে"_s.arg(total, sent);
}

} // namespace ControllerText
