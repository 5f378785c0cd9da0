// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The texts of the organisation the book is kept for: its dialog.
// This folder's part of the controllers' text list, in the namespace every
// part shares; a text more than one feature shows is in
// components/ControllerText.h.
// The screens' own texts are in OrganisationScreenText.qml.
namespace ControllerText {

using namespace Qt::StringLiterals;

// The dialog's checks, in the service's words
inline const QString noOrganisationName = u"প্রতিষ্ঠানের নাম লিখুন"_s;
inline const QString organisationNameTooLong = u"প্রতিষ্ঠানের নাম ১২০ অক্ষরের বেশি হতে পারে না।"_s;
inline const QString organisationAddressTooLong = u"ঠিকানা ৩০০ অক্ষরের বেশি হতে পারে না।"_s;

} // namespace ControllerText
