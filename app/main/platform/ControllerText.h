// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The cash book's name, in the file names the save dialogs suggest, why a
// file could not be written or read, and the client's own file dialog.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
namespace ControllerText {

using namespace Qt::StringLiterals;

// The cash book's name in a file name
inline const QString book = u"ক্যাশবই"_s;

// Why a file could not be written or read (after "ফাইলটি লেখা যায়নি: ")
inline const QString noSuchFolder = u"এই নামের কোনো ফোল্ডার নেই"_s;
inline const QString noSuchFile = u"এই নামের কোনো ফাইল নেই"_s;
inline const QString noWritePermission = u"এখানে লেখার অনুমতি নেই"_s;
inline const QString noReadPermission = u"ফাইলটি পড়ার অনুমতি নেই"_s;
inline const QString diskFull = u"ডিস্কে যথেষ্ট জায়গা নেই"_s;
inline const QString fileInUse = u"ফাইলটি অন্য একটি প্রোগ্রাম ব্যবহার করছে; সেটি বন্ধ করে আবার চেষ্টা করুন"_s;
inline const QString fileIsFolder = u"এই নামে একটি ফোল্ডার আছে"_s;
inline const QString unknownFileFailure = u"অজানা কারণে; আবার চেষ্টা করুন"_s;

// The client's own file dialog: a folder's rows, sizes, and the question
// before a file is saved over
inline const QString folderKind = u"ফোল্ডার"_s;
inline const QString folderRow = u"ফোল্ডার: %1"_s;
inline const QString fileRow = u"%1, %2, শেষ পরিবর্তন %3"_s;
inline const QString bytes = u"%1 বাইট"_s;
inline const QString kilobytes = u"%1 কিলোবাইট"_s;
inline const QString megabytes = u"%1 মেগাবাইট"_s;
inline const QString gigabytes = u"%1 গিগাবাইট"_s;
inline const QString terabytes = u"%1 টেরাবাইট"_s;
inline const QString replaceFile = u"“%1” নামে একটি ফাইল এখানে আগে থেকেই আছে। সেটির জায়গায় নতুনটি রাখবেন?"_s;

} // namespace ControllerText
