// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The cash book's name, in the file names the save dialogs suggest, and why
// a file could not be written or read.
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

} // namespace ControllerText
