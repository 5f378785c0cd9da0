// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "shell/CashHomeState.h"

#include <QMetaEnum>

// Views and periods by the names the screens' object names use ("ledger",
// "month"), so the tests' case tables read as the screen does.
inline CashHomeState::View viewNamed(const QString &name)
{
    for (auto view : { CashHomeState::View::Ledger, CashHomeState::View::Review, CashHomeState::View::Accounts,
             CashHomeState::View::Security }) {
        if (CashHomeState::viewName(view) == name) {
            return view;
        }
    }
    qFatal("no view is named %s", qPrintable(name));
}

inline Ledger::Period periodNamed(const QString &name)
{
    for (auto period : { Ledger::Period::Day, Ledger::Period::Month, Ledger::Period::Year }) {
        // The chips' object names end in the enumerator's name, lower-cased.
        if (QString::fromLatin1(QMetaEnum::fromType<Ledger::Period>().valueToKey(int(period))).toLower() == name) {
            return period;
        }
    }
    qFatal("no period is named %s", qPrintable(name));
}
