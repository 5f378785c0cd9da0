// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QString>

#include <string>
#include <vector>

namespace velmora {

class CashService;
class Store;

/// Builds demo and benchmark books: accounts with random temporary passwords
/// and a few weeks of realistic Bengali entries.
struct DemoAccount
{
    QString userName;
    QString role;
    std::string password; // temporary: shown once, must be changed at first sign-in
};

/// Makes an administrator "admin" and an accountant "karim" on an empty book.
std::vector<DemoAccount> seedDemoAccounts(CashService &service);

/// Makes the demo's heads of account (one of them switched off) and their
/// budgets for the fiscal year of `today`, as the administrator "admin";
/// returns how many.
int seedDemoHeads(Store &store, const QDate &today);

/// Adds `weeks` weeks of entries ending at `today`: income, and approved,
/// pending and rejected expenses with their reviewer and reasons; under the
/// demo's heads where the book has them, most of them.
int seedDemoEntries(Store &store, const QDate &today, int weeks);

/// Adds `count` entries spread over the three years before `today`, in one
/// transaction (for measuring large books).
void seedBulkEntries(Store &store, const QDate &today, int count);

} // namespace velmora
