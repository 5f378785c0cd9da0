// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Records.h"

#include "protocol/Amount.h"
#include "protocol/DayText.h"
#include "protocol/Wire.h"

#include <array>
#include <charconv>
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

// A real number in its usual decimal form: the shortest digits that read back
// as the same double, never an exponent (1e20 → 100000000000000000000,
// 1.5e-7 → 0.00000015), no ".0" on whole numbers, and zero without a sign.
QString decimalText(double number)
{
    if (number == 0) {
        return QStringLiteral("0");
    }
    // The longest fixed form of a double is about 330 characters (5e-324).
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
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
    if (value->is_number_float()) {
        return decimalText(value->get<double>());
    }
    // Booleans as true/false, arrays and objects as compact JSON.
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
    const Json *value = member(record, Key::amount);
    if (value && value->is_number_float()) {
        // Divided as a real number, then rounded to two decimals: 1050.9 paisa is 10.51.
        const double taka = value->get<double>() / 100;
        if (!std::isfinite(taka)) {
            malformed();
        }
        return QString::number(taka, 'f', 2);
    }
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
