// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "AccountRules.h"

#include "protocol/Values.h"

namespace velmora {

// Checks user names and roles, and makes the lookup key for a name. A role is valid when the wire
// protocol can read it.
bool isValidUserName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64) {
        return false;
    }
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.'
            || u == u'_' || u == u'-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

QString userNameKey(const QString &name)
{
    // Checks nothing itself; in a name that passed isValidUserName() only A to Z change.
    return name.toLower();
}

bool isValidRole(const QString &role)
{
    return Protocol::fromWire<Protocol::Role>(role.toStdString()).has_value();
}

} // namespace velmora
