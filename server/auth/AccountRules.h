// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "protocol/Limits.h"

#include <QString>

namespace velmora {

/// The rules for accounts: user names, roles and passwords.

/// 1-64 characters, each an English letter, a digit, '.', '_' or '-'.
bool isValidUserName(const QString &name);

/// The key user names are unique and looked up by: "Karim" and "karim" are one account.
QString userNameKey(const QString &name);

bool isValidRole(const QString &role);

using Protocol::minPasswordLength;
// argon2id would take any length; the bound keeps one request from being costly.
inline constexpr qsizetype maxPasswordLength = 256;

} // namespace velmora
