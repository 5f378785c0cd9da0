// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The cash book's name, in the file names the save dialogs suggest.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
namespace ControllerText {

using namespace Qt::StringLiterals;

// The cash book's name in a file name
inline const QString book = u"ক্যাশবই"_s;

} // namespace ControllerText
