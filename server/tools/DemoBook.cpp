// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "DemoBook.h"

#include "api/CashService.h"
#include "auth/Secrets.h"
#include "protocol/DayText.h"
#include "protocol/Values.h"
#include "store/EntryTable.h"
#include "store/Store.h"

#include <QDateTime>

#include <array>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// Deterministic, so every demo book reads alike.
struct Dice
{
    // This number is the whole generator, so makeEntry takes the Dice by reference: a copy would
    // replay the same draws.
    std::uint64_t state;
    std::uint64_t next()
    {
        // The unsigned arithmetic wraps modulo 2^64, as this kind of generator needs. Its low bits
        // repeat after short periods, so the shift drops 33 of them and hands out the upper 31.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    }
    // Both ends are included: between(2, 4) takes next() % 3, which is 0, 1 or 2, and adds 2.
    // `high` must not lie below `low`, since high = low - 1 would make the divisor zero.
    int between(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }
};

struct Kind
{
    const char16_t *title;
    const char16_t *notes;
    // In whole taka, while the entry holds hundredths: makeEntry multiplies by 100, so 120 to 900
    // becomes 12000 to 90000, plus up to 99 when it adds paisa.
    int lowTaka;
    int highTaka;
};

// A row is picked by remainder, so a new row changes what the same draw selects: 10 gives index 2
// of four rows but index 0 of five.
constexpr std::array incomes = {
    Kind { u"দোকানের দৈনিক বিক্রি", u"", 3500, 18000 },
    Kind { u"সদস্যদের মাসিক চাঁদা", u"১২ জন সদস্য", 2000, 9000 },
    Kind { u"সেবা ফি আদায়", u"মেরামত সেবা", 800, 6000 },
    Kind { u"পাইকারি অর্ডারের অগ্রিম", u"রহমান ট্রেডার্স", 10000, 40000 },
};

constexpr std::array expenses = {
    Kind { u"চা-নাশতা", u"অতিথি আপ্যায়ন", 120, 900 },
    Kind { u"স্টেশনারি কেনা", u"খাতা, কলম ও ফাইল", 250, 2200 },
    Kind { u"যাতায়াত ভাড়া", u"ব্যাংকে যাওয়া-আসা", 80, 600 },
    Kind { u"বিদ্যুৎ বিল", u"প্রিপেইড মিটার রিচার্জ", 1500, 4500 },
    Kind { u"ইন্টারনেট বিল", u"", 1000, 1500 },
    Kind { u"প্রিন্টারের কালি", u"", 900, 2600 },
    Kind { u"কুরিয়ার খরচ", u"চট্টগ্রামে নমুনা পাঠানো", 120, 450 },
    Kind { u"পরিচ্ছন্নতা সামগ্রী", u"", 200, 800 },
    Kind { u"মোবাইল রিচার্জ", u"অফিসের নম্বর", 100, 500 },
};

constexpr std::array reasons = {
    u"রসিদ সংযুক্ত নেই",
    u"এই মাসের বাজেটের বাইরে",
    u"একই খরচ আগে একবার লেখা হয়েছে",
};

using Seed = NewEntryRow;

void insertAll(Store &store, const std::vector<Seed> &seeds)
{
    // One timestamp and one write transaction serve the whole list, so a failing row leaves none
    // of them in the book.
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    store.write([&](QSqlDatabase &db) { EntryTable::insertMany(db, seeds, now); });
}

Seed makeEntry(Dice &dice, const QDate &day, bool income, bool recent)
{
    const Kind &k
        = income ? incomes[dice.between(0, incomes.size() - 1)] : expenses[dice.between(0, expenses.size() - 1)];
    Seed seed;
    seed.day = Protocol::dayString(day);
    seed.kind = Protocol::wireString(income ? Protocol::Kind::Income : Protocol::Kind::Expense);
    seed.title = QString::fromUtf16(k.title);
    // One entry in three loses its notes, and some rows have none to begin with.
    seed.notes = dice.between(0, 2) == 0 ? QString() : QString::fromUtf16(k.notes);
    // Whole taka mostly, sometimes with paisa, as receipts read.
    seed.amount
        = std::int64_t(dice.between(k.lowTaka, k.highTaka)) * 100 + (dice.between(0, 3) == 0 ? dice.between(1, 99) : 0);
    seed.author = dice.between(0, 4) == 0 ? u"admin"_s : u"karim"_s;
    if (income) {
        // Income goes in approved with no reviewer, and no status is rolled for it.
        seed.status = Protocol::wireString(Protocol::Status::Approved);
    } else {
        const int roll = dice.between(0, 99);
        // Recent expenses: 0-69 pending, 70-79 rejected, 80-99 approved. Older ones: 0-7, 8-17 and
        // 18-99. A roll of 75 is thus rejected when recent and approved when old.
        if (recent ? roll < 70 : roll < 8) {
            seed.status = Protocol::wireString(Protocol::Status::Pending);
        } else if (roll < (recent ? 80 : 18)) {
            seed.status = Protocol::wireString(Protocol::Status::Rejected);
            seed.reviewer = u"admin"_s;
            seed.rejectionReason = QString::fromUtf16(reasons[dice.between(0, reasons.size() - 1)]);
        } else {
            seed.status = Protocol::wireString(Protocol::Status::Approved);
            seed.reviewer = u"admin"_s;
        }
    }
    return seed;
}

} // namespace

std::vector<DemoAccount> seedDemoAccounts(CashService &service)
{
    std::vector<DemoAccount> accounts = {
        { u"admin"_s, Protocol::wireString(Protocol::Role::Admin), secrets::randomPassword(16) },
        { u"karim"_s, Protocol::wireString(Protocol::Role::Accountant), secrets::randomPassword(16) },
    };
    for (const DemoAccount &a : accounts) {
        service.createAccount(a.userName, a.password, a.role, true);
    }
    // The passwords go back in plain text because the caller has to print them.
    return accounts;
}

int seedDemoEntries(Store &store, const QDate &today, int weeks)
{
    Dice dice { 20240305 };
    std::vector<Seed> seeds;
    // Both ends count: 4 weeks start 27 days before today and cover 28 days. With 0 weeks the
    // start is tomorrow, so the loop body does not run.
    for (QDate day = today.addDays(-7 * weeks + 1); day <= today; day = day.addDays(1)) {
        // Friday is the weekly holiday in Bangladesh.
        if (day.dayOfWeek() == Qt::Friday) {
            // Skips the rent as well, so a month that begins on a Friday gets none.
            continue;
        }
        const bool recent = day.daysTo(today) < 4;
        if (day.day() == 1) {
            // Built as an ordinary expense for its author and status; then title, notes and amount
            // are replaced. 2500000 paisa is 25,000 taka.
            Seed rent = makeEntry(dice, day, false, recent);
            rent.title = u"অফিস ভাড়া"_s;
            rent.notes = u"%1 মাসের ভাড়া"_s.arg(QLocale(QLocale::Bengali, QLocale::Bangladesh).monthName(day.month()));
            rent.amount = 2500000;
            seeds.push_back(rent);
        }
        const int count = dice.between(2, 4);
        for (int i = 0; i < count; ++i) {
            seeds.push_back(makeEntry(dice, day, dice.between(0, 3) == 0, recent));
        }
    }
    insertAll(store, seeds);
    return int(seeds.size());
}

void seedBulkEntries(Store &store, const QDate &today, int count)
{
    // A separate generator with its own seed, so these entries do not depend on how many weeks
    // were seeded before.
    Dice dice { 7 };
    std::vector<Seed> seeds;
    seeds.reserve(count);
    for (int i = 0; i < count; ++i) {
        // 0 to 1095 days back. Days come in random order, may repeat and include Fridays.
        const QDate day = today.addDays(-dice.between(0, 3 * 365));
        seeds.push_back(makeEntry(dice, day, dice.between(0, 3) == 0, day.daysTo(today) < 4));
    }
    insertAll(store, seeds);
}

} // namespace velmora
