#include "CashTotals.h"

#include "cash_api/DayText.h"
#include "cash_api/Records.h"

#include <utility>

namespace {

int dayKey(QDate date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

[[noreturn]] void overflow()
{
    throw RecordError(Records::sumOverflowText);
}

void add(qint64 &sum, qint64 amount)
{
    if (__builtin_add_overflow(sum, amount, &sum)) {
        overflow();
    }
}

void subtract(qint64 &sum, qint64 amount)
{
    if (__builtin_sub_overflow(sum, amount, &sum)) {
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
    return value.is_string() && value.get_ref<const std::string &>() == literal;
}

EntryFields readEntry(const Record &entry)
{
    if (!entry.is_object()) {
        throw RecordError(Records::malformedRecordText);
    }
    EntryFields fields;
    int found = 0;
    // Keys are compared as views (length first); the scan stops once the four
    // members are found, so the unread tail of a record is never touched.
    for (const auto &[name, value] : entry.get_ref<const Json::object_t &>()) {
        const std::string_view key = name;
        if (key == "day") {
            fields.day = &value;
        } else if (key == "amount") {
            fields.amount = &value;
        } else if (key == "kind") {
            fields.income = isText(value, "income");
        } else if (key == "status") {
            fields.pending = isText(value, "pending");
            fields.rejected = isText(value, "rejected");
        } else {
            continue;
        }
        if (++found == 4) {
            break;
        }
    }
    return fields;
}

qint64 truncatedAmount(const Json *value)
{
    if (!value) {
        throw RecordError(Records::malformedRecordText);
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
    single["amount"] = *value;
    return Records::amount(single);
}

} // namespace

CashTotals CashTotals::calculate(const RecordList &entries, QDate anchor, const QString &period)
{
    if (!anchor.isValid()) {
        throw RecordError(Records::malformedRecordText);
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
    for (const Record &entry : std::as_const(totals.source)) {
        const EntryFields fields = readEntry(entry);
        DayText::Fields day;
        if (!fields.day || !fields.day->is_string()
            || !DayText::parse(fields.day->get_ref<const std::string &>(), day)) {
            throw RecordError(Records::malformedRecordText);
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
