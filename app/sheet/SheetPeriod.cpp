// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SheetPeriod.h"

#include "format/BengaliFormat.h"
#include "sheet/SheetText.h"

#include <utility>

using namespace Qt::StringLiterals;

SheetPeriod SheetPeriod::day(QDate day)
{
    return { Kind::Day, day, day };
}

SheetPeriod SheetPeriod::month(QDate anyDay)
{
    // The last day is found by stepping to the next month's first day and back one, which handles
    // month lengths and leap years: 1 February 2024 leads to 1 March, then 29 February.
    const QDate first(anyDay.year(), anyDay.month(), 1);
    return { Kind::Month, first, first.addMonths(1).addDays(-1) };
}

SheetPeriod SheetPeriod::year(QDate anyDay)
{
    return { Kind::Year, QDate(anyDay.year(), 1, 1), QDate(anyDay.year(), 12, 31) };
}

SheetPeriod SheetPeriod::fiscalYear(QDate anyDay)
{
    // July starts a new fiscal year: 30 June 2024 belongs to the one begun in 2023, 1 July 2024 to
    // the one begun in 2024.
    const int startYear = anyDay.month() >= 7 ? anyDay.year() : anyDay.year() - 1;
    return { Kind::FiscalYear, QDate(startYear, 7, 1), QDate(startYear + 1, 6, 30) };
}

SheetPeriod SheetPeriod::range(QDate one, QDate other)
{
    // Swapped only when both dates are valid. An invalid date sorts before any valid one, so
    // comparing it would move a missing end to the start; the period then stays invalid for
    // isValid() to report.
    if (other.isValid() && one.isValid() && other < one) {
        std::swap(one, other);
    }
    return { Kind::Range, one, other };
}

SheetPeriod SheetPeriod::ofLedger(QDate anchor, Ledger::Period period)
{
    switch (period) {
    case Ledger::Period::Year:
        return year(anchor);
    case Ledger::Period::Month:
        return month(anchor);
    case Ledger::Period::Day:
        break;
    }
    return day(anchor);
}

QString SheetPeriod::fiscalYearName() const
{
    const int startYear = first.month() >= 7 ? first.year() : first.year() - 1;
    // The second year is cut to two digits and padded with a zero, so 2008 gives 2008-09 and 1999
    // gives 1999-00, before the digits are converted.
    return SheetText::digits(QString::number(startYear)) + u'-'
        + SheetText::digits(QStringLiteral("%1").arg((startYear + 1) % 100, 2, 10, QLatin1Char('0')));
}

QString SheetPeriod::words() const
{
    const QString dash = u" – "_s;
    switch (kind) {
    case Kind::Day:
        return BengaliFormat::date(first, u"yMMMMEEEEd"_s);
    case Kind::Month:
        return BengaliFormat::date(first, u"yMMMM"_s);
    case Kind::Year:
        return SheetText::year.arg(BengaliFormat::date(first, u"y"_s));
    case Kind::FiscalYear:
        return SheetText::fiscalYear.arg(
            fiscalYearName(), BengaliFormat::date(first, u"yMMMMd"_s) + dash + BengaliFormat::date(last, u"yMMMMd"_s));
    // A range has no name of its own, so it is written as its first and last dates below.
    case Kind::Range:
        break;
    }
    return BengaliFormat::date(first, u"yMMMMd"_s) + dash + BengaliFormat::date(last, u"yMMMMd"_s);
}

HeadTotals SheetPeriod::headTotals(const CashTotals &totals, const HeadList &heads, const BudgetList &budgets) const
{
    // Budgets count only for a fiscal year, looked up by the year that holds the first day; for
    // the other kinds `budgets` is ignored.
    return kind == Kind::FiscalYear ? HeadTotals::calculate(totals, heads, budgets, fiscalYearOf(first))
                                    : HeadTotals::calculate(totals, heads);
}
