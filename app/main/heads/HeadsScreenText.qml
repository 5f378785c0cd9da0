// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of the heads of account (খাত): the entry dialog's drop-down, the
// ledger's head-wise section and the heads' administration.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
    // The entry dialog
    readonly property string head: "খাত"

    // The heads' administration
    readonly property string headsAndBudgets: "খাত ও বাজেট"
    readonly property string createHead: "খাত তৈরি করুন"
    readonly property string noHeads: "কোনো খাত নেই"
    readonly property string editHead: "খাত সংশোধন করুন"
    readonly property string setBudget: "বাজেট ঠিক করুন"
    readonly property string fiscalYear: "অর্থবছর"
    readonly property string headName: "খাতের নাম"
    readonly property string headKind: "ধরন"
    readonly property string headOrder: "ক্রম"
    readonly property string budgetAmount: "বাজেট (৳)"
    readonly property string save: "সংরক্ষণ করুন"

    // The ledger's head-wise section
    readonly property string headWise: "খাতওয়ারি হিসাব"
    readonly property string shownPeriod: "দেখানো সময়কাল"
    readonly property string noHeadRows: "এই সময়কালে কোনো এন্ট্রি নেই"
}
