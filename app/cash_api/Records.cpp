#include "Records.h"

#include "protocol/Amount.h"
#include "protocol/DayText.h"
#include "protocol/Wire.h"

#include <cmath>

namespace Records {

namespace Key = Protocol::Key;
using Protocol::Kind;
using Protocol::Role;
using Protocol::wireText;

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
    throw RecordError(Failure::Reason::MalformedRecord);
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
    const Json *value = member(record, Key::amount);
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
    const Json *value = member(record, Key::day);
    Protocol::DayText::Fields fields;
    if (!value || !value->is_string() || !Protocol::DayText::parse(value->get_ref<const std::string &>(), fields)) {
        malformed();
    }
    return fields.date();
}

QString editAmount(const Record &record)
{
    return Protocol::amountEditText(amount(record));
}

bool isIncome(const Record &entry)
{
    return textEquals(entry, Key::kind, wireText(Kind::Income));
}

bool isExpense(const Record &entry)
{
    return textEquals(entry, Key::kind, wireText(Kind::Expense));
}

Status status(const Record &entry)
{
    if (textEquals(entry, Key::status, wireText(Status::Rejected))) {
        return Status::Rejected;
    }
    if (textEquals(entry, Key::status, wireText(Status::Pending))) {
        return Status::Pending;
    }
    return Status::Approved;
}

bool isAdmin(const Record &record)
{
    return textEquals(record, Key::role, wireText(Role::Admin));
}

bool isActive(const Record &account)
{
    const Json *value = member(account, Key::active);
    // Compared by value as a number: 1 and 1.0 are on, true is not.
    return value && value->is_number() && *value == 1;
}

bool mustChangePassword(const Record &user)
{
    const Json *value = member(user, Key::mustChangePassword);
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace Records
