// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The period's figures head by head, against the year's budgets.
#include "cash_api/Records.h"
#include "ledger/HeadTotals.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// Checks how a period's entries are divided into one row per head and how those rows are set
// against a fiscal year's budgets. Each case builds a small book, reduces it to the period's
// totals with CashTotals, and passes these with a list of heads, and sometimes budgets, to
// HeadTotals. One table-driven case compares the sum of the rows with the period's totals; the
// others pin down row order, budget arithmetic, rounding and failures. Amounts are whole numbers
// in the smallest unit. The registration lets a whole book be a column of a test table.
Q_DECLARE_METATYPE(EntryList)

namespace {

// Builds one entry as a JSON object. Optional parts are left out rather than stored as null:
// without a head the entry belongs to the "no head" row, and an expense without a status counts as
// approved. The head is a Json value so that a case can also pass text where a number belongs.
Record entry(const char *day, const char *kind, qint64 amount, Json head = nullptr, const char *status = nullptr)
{
    Record record = Json::object();
    record["day"] = day;
    record["kind"] = kind;
    record["amount"] = amount;
    if (!head.is_null() || head.is_string()) {
        record["head"] = std::move(head);
    }
    if (status) {
        record["status"] = status;
    }
    return record;
}

// Salaries and travel (switched off) for expenses, donations for income,
// sundries for both.
HeadList bookHeads()
{
    return HeadList({
        { 1, u"বেতন"_s, Head::Kind::Expense, 1, true },
        { 2, u"অনুদান"_s, Head::Kind::Income, 2, true },
        { 3, u"বিবিধ"_s, Head::Kind::Both, 3, true },
        { 4, u"ভ্রমণ"_s, Head::Kind::Expense, 4, false },
    });
}

// Returns the names in row order, so one comparison checks which rows exist and how they are
// sorted.
QStringList names(const HeadTotals &totals)
{
    QStringList found;
    for (const HeadRow &row : totals.rows) {
        found.append(row.name);
    }
    return found;
}

} // namespace

class HeadTotalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whatever the book, the rows add up to the summary cards' figures, and
    // each entry of the period is counted under exactly one row.
    void rowsAddUpToTheCards_data()
    {
        QTest::addColumn<EntryList>("book");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("withHeads");
        QTest::newRow("empty book") << EntryList() << QDate(2024, 3, 1) << QDate(2024, 3, 31) << true;
        // Twelve of the fourteen entries lie in March. Expenses come to 1286550, including 30800
        // pending and 45450 rejected, and income to 507400. The first and last entries would
        // change these figures if a bound of the period were wrong.
        QTest::newRow("a month of every kind") << EntryList {
            entry("2024-02-29", "expense", 99900, 1), // before: the opening balance only
            entry("2024-03-01", "expense", 1200000, 1),
            entry("2024-03-05", "expense", 30000, 1, "pending"),
            entry("2024-03-06", "expense", 45050, 3, "rejected"),
            entry("2024-03-07", "income", 500000, 2),
            entry("2024-03-08", "income", 7000, 2, "pending"), // income: status not looked at
            entry("2024-03-09", "income", 100, 3),
            entry("2024-03-10", "expense", 2500), // no head
            entry("2024-03-11", "expense", 800, nullptr, "pending"),
            entry("2024-03-12", "income", 300),
            entry("2024-03-13", "expense", 7700, 4), // a switched-off head stays on its old entries
            entry("2024-03-14", "refund", 100, 3), // another kind counts as expense
            entry("2024-03-15", "expense", 400, 12, "rejected"), // a head the list lacks
            entry("2024-04-01", "income", 999900, 2), // after
        } << QDate(2024, 3, 1) << QDate(2024, 3, 31) << true;
        QTest::newRow("a fiscal year across two calendar years") << EntryList {
            entry("2024-06-30", "expense", 1000, 1),
            entry("2024-07-01", "expense", 2000, 1),
            entry("2024-12-31", "income", 3000, 2),
            entry("2025-01-01", "expense", 4000, 3, "pending"),
            entry("2025-03-15", "expense", 500, nullptr, "rejected"),
            entry("2025-06-30", "income", 6000),
            entry("2025-07-01", "expense", 7000, 1),
        } << QDate(2024, 7, 1) << QDate(2025, 6, 30) << true;
        QTest::newRow("no head at all") << EntryList {
            entry("2024-03-01", "expense", 100),
            entry("2024-03-02", "income", 200),
            entry("2024-03-03", "expense", 300, nullptr, "pending"),
        } << QDate(2024, 3, 1) << QDate(2024, 3, 3) << true;
        // With an empty list the entries still carry heads 1 and 2. Their amounts must turn up in
        // some row all the same, or the sums would fall short of the cards.
        QTest::newRow("heads, but no list of heads") << EntryList {
            entry("2024-03-01", "expense", 100, 1),
            entry("2024-03-02", "income", 200, 2),
            entry("2024-03-03", "expense", 300),
        } << QDate(2024, 3, 1) << QDate(2024, 3, 3) << false;
        // First and last are the same day and both bounds are inclusive, so only the entry of 31
        // December counts; its neighbours on either side must not.
        QTest::newRow("a day") << EntryList {
            entry("2024-12-30", "income", 10000, 2),
            entry("2024-12-31", "expense", 5000, 1, "pending"),
            entry("2025-01-01", "income", 7000, 2),
        } << QDate(2024, 12, 31) << QDate(2024, 12, 31) << true;
    }
    void rowsAddUpToTheCards()
    {
        QFETCH(EntryList, book);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(bool, withHeads);
        // The result's periodEntries holds pointers to entries, so the book has to stay alive and
        // unchanged while the totals are in use.
        const CashTotals cards = CashTotals::calculateDays(book, first, last);
        const HeadList heads = withHeads ? bookHeads() : HeadList();
        // Both ways of calculating go through the same checks, because budgets may add information
        // to rows but must not change what the entries add up to.
        for (const HeadTotals &totals : { HeadTotals::calculate(cards, heads),
                 HeadTotals::calculate(cards, heads, BudgetList({ { 1, 2024, 100000 } }), 2024) }) {
            PeriodSums sum;
            qint64 entries = 0;
            for (const HeadRow &row : totals.rows) {
                sum.add(row.sums);
                entries += row.entryCount;
            }
            QCOMPARE(sum, totals.total);
            QCOMPARE(sum.income, cards.income);
            QCOMPARE(sum.expense, cards.expense);
            QCOMPARE(sum.pendingAmount, cards.pendingAmount);
            QCOMPARE(sum.rejectedAmount, cards.rejectedAmount);
            QCOMPARE(sum.pendingCount, cards.pendingCount);
            QCOMPARE(sum.rejectedCount, cards.rejectedCount);
            // Equal amounts alone could hide an entry that was counted twice and another that was
            // missed, so the number of entries is compared as well.
            QCOMPARE(entries, cards.periodEntries.size());
            // No head comes last, when it has entries.
            for (qsizetype i = 0; i < totals.rows.size(); ++i) {
                // Head 0 stands for "no head". Comparing two truth values checks both directions:
                // such a row anywhere but at the end fails, and so does its absence when the
                // period has an entry without a head.
                QCOMPARE(totals.rows[i].head == 0,
                    i == totals.rows.size() - 1 && cards.sums() != PeriodSums()
                        && std::any_of(cards.periodEntries.cbegin(), cards.periodEntries.cend(),
                            [](const Entry *e) { return Records::head(*e) == 0; }));
            }
        }
    }

    void rowsOfAMonth()
    {
        const EntryList book = {
            entry("2024-03-01", "expense", 1200000, 1),
            entry("2024-03-05", "expense", 30000, 1, "pending"),
            entry("2024-03-06", "expense", 45050, 3, "rejected"),
            entry("2024-03-07", "income", 500000, 2),
            entry("2024-03-08", "income", 7000, 2, "pending"),
            entry("2024-03-10", "expense", 2500),
            entry("2024-03-15", "expense", 400, 12, "rejected"),
        };
        const CashTotals cards = CashTotals::calculateDays(book, QDate(2024, 3, 1), QDate(2024, 3, 31));
        const HeadTotals totals = HeadTotals::calculate(cards, bookHeads());
        // Every switched-on head, even without entries; the switched-off one
        // only with entries; the unknown head; no head last.
        QCOMPARE(names(totals), (QStringList { u"বেতন"_s, u"অনুদান"_s, u"বিবিধ"_s, u"অজানা খাত ১২"_s, u"খাত নেই"_s }));
        const HeadRow &salaries = totals.rows[0];
        QCOMPARE(salaries.head, 1);
        // The members are income, expense, pending amount, rejected amount, pending count and
        // rejected count. The expense of 1230000 includes the pending 30000, and approvedExpense()
        // takes it off again to give 1200000.
        QCOMPARE(salaries.sums, (PeriodSums { 0, 1230000, 30000, 0, 1, 0 }));
        QCOMPARE(salaries.sums.approvedExpense(), 1200000);
        QCOMPARE(salaries.entryCount, 2);
        // The pending 7000 is part of the 507000 but leaves the pending fields at zero, because a
        // status matters for expenses only.
        QCOMPARE(totals.rows[1].sums, (PeriodSums { 507000, 0, 0, 0, 0, 0 }));
        // A rejected expense stays in the expense figure and is also reported as rejected; it
        // counts as spent only where approvedExpense() or a budget is not involved.
        QCOMPARE(totals.rows[2].sums, (PeriodSums { 0, 45050, 0, 45050, 0, 1 }));
        QCOMPARE(totals.rows[3].head, 12);
        QCOMPARE(totals.rows[3].sums, (PeriodSums { 0, 400, 0, 400, 0, 1 }));
        QCOMPARE(totals.rows[4].head, 0);
        QCOMPARE(totals.rows[4].sums, (PeriodSums { 0, 2500, 0, 0, 0, 0 }));
        QVERIFY(!totals.withBudgets);
        QVERIFY(!salaries.hasBudget);
    }

    void budgetsOfAFiscalYear()
    {
        const EntryList book = {
            entry("2024-06-30", "expense", 90000, 1), // the fiscal year before
            entry("2024-07-10", "expense", 60000, 1),
            entry("2025-02-01", "expense", 30000, 1, "pending"),
            entry("2025-03-01", "expense", 50000, 1, "rejected"), // rejected: spends nothing
            entry("2024-08-01", "expense", 120000, 3),
            entry("2024-09-01", "income", 40000, 2),
            entry("2025-06-30", "expense", 1000),
        };
        const CashTotals cards = CashTotals::calculateDays(book, QDate(2024, 7, 1), QDate(2025, 6, 30));
        const BudgetList budgets({
            { 1, 2024, 100000 }, { 1, 2023, 1 }, // another year's
            { 2, 2024, 50000 }, { 3, 2024, 100000 },
            { 4, 2024, 20000 }, // switched off, no entries: shown for its budget
        });
        const HeadTotals totals = HeadTotals::calculate(cards, bookHeads(), budgets, 2024);
        QVERIFY(totals.withBudgets);
        QCOMPARE(totals.fiscalYear, 2024);
        // 100000 + 50000 + 100000 + 20000. The budget of 1 for the year 2023 is left out, while
        // that of the switched-off head is counted.
        QCOMPARE(totals.budgetTotal, 270000);
        QCOMPARE(names(totals), (QStringList { u"বেতন"_s, u"অনুদান"_s, u"বিবিধ"_s, u"ভ্রমণ"_s, u"খাত নেই"_s }));

        const HeadRow &salaries = totals.rows[0];
        QVERIFY(salaries.hasBudget);
        QCOMPARE(salaries.budget, 100000);
        QCOMPARE(salaries.spentApproved, 60000);
        QCOMPARE(salaries.spentPending, 30000);
        // 100000 less 60000 approved and 30000 pending leaves 10000, a share of 90 %. Pending
        // expenses already use up the budget; the rejected 50000 does not touch it.
        QCOMPARE(salaries.remaining, 10000);
        QCOMPARE(salaries.sharePercent, 90);
        QVERIFY(!salaries.overBudget);

        const HeadRow &donations = totals.rows[1]; // an income head: against its income, never "over"
        QCOMPARE(donations.spentApproved, 40000);
        QCOMPARE(donations.spentPending, 0);
        // For an income head the income received takes the place of spending: 50000 less 40000
        // leaves 10000, and the share is 80 %.
        QCOMPARE(donations.remaining, 10000);
        QCOMPARE(donations.sharePercent, 80);
        QVERIFY(!donations.overBudget);

        const HeadRow &sundries = totals.rows[2];
        // Overspending gives a negative remainder and a share above 100: 100000 less 120000 is
        // -20000, at 120 %.
        QCOMPARE(sundries.remaining, -20000);
        QCOMPARE(sundries.sharePercent, 120);
        QVERIFY(sundries.overBudget);

        const HeadRow &travel = totals.rows[3];
        QVERIFY(!travel.active);
        QCOMPARE(travel.entryCount, 0);
        QCOMPARE(travel.remaining, 20000);
        QCOMPARE(travel.sharePercent, 0);

        QVERIFY(!totals.rows[4].hasBudget); // no head has no budget
    }

    void shareIsRoundedDownAndExactlyFullIsNotOver_data()
    {
        QTest::addColumn<qint64>("spent");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<bool>("over");
        QTest::newRow("a third") << qint64(1) << qint64(3) << qint64(33) << false;
        // 99.999 % has to read 99, so that 100 appears only once the budget is really used up.
        QTest::newRow("just under") << qint64(99999) << qint64(100000) << qint64(99) << false;
        QTest::newRow("exactly") << qint64(100000) << qint64(100000) << qint64(100) << false;
        // The share is 100.001 % and rounds down to 100, yet the row is over budget. The flag must
        // therefore come from the amounts and not from the rounded share.
        QTest::newRow("a paisa over") << qint64(100001) << qint64(100000) << qint64(100) << true;
        // The true percentage would be a hundred times the largest 64-bit number. The expected
        // result is that largest number, so the share is capped instead of wrapping around or
        // failing.
        QTest::newRow("huge") << std::numeric_limits<qint64>::max() << qint64(1) << std::numeric_limits<qint64>::max()
                              << true;
    }
    void shareIsRoundedDownAndExactlyFullIsNotOver()
    {
        QFETCH(qint64, spent);
        QFETCH(qint64, budget);
        QFETCH(qint64, percent);
        QFETCH(bool, over);
        // The entry has no status, so its full amount counts as approved spending of head 1, which
        // is the first row.
        const EntryList book = { entry("2024-07-01", "expense", spent, 1) };
        const CashTotals cards = CashTotals::calculateDays(book, QDate(2024, 7, 1), QDate(2025, 6, 30));
        const HeadTotals totals = HeadTotals::calculate(cards, bookHeads(), BudgetList({ { 1, 2024, budget } }), 2024);
        QCOMPARE(totals.rows[0].sharePercent, percent);
        QCOMPARE(totals.rows[0].overBudget, over);
    }

    void shareText()
    {
        // The share is written in Bengali digits followed by a percent sign.
        QCOMPARE(HeadTotals::shareText(85), u"৮৫%"_s);
        QCOMPARE(HeadTotals::shareText(120), u"১২০%"_s);
        QCOMPARE(HeadTotals::shareText(0), u"০%"_s);
    }

    void malformedHeadFails()
    {
        const EntryList book = {
            entry("2024-03-01", "expense", 100, 1),
            entry("2024-03-02", "expense", 100, "salaries"),
        };
        // Adding up the days accepts the book although one head is text. The error is expected
        // only once the entries are divided by head.
        const CashTotals cards = CashTotals::calculateDays(book, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)HeadTotals::calculate(cards, bookHeads()));
        // Outside the period it is not read.
        const CashTotals day = CashTotals::calculateDays(book, QDate(2024, 3, 1), QDate(2024, 3, 1));
        // The period now ends before the malformed entry, so the calculation succeeds with the
        // first entry's 100 alone.
        QCOMPARE(HeadTotals::calculate(day, bookHeads()).total.expense, 100);
    }

    // A head's sum that leaves 64 bits fails, even when the cards' does not.
    void headSumOverflowFails()
    {
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        const EntryList book = {
            entry("2024-03-01", "income", max, 2),
            entry("2024-03-02", "income", -10, 3),
            entry("2024-03-03", "income", 5, 2),
        };
        const CashTotals cards = CashTotals::calculateDays(book, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // In book order the running total is max, then max - 10, then max - 5, so it never leaves
        // the range. Head 2 by itself receives max and then 5, which does not fit; this is the sum
        // that has to raise the error.
        QCOMPARE(cards.income, max - 5);
        QVERIFY_THROWS_EXCEPTION(RecordError, (void)HeadTotals::calculate(cards, bookHeads()));
    }

    void remainingOutside64BitsFails()
    {
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        // An expense of -max still fits into 64 bits, so the sums succeed. What remains of the
        // budget would be max - (-max), twice the largest number, and has to raise an error
        // instead of wrapping around.
        const EntryList book = { entry("2024-07-01", "expense", -max, 1) };
        const CashTotals cards = CashTotals::calculateDays(book, QDate(2024, 7, 1), QDate(2025, 6, 30));
        QVERIFY_THROWS_EXCEPTION(
            RecordError, (void)HeadTotals::calculate(cards, bookHeads(), BudgetList({ { 1, 2024, max } }), 2024));
    }
};

// Only calculations and texts are checked, so no graphical application object is needed.
QTEST_GUILESS_MAIN(HeadTotalsTest)
#include "tst_headtotals.moc"
