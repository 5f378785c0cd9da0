// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The texts of the export and import dialog.
// This folder's part of the screens' text list; a text more than one feature
// shows is ScreenText's, in components/.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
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
}
