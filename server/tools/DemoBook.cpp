// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "DemoBook.h"

#include "api/CashService.h"
#include "auth/Secrets.h"
#include "book/HeadBook.h"
#include "protocol/DayText.h"
#include "protocol/Values.h"
#include "store/EntryTable.h"
#include "store/Store.h"

#include <QDateTime>

#include <array>
#include <cstdint>
#include <map>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// Deterministic, so every demo book reads alike.
struct Dice
{
    std::uint64_t state;
    // Advances a linear congruential generator modulo 2^64; the unsigned overflow is defined to
    // wrap, so a given seed repeats the same draws. The shift drops the low 33 bits, which repeat
    // with short periods in such a generator, and leaves a value below 2^31.
    std::uint64_t next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    }
    // Both ends are included: between(2, 4) takes next() % 3, which is 0 to 2, and gives 2 to 4.
    // `high` must not be below `low`; high = low - 1 would divide by zero.
    int between(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }
};

// A template for one sort of entry, from which makeEntry draws the amount. The bounds are whole
// taka, while an entry's amount is a hundred times finer. This type is not Protocol::Kind, which
// tells income from expense.
struct Kind
{
    const char16_t *title;
    const char16_t *notes;
    int lowTaka;
    int highTaka;
    // Matched by its text, so it must be spelled exactly as a name in demoHeads; with any other
    // spelling the entry is silently left without a head.
    const char16_t *head = nullptr; // the demo head it is written under, when the book has one
};

constexpr std::array incomes = {
    Kind { u"দোকানের দৈনিক বিক্রি", u"", 3500, 18000, u"বিক্রয়" },
    Kind { u"সদস্যদের মাসিক চাঁদা", u"১২ জন সদস্য", 2000, 9000, u"সদস্য চাঁদা" },
    Kind { u"সেবা ফি আদায়", u"মেরামত সেবা", 800, 6000, u"সেবা ফি" },
    Kind { u"পাইকারি অর্ডারের অগ্রিম", u"রহমান ট্রেডার্স", 10000, 40000 },
};

// Rows are picked by their index, so adding, removing or moving one changes which entries the
// fixed seeds produce, here and for the draws after it.
constexpr std::array expenses = {
    Kind { u"চা-নাশতা", u"অতিথি আপ্যায়ন", 120, 900, u"আপ্যায়ন" },
    Kind { u"স্টেশনারি কেনা", u"খাতা, কলম ও ফাইল", 250, 2200, u"অফিস সামগ্রী" },
    Kind { u"যাতায়াত ভাড়া", u"ব্যাংকে যাওয়া-আসা", 80, 600, u"যাতায়াত" },
    Kind { u"বিদ্যুৎ বিল", u"প্রিপেইড মিটার রিচার্জ", 1500, 4500, u"বিদ্যুৎ ও পানি" },
    Kind { u"ইন্টারনেট বিল", u"", 1000, 1500, u"যোগাযোগ" },
    Kind { u"প্রিন্টারের কালি", u"", 900, 2600, u"অফিস সামগ্রী" },
    Kind { u"কুরিয়ার খরচ", u"চট্টগ্রামে নমুনা পাঠানো", 120, 450 },
    Kind { u"পরিচ্ছন্নতা সামগ্রী", u"", 200, 800, u"অফিস সামগ্রী" },
    Kind { u"মোবাইল রিচার্জ", u"অফিসের নম্বর", 100, 500, u"যোগাযোগ" },
};

// The demo's heads of account, in their order, and the year's budget of
// some (taka; 0: none). The last is switched off, to show one.
struct DemoHead
{
    const char16_t *name;
    Protocol::HeadKind kind;
    // In whole taka, unlike the entries' amounts; seedDemoHeads hands it to the book as text.
    int budgetTaka;
};

// The position in this list becomes the head's order, from 1 to 12, so the row put last gets the
// highest number.
constexpr std::array demoHeads = {
    DemoHead { u"বেতন ও ভাতা", Protocol::HeadKind::Expense, 540000 },
    DemoHead { u"অফিস ভাড়া", Protocol::HeadKind::Expense, 300000 },
    DemoHead { u"বিদ্যুৎ ও পানি", Protocol::HeadKind::Expense, 300000 },
    DemoHead { u"যোগাযোগ", Protocol::HeadKind::Expense, 80000 },
    DemoHead { u"যাতায়াত", Protocol::HeadKind::Expense, 15000 },
    DemoHead { u"অফিস সামগ্রী", Protocol::HeadKind::Expense, 240000 },
    // Small on purpose: half a year of tea already goes past it.
    DemoHead { u"আপ্যায়ন", Protocol::HeadKind::Expense, 12000 },
    DemoHead { u"বিক্রয়", Protocol::HeadKind::Income, 0 },
    DemoHead { u"সদস্য চাঁদা", Protocol::HeadKind::Income, 60000 },
    DemoHead { u"সেবা ফি", Protocol::HeadKind::Income, 0 },
    DemoHead { u"অনুদান প্রাপ্তি", Protocol::HeadKind::Income, 200000 },
    DemoHead { u"বিজ্ঞাপন", Protocol::HeadKind::Both, 0 },
};

// The book's heads by name (none when it has none).
std::map<QString, std::int64_t> headsByName(Store &store)
{
    std::map<QString, std::int64_t> heads;
    for (const HeadRow &head : store.read([](QSqlDatabase &db) { return HeadTable::all(db); })) {
        // A head that is switched off is left out, so no demo entry is written under it. Should
        // two active heads share a name, emplace keeps the first.
        if (head.active) {
            heads.emplace(head.name, head.id);
        }
    }
    return heads;
}

// The head named `name` of `heads`, if the book has it.
std::optional<std::int64_t> headOf(const std::map<QString, std::int64_t> &heads, const char16_t *name)
{
    // A template with no head of its own has a null name here, which is a normal case and not an
    // error.
    if (!name) {
        return std::nullopt;
    }
    const auto found = heads.find(QString::fromUtf16(name));
    return found == heads.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
}

constexpr std::array reasons = {
    u"রসিদ সংযুক্ত নেই",
    u"এই মাসের বাজেটের বাইরে",
    u"একই খরচ আগে একবার লেখা হয়েছে",
};

using Seed = NewEntryRow;

// Writes the whole batch in a single call to Store::write and with one time stamp, so the entries
// of a run share it however far apart their days are.
void insertAll(Store &store, const std::vector<Seed> &seeds)
{
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    store.write([&](QSqlDatabase &db) { EntryTable::insertMany(db, seeds, now); });
}

// Builds one entry without a head, which the caller adds. The number of draws differs from path to
// path, so a new draw here shifts everything generated after it. An amount drawn as 450 taka
// becomes 45000, plus 1 to 99 in one case of four. `kind`, when given, is pointed at the chosen
// template; it stays valid because the templates are static arrays.
Seed makeEntry(Dice &dice, const QDate &day, bool income, bool recent, const Kind **kind = nullptr)
{
    const Kind &k
        = income ? incomes[dice.between(0, incomes.size() - 1)] : expenses[dice.between(0, expenses.size() - 1)];
    if (kind) {
        *kind = &k;
    }
    Seed seed;
    seed.day = Protocol::dayString(day);
    seed.kind = Protocol::wireString(income ? Protocol::Kind::Income : Protocol::Kind::Expense);
    seed.title = QString::fromUtf16(k.title);
    // One entry in three loses its notes, so that books show entries both with and without them.
    seed.notes = dice.between(0, 2) == 0 ? QString() : QString::fromUtf16(k.notes);
    // Whole taka mostly, sometimes with paisa, as receipts read.
    seed.amount
        = std::int64_t(dice.between(k.lowTaka, k.highTaka)) * 100 + (dice.between(0, 3) == 0 ? dice.between(1, 99) : 0);
    seed.author = dice.between(0, 4) == 0 ? u"admin"_s : u"karim"_s;
    if (income) {
        // Income is approved at once and gets no reviewer; only expenses go through the draw
        // below.
        seed.status = Protocol::wireString(Protocol::Status::Approved);
    } else {
        // One roll from 0 to 99 settles the status. For a recent day, 0 to 69 is pending, 70 to 79
        // rejected and 80 to 99 approved; for an older day, 0 to 9 is rejected and the rest
        // approved.
        const int roll = dice.between(0, 99);
        // The last few days still wait for the review; the months before were
        // reviewed, so that an administrator can close them.
        if (recent && roll < 70) {
            seed.status = Protocol::wireString(Protocol::Status::Pending);
        } else if (roll < (recent ? 80 : 10)) {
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
    // The entries name their authors and reviewer by these same texts, "admin" and "karim", so a
    // user name changed here must be changed in makeEntry as well.
    std::vector<DemoAccount> accounts = {
        { u"admin"_s, Protocol::wireString(Protocol::Role::Admin), secrets::randomPassword(16) },
        { u"karim"_s, Protocol::wireString(Protocol::Role::Accountant), secrets::randomPassword(16) },
    };
    for (const DemoAccount &a : accounts) {
        service.createAccount(a.userName, a.password, a.role, true);
    }
    return accounts;
}

int seedDemoHeads(Store &store, const QDate &today)
{
    // Runs before seedDemoEntries, which finds the heads by name and leaves its entries without
    // one when they are not there yet.
    HeadBook book(store);
    const int fiscalYear = Protocol::fiscalYearOf(today);
    std::int64_t order = 0;
    for (const DemoHead &demo : demoHeads) {
        const HeadRow head = book.create(
            u"admin"_s, HeadFields { QString::fromUtf16(demo.name), Protocol::wireString(demo.kind), ++order });
        // A zero means no budget, so nothing is set for that head.
        if (demo.budgetTaka > 0) {
            book.setBudget(u"admin"_s, head.id, fiscalYear, QString::number(demo.budgetTaka));
        }
    }
    // Taken from the book's own list after the loop; demoHeads is not empty, so there is a last
    // element to take.
    const HeadRow last = book.list().back();
    book.setActive(u"admin"_s, last.id, false);
    return int(demoHeads.size());
}

int seedDemoEntries(Store &store, const QDate &today, int weeks)
{
    Dice dice { 20240305 };
    // Read once before the loop: the map is a snapshot, and heads changed later would not be seen.
    const std::map<QString, std::int64_t> heads = headsByName(store);
    std::vector<Seed> seeds;
    // Both ends are included: one week runs from six days ago to today, and zero weeks starts
    // tomorrow, so the loop never runs.
    for (QDate day = today.addDays(-7 * weeks + 1); day <= today; day = day.addDays(1)) {
        // Friday is the weekly holiday in Bangladesh.
        if (day.dayOfWeek() == Qt::Friday) {
            continue;
        }
        // True for today and the three days before it.
        const bool recent = day.daysTo(today) < 4;
        // The month's rent and salaries on its first working day.
        if (day.day() == 1 || (day.day() == 2 && day.addDays(-1).dayOfWeek() == Qt::Friday)) {
            // makeEntry supplies the author, status and reviewer, and the rest is overwritten. The
            // rent is 25000 taka, so twelve months come to 300000, exactly the budget of its head.
            // Likewise the salaries, 45000 a month, fill their 540000.
            Seed rent = makeEntry(dice, day, false, recent);
            rent.title = u"অফিস ভাড়া"_s;
            rent.notes = u"%1 মাসের ভাড়া"_s.arg(QLocale(QLocale::Bengali, QLocale::Bangladesh).monthName(day.month()));
            rent.amount = 2500000;
            rent.head = headOf(heads, u"অফিস ভাড়া");
            seeds.push_back(rent);
            Seed salary = makeEntry(dice, day, false, recent);
            salary.title = u"কর্মচারীদের বেতন"_s;
            salary.notes = u"৩ জন কর্মচারী"_s;
            salary.amount = 4500000;
            salary.head = headOf(heads, u"বেতন ও ভাতা");
            seeds.push_back(salary);
        }
        // Fridays were skipped above, so a month whose 15th is a Friday gets no grant.
        if (day.day() == 15) {
            Seed grant = makeEntry(dice, day, true, recent);
            grant.title = u"দাতা সংস্থার অনুদান"_s;
            grant.notes = u"শিক্ষা প্রকল্প"_s;
            grant.amount = 7500000;
            grant.head = headOf(heads, u"অনুদান প্রাপ্তি");
            seeds.push_back(grant);
        }
        const int count = dice.between(2, 4);
        for (int i = 0; i < count; ++i) {
            const Kind *kind = nullptr;
            Seed seed = makeEntry(dice, day, dice.between(0, 3) == 0, recent, &kind);
            // Now and then a bookkeeper leaves the head for later.
            if (dice.between(0, 9) != 0) {
                // makeEntry has set `kind` by now. The template's own head may be null, so more
                // than one entry in ten ends up without a head.
                seed.head = headOf(heads, kind->head);
            }
            seeds.push_back(std::move(seed));
        }
    }
    insertAll(store, seeds);
    return int(seeds.size());
}

void seedBulkEntries(Store &store, const QDate &today, int count)
{
    // A seed of its own keeps these entries independent of how many weeks were generated before.
    Dice dice { 7 };
    std::vector<Seed> seeds;
    seeds.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Up to 1095 days back, Fridays included, and with no heads looked up: these entries are
        // for volume, not for looks.
        const QDate day = today.addDays(-dice.between(0, 3 * 365));
        seeds.push_back(makeEntry(dice, day, dice.between(0, 3) == 0, day.daysTo(today) < 4));
    }
    insertAll(store, seeds);
}

} // namespace velmora
