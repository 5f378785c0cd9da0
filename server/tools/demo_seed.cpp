// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// velmora-demo-seed: fills an empty book with demo accounts and entries.
#include "DemoBook.h"
#include "api/CashService.h"
#include "auth/Secrets.h"
#include "book/EntryRules.h"
#include "store/AccountTable.h"
#include "store/Store.h"

#include <QCoreApplication>

#include <charconv>
#include <cstring>
#include <iostream>

using namespace velmora;

// Reads the options, opens and migrates the database, and stops if the book has accounts;
// otherwise it seeds accounts, heads, the weeks of entries and any bulk entries, in that order.
// The heads must come before the entries, which look them up by name. The passwords exist in clear
// text only in the returned accounts and are printed at the end. The exit code is 2 for a wrong
// command line, 1 for a refusal or failure, and 0 for success or help.
static const char *usageText =
    R"(Usage: velmora-demo-seed --db sqlite:PATH|postgresql://... [--weeks N] [--entries N]

Fills an empty Velmora book for a demonstration or a measurement: makes the
administrator "admin" and the accountant "karim" with random temporary
passwords, printed once on standard output (both must be changed at the
first sign-in), heads of account with budgets for the current fiscal year,
and N weeks of Bengali entries up to today (default 26), most of them under a
head: income, and approved, pending and rejected expenses. --entries N adds N more
entries spread over the last three years (for large-book benchmarks).
Refuses a book that has accounts already.
)";

int main(int argc, char **argv)
{
    std::string db;
    int weeks = 26;
    int bulk = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument by advancing the loop's own index. The whole text must be a
        // number that is not negative: "12x" stops before its end, "-5" parses but is refused by
        // the sign test, and a value too large for an int fails with an error code.
        auto number = [&](int &target) {
            if (i + 1 >= argc) {
                return false;
            }
            const char *text = argv[++i];
            const auto [end, ec] = std::from_chars(text, text + std::strlen(text), target);
            return ec == std::errc() && *end == '\0' && target >= 0;
        };
        bool good = true;
        if (arg == "--db" && i + 1 < argc) {
            db = argv[++i];
        } else if (arg == "--weeks") {
            good = number(weeks);
        } else if (arg == "--entries") {
            good = number(bulk);
        } else if (arg == "--help" || arg == "-h") {
            std::cout << usageText;
            return 0;
        } else {
            good = false;
        }
        if (!good) {
            std::cerr << usageText;
            return 2;
        }
    }
    if (db.empty()) {
        std::cerr << usageText;
        return 2;
    }
    // Comes before seedDemoAccounts, which draws the random passwords.
    if (!secrets::initialise()) {
        return 1;
    }
    QCoreApplication app(argc, argv);
    try {
        Store store(QString::fromStdString(db));
        store.migrate();
        {
            // The block ends this connection handle's life before the service is built on the same
            // store.
            QSqlDatabase connection = store.connection();
            if (AccountTable::count(connection) > 0) {
                std::cerr << "velmora-demo-seed: the book has accounts already; nothing was changed\n";
                return 1;
            }
        }
        CashService service(store, {});
        const auto accounts = seedDemoAccounts(service);
        // Taken once, so that a run across midnight still uses one day for the heads' fiscal year
        // and for the entries.
        const QDate today = bangladeshToday();
        const int heads = seedDemoHeads(store, today);
        const int entries = seedDemoEntries(store, today, weeks);
        if (bulk > 0) {
            seedBulkEntries(store, today, bulk);
        }
        std::cout << "Demo book: " << entries + bulk << " entries, " << heads << " heads of account.\n"
                  << "Temporary passwords, shown only now (each must be changed at the first sign-in):\n";
        for (const DemoAccount &a : accounts) {
            std::cout << "  " << (a.role == QStringLiteral("admin") ? "administrator" : "accountant   ") << "  "
                      << a.userName.toStdString() << "  " << a.password << "\n";
        }
    } catch (const std::exception &e) {
        std::cerr << "velmora-demo-seed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
