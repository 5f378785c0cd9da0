// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SheetClosing.h"

#include "cash_api/Records.h"
#include "ledger/CashTotals.h"
#include "protocol/DayText.h"
#include "protocol/Wire.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

namespace Key = Protocol::Key;

QDate dayOf(const Record &item)
{
    // The order of the checks matters: the iterator may be read only once the key is known to
    // exist, and get_ref needs a string.
    const auto found = item.find(Key::day);
    Protocol::DayText::Fields fields;
    if (found == item.end() || !found->is_string()
        || !Protocol::DayText::parse(found->get_ref<const std::string &>(), fields)) {
        throw RecordError(Failure::Reason::MalformedRecord);
    }
    return fields.date();
}

// Only a JSON integer passes. A figure such as 1500.0 is refused, not truncated, because the seal
// is later compared for exact equality.
qint64 figure(const Record &item, const char *key)
{
    const auto found = item.find(key);
    if (found == item.end() || !found->is_number_integer()) {
        throw RecordError(Failure::Reason::MalformedRecord);
    }
    return found->get<qint64>();
}

QDateTime instantOf(const Record &item)
{
    // The time is normalised to UTC, so 06:00+06:00 becomes 00:00 UTC of the same day.
    const QDateTime at = QDateTime::fromString(Records::strictText(item, Key::at), Qt::ISODate);
    if (!at.isValid()) {
        throw RecordError(Failure::Reason::MalformedRecord);
    }
    return at.toUTC();
}

// Also used for a re-open that seals the days it keeps closed, so the kind is Closed whatever the
// record's action was.
SheetClosing closeOf(const Record &item)
{
    SheetClosing close;
    close.kind = SheetClosing::Kind::Closed;
    close.by = Records::strictText(item, Key::by);
    close.at = instantOf(item);
    close.day = dayOf(item);
    close.count = figure(item, Key::count);
    close.income = figure(item, Key::income);
    close.expense = figure(item, Key::expense);
    close.balance = figure(item, Key::balance);
    return close;
}

} // namespace

std::optional<SheetClosing> SheetClosing::of(const RecordList &items, const SheetPeriod &period)
{
    // The book's closes replayed oldest first: the closes in effect, by day,
    // and each re-open with the days it opened.
    std::vector<SheetClosing> inEffect;
    struct Reopen
    {
        SheetClosing said;
        QDate firstOpened; ///< invalid: from the book's first day
    };
    std::vector<Reopen> reopens;
    // The list comes newest first, so it is walked backwards to replay events in the order they
    // happened.
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        const QString action = Records::strictText(*item, Key::action);
        if (action == QLatin1StringView(Protocol::Action::close)) {
            SheetClosing close = closeOf(*item);
            // A new close replaces those reaching its day or later, which keeps inEffect strictly
            // ascending by day. With closes through 31 January and 28 February, a new close
            // through 31 January removes both and stands alone.
            while (!inEffect.empty() && inEffect.back().day >= close.day) {
                inEffect.pop_back();
            }
            inEffect.push_back(std::move(close));
        } else if (action == QLatin1StringView(Protocol::Action::reopen)) {
            // The book stays closed through the re-open's day; without one it is open fully.
            const auto found = item->find(Key::day);
            const std::optional<QDate> keptThrough
                = found == item->end() || found->is_null() ? std::nullopt : std::optional(dayOf(*item));
            QDate lastOpened;
            // Only closes past the kept day are undone. With closes through 31 January, 28
            // February and 31 March, a re-open keeping 31 January removes the last two, giving 1
            // February to 31 March as the opened days.
            while (!inEffect.empty() && (!keptThrough || inEffect.back().day > *keptThrough)) {
                // An invalid QDate sorts before every valid one, so the first close removed sets
                // the value.
                lastOpened = std::max(lastOpened, inEffect.back().day);
                inEffect.pop_back();
            }
            // The days kept closed are sealed afresh by the re-open, which
            // closes them when no close still in effect reaches its day.
            if (keptThrough && (inEffect.empty() || inEffect.back().day < *keptThrough)) {
                // If the only close ran through 31 March and the re-open keeps 31 January, the
                // list is now empty and this puts a close through 31 January in its place. The
                // ascending order holds.
                inEffect.push_back(closeOf(*item));
            }
            // No close was removed, so no day was opened and there is nothing to report. This
            // comes after the sealing step, which must happen either way.
            if (!lastOpened.isValid()) {
                continue;
            }
            SheetClosing reopen;
            reopen.kind = Kind::Reopened;
            reopen.by = Records::strictText(*item, Key::by);
            reopen.at = instantOf(*item);
            reopen.day = lastOpened;
            reopen.reason = Records::strictText(*item, Key::reason);
            reopens.push_back(Reopen { std::move(reopen), keptThrough ? keptThrough->addDays(1) : QDate() });
        }
    }
    // A close covers everything up to its day, so reaching the period's last day is enough. The
    // ascending order makes the first match the earliest such close.
    for (const SheetClosing &close : inEffect) {
        if (close.day >= period.last) {
            return close;
        }
    }
    // Newest first, looking for opened days that overlap the period. Days opened from 1 February
    // to 31 March match a February sheet but not an April one.
    for (auto reopen = reopens.crbegin(); reopen != reopens.crend(); ++reopen) {
        if (reopen->said.day >= period.first
            && (!reopen->firstOpened.isValid() || reopen->firstOpened <= period.last)) {
            return reopen->said;
        }
    }
    return std::nullopt;
}

bool SheetClosing::sealMatches(const EntryList &entries) const
{
    // Starting at year 1 takes in the entries from the book's beginning, as the seal does, not
    // just the sheet's period. A re-open carries no seal: its figures keep their zero defaults.
    const CashTotals through = CashTotals::calculateDays(entries, QDate(1, 1, 1), day);
    return qint64(through.periodEntries.size()) == count && through.income == income && through.expense == expense
        && through.closing == balance;
}
