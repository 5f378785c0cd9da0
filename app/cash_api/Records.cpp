#include "Records.h"

#include "DayText.h"

#include <cmath>

namespace Records {

namespace {

// Records are small objects read by key; a straight scan of the members is the
// fastest lookup and never allocates.
const Json *member(const Record &record, std::string_view key)
{
    if (!record.is_object()) {
        return nullptr;
    }
    for (const auto &[name, value] : record.get_ref<const Json::object_t &>()) {
        if (std::string_view(name) == key) {
            return &value;
        }
    }
    return nullptr;
}

bool textEquals(const Record &record, std::string_view key, std::string_view literal)
{
    const Json *value = member(record, key);
    return value && value->is_string() && value->get_ref<const std::string &>() == literal;
}

[[noreturn]] void malformed()
{
    throw RecordError(malformedRecordText);
}

} // namespace

QString text(const Record &record, std::string_view key)
{
    const Json *value = member(record, key);
    if (!value || value->is_null()) {
        return {};
    }
    if (value->is_string()) {
        return QString::fromStdString(value->get_ref<const std::string &>());
    }
    if (value->is_number_unsigned()) {
        return QString::number(value->get<quint64>());
    }
    if (value->is_number_integer()) {
        return QString::number(value->get<qint64>());
    }
    // Floats in their shortest round-trip form (1.5, 1050.9), booleans as true/false.
    return QString::fromStdString(value->dump());
}

QString strictText(const Record &record, std::string_view key)
{
    const Json *value = member(record, key);
    if (!value || value->is_null()) {
        return {};
    }
    if (!value->is_string()) {
        malformed();
    }
    return QString::fromStdString(value->get_ref<const std::string &>());
}

qint64 amount(const Record &record)
{
    const Json *value = member(record, "amount");
    if (!value) {
        malformed();
    }
    switch (value->type()) {
    case Json::value_t::number_integer:
        return value->get<qint64>();
    case Json::value_t::number_unsigned: {
        const auto n = value->get<quint64>();
        if (n > quint64(std::numeric_limits<qint64>::max())) {
            malformed();
        }
        return qint64(n);
    }
    case Json::value_t::number_float: {
        const double d = std::trunc(value->get<double>());
        // Both bounds are exact powers of two; NaN fails both tests. A cast
        // outside this range would be undefined behaviour.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
            malformed();
        }
        return qint64(d);
    }
    default:
        malformed();
    }
}

QDate day(const Record &record)
{
    const Json *value = member(record, "day");
    DayText::Fields fields;
    if (!value || !value->is_string() || !DayText::parse(value->get_ref<const std::string &>(), fields)) {
        malformed();
    }
    return QDate(fields.year, fields.month, fields.day);
}

QString editAmount(const Record &record)
{
    const qint64 paisa = amount(record);
    // Exact integer arithmetic: a double would round large amounts.
    const quint64 magnitude = paisa < 0 ? 0 - quint64(paisa) : quint64(paisa);
    const QString text = QString::number(magnitude / 100) + QLatin1Char('.')
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return paisa < 0 ? QLatin1Char('-') + text : text;
}

bool isIncome(const Record &entry)
{
    return textEquals(entry, "kind", "income");
}

bool isExpense(const Record &entry)
{
    return textEquals(entry, "kind", "expense");
}

Status status(const Record &entry)
{
    if (textEquals(entry, "status", "rejected")) {
        return Status::Rejected;
    }
    if (textEquals(entry, "status", "pending")) {
        return Status::Pending;
    }
    return Status::Approved;
}

bool isAdmin(const Record &record)
{
    return textEquals(record, "role", "admin");
}

bool isActive(const Record &account)
{
    const Json *value = member(account, "active");
    // Compared by value as a number: 1 and 1.0 are on, true is not.
    return value && value->is_number() && *value == 1;
}

bool mustChangePassword(const Record &user)
{
    const Json *value = member(user, "mustChangePassword");
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace Records
