// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "CashHomeState.h"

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

inline CashHomeState::Period periodNamed(const QString &name)
{
    for (auto period : { CashHomeState::Period::Day, CashHomeState::Period::Month, CashHomeState::Period::Year }) {
        if (CashHomeState::periodKey(period) == name) {
            return period;
        }
    }
    qFatal("no period is named %s", qPrintable(name));
}
