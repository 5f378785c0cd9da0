// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of the ledger panel: its period, figures, search and groups.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
    // The ledger
    readonly property string summary: "হিসাবের সারসংক্ষেপ"
    readonly property string printOrPdf: "প্রিন্ট / পিডিএফ"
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
}
