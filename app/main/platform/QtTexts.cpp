// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "QtTexts.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Answers Qt's translation lookups with Bengali from a table compiled into the program. Rows pair
// a Qt context and an English source text with their Bengali; the first lookup folds them into one
// hash, keyed by context and source together, and translate() then needs a single hash lookup per
// call. A text without a row comes back as a null string, which Qt takes as "not translated" and
// shows in English unless another installed translator knows it. Adding a text therefore means
// adding a row and nothing else.
struct Text
{
    const char *context;
    // Has to equal the text in Qt's own code to the character, since the lookup compares bytes:
    // "Print" and "&Print" are two rows with different Bengali, and so are "Copies" and "Copies:".
    // If one character differs, the lookup misses without an error and the English text appears.
    const char *source;
    // Not always a word-for-word rendering, because a dialog may put input fields between its
    // texts. "Pages from" 3 "to" 7 becomes "পাতা 3 থেকে 7", so those two rows make sense only as a
    // pair and have to be changed together.
    QString bengali;
};

// By Qt context, as Qt's dialogs ask for them. A shortcut's "&" is dropped:
// a Bengali letter makes no usable mnemonic.
const Text texts[] = {
    // The buttons every Qt dialog takes from the platform.
    { "QPlatformTheme", "OK", u"ঠিক আছে"_s },
    { "QPlatformTheme", "Cancel", u"বাতিল করুন"_s },
    { "QPlatformTheme", "Open", u"খুলুন"_s },
    { "QPlatformTheme", "Save", u"সংরক্ষণ করুন"_s },
    { "QPlatformTheme", "Close", u"বন্ধ করুন"_s },
    { "QPlatformTheme", "Yes", u"হ্যাঁ"_s },
    { "QPlatformTheme", "No", u"না"_s },
    { "QPlatformTheme", "Apply", u"প্রয়োগ করুন"_s },
    { "QPlatformTheme", "Discard", u"বাদ দিন"_s },
    { "QPlatformTheme", "Help", u"সাহায্য"_s },

    // Qt Quick's file dialog.
    { "FileDialog", "File name", u"ফাইলের নাম"_s },
    { "FileDialog", "Filter", u"ফাইলের ধরন"_s },
    { "QFileDialog", "All Files (*)", u"সব ফাইল (*)"_s },
    { "QFileSystemModel", "Computer", u"কম্পিউটার"_s },
    { "QAbstractFileIconProvider", "Drive", u"ড্রাইভ"_s },
    { "QAbstractFileIconProvider", "Folder", u"ফোল্ডার"_s },

    // The print dialog.
    { "QPrintDialog", "Print", u"প্রিন্ট"_s },
    { "QPrintDialog", "&Print", u"প্রিন্ট করুন"_s },
    { "QPrintDialog", "&Options >>", u"আরও বিকল্প >>"_s },
    { "QPrintDialog", "&Options <<", u"আরও বিকল্প <<"_s },
    { "QPrintDialog", "All Pages", u"সব পাতা"_s },
    { "QPrintDialog", "Odd Pages", u"বিজোড় পাতা"_s },
    { "QPrintDialog", "Even Pages", u"জোড় পাতা"_s },
    { "QPrintDialog", "Local file", u"এই কম্পিউটারের ফাইল"_s },
    { "QPrintDialog", "Print to File (PDF)", u"ফাইলে প্রিন্ট (পিডিএফ)"_s },
    { "QPrintDialog", "Write PDF file", u"পিডিএফ ফাইল লেখা"_s },
    { "QPrintWidget", "Printer", u"প্রিন্টার"_s },
    { "QPrintWidget", "&Name:", u"নাম:"_s },
    { "QPrintWidget", "P&roperties", u"বৈশিষ্ট্য"_s },
    { "QPrintWidget", "Location:", u"অবস্থান:"_s },
    { "QPrintWidget", "Preview", u"প্রাকদর্শন"_s },
    { "QPrintWidget", "Type:", u"ধরন:"_s },
    { "QPrintWidget", "Output &file:", u"ফাইল:"_s },
    { "QPrintSettingsOutput", "Copies", u"কপি"_s },
    { "QPrintSettingsOutput", "Copies:", u"কপি:"_s },
    { "QPrintSettingsOutput", "Collate", u"কপি ধরে সাজান"_s },
    { "QPrintSettingsOutput", "Reverse", u"উল্টো ক্রমে"_s },
    { "QPrintSettingsOutput", "Print range", u"কোন পাতা"_s },
    { "QPrintSettingsOutput", "Print all", u"সব পাতা"_s },
    { "QPrintSettingsOutput", "Pages from", u"পাতা"_s },
    { "QPrintSettingsOutput", "to", u"থেকে"_s },
    { "QPrintSettingsOutput", "Pages", u"পাতা"_s },
    { "QPrintSettingsOutput", "Current Page", u"এই পাতা"_s },
    { "QPrintSettingsOutput", "Selection", u"বাছাই করা অংশ"_s },
    { "QPrintSettingsOutput", "Page Set:", u"পাতার সেট:"_s },
    { "QPrintSettingsOutput", "Output Settings", u"আউটপুটের বিন্যাস"_s },
    { "QPrintSettingsOutput", "Options", u"বিকল্প"_s },
    { "QPrintSettingsOutput", "Color Mode", u"রং"_s },
    { "QPrintSettingsOutput", "Color", u"রঙিন"_s },
    { "QPrintSettingsOutput", "Grayscale", u"সাদা-কালো"_s },
    { "QPrintSettingsOutput", "Double Sided Printing", u"কাগজের দুই পিঠে প্রিন্ট"_s },
    { "QPrintSettingsOutput", "Off", u"বন্ধ"_s },
    { "QPrintSettingsOutput", "Long side binding", u"লম্বা দিকে বাঁধাই"_s },
    { "QPrintSettingsOutput", "Short side binding", u"ছোট দিকে বাঁধাই"_s },
    { "QPrintSettingsOutput",
        "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
        "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
        u"পাতা বা পাতার সীমা কমা দিয়ে আলাদা করে লিখুন; সীমা হলো হাইফেনে জোড়া দুটি সংখ্যা। যেমন 3,5-7,9 লিখলে "
        u"৩, ৫, ৬, ৭ ও ৯ নম্বর পাতা প্রিন্ট হবে।"_s },
    { "QPrintPropertiesDialog", "Printer Properties", u"প্রিন্টারের বৈশিষ্ট্য"_s },
    { "QPrintPropertiesDialog", "Job Options", u"কাজের বিকল্প"_s },
    { "QPrintPropertiesWidget", "Page", u"পাতা"_s },
    { "QPrintPropertiesWidget", "Advanced", u"আরও"_s },
    { "QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
        u"কয়েকটি বিকল্প একে অপরের সাথে মেলে না। সেগুলো ঠিক করুন।"_s },
    { "QPageSetupWidget", "Paper", u"কাগজ"_s },
    { "QPageSetupWidget", "Page size:", u"পাতার মাপ:"_s },
    { "QPageSetupWidget", "Width:", u"প্রস্থ:"_s },
    { "QPageSetupWidget", "Height:", u"উচ্চতা:"_s },
    { "QPageSetupWidget", "Paper source:", u"কাগজ আসবে:"_s },
    { "QPageSetupWidget", "Orientation", u"পাতার দিক"_s },
    { "QPageSetupWidget", "Portrait", u"লম্বালম্বি"_s },
    { "QPageSetupWidget", "Landscape", u"আড়াআড়ি"_s },
    { "QPageSetupWidget", "Reverse landscape", u"উল্টো আড়াআড়ি"_s },
    { "QPageSetupWidget", "Reverse portrait", u"উল্টো লম্বালম্বি"_s },
    { "QPageSetupWidget", "Margins", u"মার্জিন"_s },
    { "QPageSetupWidget", "top margin", u"উপরের মার্জিন"_s },
    { "QPageSetupWidget", "left margin", u"বাঁ দিকের মার্জিন"_s },
    { "QPageSetupWidget", "right margin", u"ডান দিকের মার্জিন"_s },
    { "QPageSetupWidget", "bottom margin", u"নিচের মার্জিন"_s },
    { "QPageSetupWidget", "Page Layout", u"পাতার বিন্যাস"_s },
    { "QPageSetupWidget", "Page order:", u"পাতার ক্রম:"_s },
    { "QPageSetupWidget", "Pages per sheet:", u"এক কাগজে পাতা:"_s },
    { "QPageSetupWidget", "Custom", u"নিজের মাপ"_s },
    { "QPageSetupWidget", "Millimeters (mm)", u"মিলিমিটার (mm)"_s },
    { "QPageSetupWidget", "Inches (in)", u"ইঞ্চি (in)"_s },
    { "QPageSetupWidget", "Points (pt)", u"পয়েন্ট (pt)"_s },
    { "QPageSetupWidget", "mm", u"mm"_s },
    { "QCupsJobWidget", "Job", u"কাজ"_s },
    { "QCupsJobWidget", "Job Control", u"কাজের নিয়ন্ত্রণ"_s },
    { "QCupsJobWidget", "Scheduled printing:", u"কখন প্রিন্ট হবে:"_s },
    { "QCupsJobWidget", "Print Immediately", u"এখনই"_s },
    { "QCupsJobWidget", "Hold Indefinitely", u"আপাতত নয়"_s },
    { "QCupsJobWidget", "Day (06:00 to 17:59)", u"দিনে (০৬:০০ থেকে ১৭:৫৯)"_s },
    { "QCupsJobWidget", "Night (18:00 to 05:59)", u"রাতে (১৮:০০ থেকে ০৫:৫৯)"_s },
    { "QCupsJobWidget", "Second Shift (16:00 to 23:59)", u"দ্বিতীয় পালায় (১৬:০০ থেকে ২৩:৫৯)"_s },
    { "QCupsJobWidget", "Third Shift (00:00 to 07:59)", u"তৃতীয় পালায় (০০:০০ থেকে ০৭:৫৯)"_s },
    { "QCupsJobWidget", "Weekend (Saturday to Sunday)", u"সপ্তাহান্তে (শনিবার থেকে রবিবার)"_s },
    { "QCupsJobWidget", "Specific Time", u"নির্দিষ্ট সময়ে"_s },
    { "QCupsJobWidget", "Billing information:", u"বিলের তথ্য:"_s },
    { "QCupsJobWidget", "Job priority:", u"কাজের অগ্রাধিকার:"_s },
    { "QCupsJobWidget", "Banner Pages", u"ব্যানার পাতা"_s },
    { "QCupsJobWidget", "Start:", u"শুরুতে:"_s },
    { "QCupsJobWidget", "End:", u"শেষে:"_s },
    { "QCupsJobWidget", "None", u"নেই"_s },
    { "QCupsJobWidget", "Standard", u"সাধারণ"_s },
    { "QCupsJobWidget", "Unclassified", u"অশ্রেণিভুক্ত"_s },
    { "QCupsJobWidget", "Confidential", u"গোপনীয়"_s },
    { "QCupsJobWidget", "Classified", u"শ্রেণিভুক্ত"_s },
    { "QCupsJobWidget", "Secret", u"গোপন"_s },
    { "QCupsJobWidget", "Top Secret", u"অতি গোপন"_s },
    { "QTabBar", "Scroll Left", u"বাঁয়ে সরান"_s },
    { "QTabBar", "Scroll Right", u"ডানে সরান"_s },
};

// Used both to fill the hash and to search it, so the two sides cannot drift apart. Callers pass
// non-null pointers; translate() checks for that first.
QByteArray keyOf(const char *context, const char *source)
{
    // The separator byte keeps the border between the parts: without it, "AB" with "C" and "A"
    // with "BC" would share the key "ABC". The QByteArray has to come first, because adding a char
    // to a bare pointer would move the pointer four bytes on instead of joining text.
    return QByteArray(context) + '\x04' + source;
}

const QHash<QByteArray, QString> &table()
{
    // The lambda runs once, at the first lookup. C++ guards the initialisation of a local static,
    // so threads that arrive together wait for one finished hash, and since it is const
    // afterwards, later lookups need no lock.
    static const QHash<QByteArray, QString> table = [] {
        QHash<QByteArray, QString> made;
        for (const Text &text : texts) {
            // insert() replaces the value of a key it already has, so if two rows share a context
            // and source, the later row wins silently.
            made.insert(keyOf(text.context, text.source), text.bengali);
        }
        return made;
    }();
    return table;
}

} // namespace

// The disambiguation and the count are left unnamed because they play no part: a source text gets
// the same Bengali whatever they are, and no row has plural forms. The base class is not called
// either, so a translation file loaded into this object would go unused.
QString QtTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText) {
        return {};
    }
    // A miss gives a default QString, which is null and not merely empty; Qt tests for null, so an
    // empty but non-null string would show as a blank label. "Cancel" under "QPlatformTheme" finds
    // "বাতিল করুন", while "Cancel" under "QFileDialog" has no row and stays untranslated here.
    return table().value(keyOf(context, sourceText));
}
