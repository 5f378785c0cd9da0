// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

pragma Singleton

// The words more than one feature's screens show, and the shared controls' own.
// One part of the screens' text list: each folder keeps its feature's part
// as a singleton named after the feature, so that a proofreader reads the
// list folder by folder.
// The texts the controllers make are in ControllerText.h beside this file.
import QtQml

QtObject {
    // Shared by the screens
    readonly property string newEntry: "নতুন এন্ট্রি"
    readonly property string wait: "অপেক্ষা করুন…"
    readonly property string back: "ফিরে যান"
    readonly property string close: "বন্ধ করুন"
    readonly property string cancel: "বাতিল করুন"
    readonly property string period: "সময়কাল"
    readonly property string history: "ইতিহাস"
    // The accept button of a file dialog that saves (Qt's own says "Open").
    readonly property string saveFile: "সংরক্ষণ করুন"

    // The date picker
    readonly property string chooseDay: "তারিখ বেছে নিন"
    readonly property string previousMonth: "আগের মাস"
    readonly property string nextMonth: "পরের মাস"
    readonly property string ok: "ঠিক আছে"

    // The client's own file dialog, where the desktop has none
    readonly property string fileName: "ফাইলের নাম"
    readonly property string fileType: "ফাইলের ধরন"
    function fileTypeIs(filter) { return "ফাইলের ধরন: " + filter }
    readonly property string parentFolder: "উপরের ফোল্ডার"
    readonly property string folderContents: "ফোল্ডারের ফাইল ও ফোল্ডার"
    readonly property string noMatchingFiles: "এই ফোল্ডারে এই ধরনের কোনো ফাইল নেই"
    readonly property string openFile: "খুলুন"
    readonly property string replaceFile: "বদলে দিন"
}
