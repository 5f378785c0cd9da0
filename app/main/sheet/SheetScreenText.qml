// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of the cash sheet dialog.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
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
    readonly property string pdfFilter: "পিডিএফ ফাইল (*.pdf)"
    function rangeFirst(day) { return "শুরু: " + day }
    function rangeLast(day) { return "শেষ: " + day }
}
