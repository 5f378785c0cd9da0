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

/// Adds `weeks` weeks of entries ending at `today`: income, and approved,
/// pending and rejected expenses with their reviewer and reasons.
int seedDemoEntries(Store &store, const QDate &today, int weeks);

/// Adds `count` entries spread over the three years before `today`, in one
/// transaction (for measuring large books).
void seedBulkEntries(Store &store, const QDate &today, int count);

} // namespace velmora
