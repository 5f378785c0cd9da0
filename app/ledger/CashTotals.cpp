// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CashTotals.h"

#include "cash_api/Records.h"
#include "ledger/RecordPrefetch.h"
#include "platform/Portable.h"
#include "protocol/DayText.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

#include <utility>

namespace {

namespace Key = Protocol::Key;
constexpr std::string_view incomeText = Protocol::wireText(Protocol::Kind::Income);
constexpr std::string_view pendingText = Protocol::wireText(Protocol::Status::Pending);
constexpr std::string_view rejectedText = Protocol::wireText(Protocol::Status::Rejected);

int dayKey(QDate date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

[[noreturn]] void overflow()
{
    throw RecordError(Failure::Reason::SumOverflow);
}

void add(qint64 &sum, qint64 amount)
{
    if (!Portable::addChecked(sum, amount)) {
        overflow();
    }
}

void subtract(qint64 &sum, qint64 amount)
{
    if (!Portable::subtractChecked(sum, amount)) {
        overflow();
    }
}

// The members the totals read, found in one scan of the record.
struct EntryFields
{
    const Json *day = nullptr;
    const Json *amount = nullptr;
    bool income = false;
    bool pending = false;
    bool rejected = false;
};

bool isText(const Json &value, std::string_view literal)
{
    return value.is_string() && std::string_view(value.get_ref<const std::string &>()) == literal;
}

// Finds the members the totals read. The records of one reply share one key
// order, so the places found in the previous record are tried first: only the
// memory of those four members is touched then, and a whole book is too large
// for any cache.
class EntryReader
{
public:
    EntryFields read(const Record &entry)
    {
        if (!entry.is_object()) {
            throw RecordError(Failure::Reason::MalformedRecord);
        }
        const auto &members = entry.get_ref<const Json::object_t &>();
        const std::size_t size = members.size();
        const auto *pairs = members.data();
        EntryFields fields;
        if (m_known && m_day < size && m_amount < size && m_kind < size && m_status < size
            && std::string_view(pairs[m_day].first) == Key::day
            && std::string_view(pairs[m_amount].first) == Key::amount
            && std::string_view(pairs[m_kind].first) == Key::kind
            && std::string_view(pairs[m_status].first) == Key::status) {
            fields.day = &pairs[m_day].second;
            fields.amount = &pairs[m_amount].second;
            fields.income = isText(pairs[m_kind].second, incomeText);
            fields.pending = isText(pairs[m_status].second, pendingText);
            fields.rejected = isText(pairs[m_status].second, rejectedText);
            return fields;
        }
        int found = 0;
        bool kind = false;
        bool status = false;
        for (std::size_t i = 0; i < size && found < 4; ++i) {
            const std::string_view key = pairs[i].first;
            const Json &value = pairs[i].second;
            if (key == Key::day) {
                fields.day = &value;
                m_day = i;
            } else if (key == Key::amount) {
                fields.amount = &value;
                m_amount = i;
            } else if (key == Key::kind) {
                fields.income = isText(value, incomeText);
                m_kind = i;
                kind = true;
            } else if (key == Key::status) {
                fields.pending = isText(value, pendingText);
                fields.rejected = isText(value, rejectedText);
                m_status = i;
                status = true;
            } else {
                continue;
            }
            ++found;
        }
        // Records without a kind or status fall back to the scan every time.
        m_known = fields.day && fields.amount && kind && status;
        return fields;
    }

private:
    bool m_known = false;
    std::size_t m_day = 0;
    std::size_t m_amount = 0;
    std::size_t m_kind = 0;
    std::size_t m_status = 0;
};

qint64 truncatedAmount(const Json *value)
{
    if (!value) {
        throw RecordError(Failure::Reason::MalformedRecord);
    }
    // Integers, the common case, are read here; floats and range checks are the
    // record reader's.
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        return value->get<qint64>();
    }
    if (value->is_number_unsigned() && value->get<quint64>() <= quint64(std::numeric_limits<qint64>::max())) {
        return qint64(value->get<quint64>());
    }
    Record single = Json::object();
    single[Key::amount] = *value;
    return Records::amount(single);
}

} // namespace

CashTotals CashTotals::calculate(const RecordList &entries, QDate anchor, const QString &period)
{
    if (!anchor.isValid()) {
        throw RecordError(Failure::Reason::MalformedRecord);
    }
    QDate start;
    QDate end;
    if (period == QLatin1String("year")) {
        start = QDate(anchor.year(), 1, 1);
        end = start.addYears(1);
    } else if (period == QLatin1String("month")) {
        start = QDate(anchor.year(), anchor.month(), 1);
        end = start.addMonths(1);
    } else {
        start = anchor;
        end = anchor.addDays(1);
    }
    const int startKey = dayKey(start);
    const int endKey = dayKey(end);

    CashTotals totals;
    totals.source = entries;
    EntryReader reader;
    const RecordList &source = std::as_const(totals.source);
    const qsizetype count = source.size();
    for (qsizetype i = 0; i < count; ++i) {
        RecordPrefetch::ahead(i, count, [&](qsizetype at) -> const Record & { return source.at(at); });
        const Record &entry = source.at(i);
        const EntryFields fields = reader.read(entry);
        Protocol::DayText::Fields day;
        if (!fields.day || !fields.day->is_string()
            || !Protocol::DayText::parse(fields.day->get_ref<const std::string &>(), day)) {
            throw RecordError(Failure::Reason::MalformedRecord);
        }
        const qint64 amount = truncatedAmount(fields.amount);
        const int key = day.key();
        if (key < startKey) {
            if (fields.income) {
                add(totals.opening, amount);
            } else {
                subtract(totals.opening, amount);
            }
        } else if (key < endKey) {
            totals.periodEntries.append(&entry);
            if (fields.income) {
                add(totals.income, amount);
            } else {
                add(totals.expense, amount);
                if (fields.pending) {
                    add(totals.pendingAmount, amount);
                    ++totals.pendingCount;
                } else if (fields.rejected) {
                    add(totals.rejectedAmount, amount);
                    ++totals.rejectedCount;
                }
            }
        }
    }
    totals.closing = totals.opening;
    add(totals.closing, totals.income);
    subtract(totals.closing, totals.expense);
    return totals;
}
