// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The cash book's name, in the file names the save dialogs suggest.
// One part of the controllers' text list: each folder keeps its feature's
// part, all in the namespace ControllerText, so that a proofreader reads the
// list folder by folder. A value goes where %1 and %2 stand (QString::arg),
// counts and amounts already written in Bengali digits.
// A text that more than one feature shows is in components/ControllerText.h.
namespace ControllerText {

using namespace Qt::StringLiterals;

// The cash book's name in a file name
inline const QString book = u"ক্যাশবই"_s;

} // namespace ControllerText
