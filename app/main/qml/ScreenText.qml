// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// Every text the screens show or a screen reader reads, in one list to
// proofread. The texts the controllers make (notices, failures, counts) are
// in ControllerText.h.
import QtQml

QtObject {
    // The application
    readonly property string appName: "ভেলমোরা"
    readonly property string signOut: "সাইন আউট"
    readonly property string newEntry: "নতুন এন্ট্রি"
    readonly property string wait: "অপেক্ষা করুন…"
    readonly property string back: "ফিরে যান"
    readonly property string close: "বন্ধ করুন"
    readonly property string cancel: "বাতিল করুন"

    // Sign-in
    readonly property string welcome: "স্বাগতম"
    readonly property string tagline: "ভেলমোরার অনলাইন ক্যাশবই"
    readonly property string userName: "ইউজারনেম"
    readonly property string password: "পাসওয়ার্ড"

    // Changing the password
    readonly property string passwordChangeNote: "পরিবর্তনের পর সব ডিভাইসে আবার সাইন ইন করতে হবে।"
    readonly property string currentPassword: "বর্তমান পাসওয়ার্ড"
    readonly property string newPassword: "নতুন পাসওয়ার্ড"
    readonly property string newPasswordAgain: "নতুন পাসওয়ার্ড আবার লিখুন"
    readonly property string changePassword: "পাসওয়ার্ড পরিবর্তন করুন"

    // The ledger
    readonly property string summary: "হিসাবের সারসংক্ষেপ"
    readonly property string printOrPdf: "প্রিন্ট / পিডিএফ"
    readonly property string period: "সময়কাল"
    readonly property string daily: "দৈনিক"
    readonly property string monthly: "মাসিক"
    readonly property string yearly: "বার্ষিক"
    readonly property string previousPeriod: "আগের সময়কাল"
    readonly property string pickDay: "তারিখ নির্বাচন"
    readonly property string nextPeriod: "পরের সময়কাল"
    readonly property string ledgerUnavailable: "হিসাব দেখানো যাচ্ছে না"
    readonly property string opening: "প্রারম্ভিক জের"
    readonly property string openingCaption: "আগের জের"
    readonly property string income: "আয়"
    readonly property string incomeCaption: "জমা"
    readonly property string expense: "খরচ"
    readonly property string closing: "সমাপনী জের"
    readonly property string closingCaption: "নির্বাচিত সময় শেষে জের"
    readonly property string transactions: "লেনদেন"
    readonly property string searchEntries: "এন্ট্রি খুঁজুন"
    readonly property string incomeGroup: "আয় (ক্রেডিট)"
    readonly property string expenseGroup: "খরচ (ডেবিট)"
    readonly property string noEntriesToShow: "দেখানোর মতো কোনো এন্ট্রি নেই"

    // An entry's card
    readonly property string edit: "সংশোধন"
    readonly property string deleteEntry: "মুছুন"
    readonly property string approve: "অনুমোদন করুন"
    readonly property string reject: "বাতিল করুন"
    readonly property string history: "ইতিহাস"

    // The entry dialog
    readonly property string kind: "ধরন"
    readonly property string title: "বিবরণ"
    readonly property string amount: "পরিমাণ (৳)"
    readonly property string notes: "অতিরিক্ত বিবরণ (ঐচ্ছিক)"
    readonly property string expenseNeedsApproval: "খরচ হিসাবে যুক্ত হবে। পরিবর্তন করলে আবার অনুমোদন লাগবে।"

    // The confirmation
    readonly property string reasonOptional: "কারণ (ঐচ্ছিক)"

    // Review
    readonly property string review: "খরচের অনুমোদন"
    readonly property string reviewNote: "এই খরচগুলো ইতোমধ্যে জেরের হিসাবে অন্তর্ভুক্ত আছে।"
    readonly property string nothingToReview: "অনুমোদনের অপেক্ষায় বা বাতিল কোনো খরচ নেই।"

    // Accounts
    readonly property string accounts: "অ্যাকাউন্ট"
    readonly property string createAccount: "অ্যাকাউন্ট তৈরি করুন"
    readonly property string noAccounts: "কোনো অ্যাকাউন্ট নেই"
    readonly property string accountUserName: "ইউজারনেম (ইংরেজি)"
    readonly property string temporaryPassword: "অস্থায়ী পাসওয়ার্ড (অন্তত ১২ অক্ষর)"
    readonly property string create: "তৈরি করুন"

    // Activity
    readonly property string activity: "কার্যকলাপ"
    readonly property string showActivity: "কার্যকলাপ দেখুন"
    readonly property string activityUser: "ব্যবহারকারী"
    readonly property string activityAction: "কাজ"
    readonly property string noActivity: "কোনো কার্যকলাপ নেই"
    readonly property string showMore: "আরও দেখুন"

    // The cash sheet
    readonly property string sheetTitle: "ক্যাশবই প্রিন্ট / পিডিএফ"
    readonly property string ledgerPeriod: "লেজারের সময়কাল"
    readonly property string dayRange: "নির্দিষ্ট তারিখ থেকে তারিখ"
    readonly property string orientation: "পাতার দিক"
    readonly property string portrait: "লম্বালম্বি (পোর্ট্রেট)"
    readonly property string landscape: "আড়াআড়ি (ল্যান্ডস্কেপ)"
    readonly property string exportImport: "CSV / এক্সেল: এক্সপোর্ট ও ইমপোর্ট"
    readonly property string makingPages: "পৃষ্ঠা তৈরি হচ্ছে…"
    readonly property string print: "প্রিন্ট করুন"
    readonly property string savePdf: "পিডিএফ সংরক্ষণ করুন"
    readonly property string pdfWhere: "পিডিএফ কোথায় সংরক্ষণ করবেন"
    // The accept button of a file dialog that saves (Qt's own says "Open").
    readonly property string saveFile: "সংরক্ষণ করুন"
    readonly property string pdfFilter: "পিডিএফ ফাইল (*.pdf)"
    function rangeFirst(day) { return "শুরু: " + day }
    function rangeLast(day) { return "শেষ: " + day }

    // Export and import
    readonly property string csvWhere: "CSV ফাইল কোথায় রাখবেন"
    readonly property string xlsxWhere: "Excel ফাইল কোথায় রাখবেন"
    readonly property string importFrom: "কোন ফাইল থেকে এন্ট্রি আনবেন"
    readonly property string importFilter: "CSV বা Excel (*.csv *.xlsx)"
    readonly property string saveCsv: "CSV ফাইলে রাখুন"
    readonly property string saveXlsx: "Excel ফাইলে রাখুন"
    readonly property string importEntries: "ফাইল থেকে এন্ট্রি আনুন…"
    readonly property string skippedRows: "বাদ যাওয়া সারি"
    readonly property string stop: "থামান"
    readonly property string sendEntries: "এন্ট্রিগুলো পাঠান"
    /// A row the import leaves out: its line in the file and why.
    function skippedRow(line, reason) { return "লাইন " + line + ": " + reason }

    // The date picker
    readonly property string chooseDay: "তারিখ বেছে নিন"
    readonly property string previousMonth: "আগের মাস"
    readonly property string nextMonth: "পরের মাস"
    readonly property string ok: "ঠিক আছে"
}
