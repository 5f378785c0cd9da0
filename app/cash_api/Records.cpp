// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Records.h"

#include "EntryList.h"

#include "protocol/Amount.h"
#include "protocol/DayText.h"
#include "protocol/Wire.h"

#include <QChar>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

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

template<typename Out> void appendUtf8(Out &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xc0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(char(0xe0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else {
        out.push_back(char(0xf0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    }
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

qint64 head(const Record &entry)
{
    const Json *value = member(entry, Key::head);
    if (!value || value->is_null()) {
        return 0;
    }
    switch (value->type()) {
    case Json::value_t::number_integer:
        if (value->get<qint64>() > 0) {
            return value->get<qint64>();
        }
        break;
    case Json::value_t::number_unsigned: {
        const auto n = value->get<quint64>();
        if (n > 0 && n <= quint64(std::numeric_limits<qint64>::max())) {
            return qint64(n);
        }
        break;
    }
    case Json::value_t::number_float: {
        // Numbers compare by value: 7.0 is head 7, 7.5 no head's id.
        const double d = value->get<double>();
        if (d >= 1 && d < 9223372036854775808.0 && d == std::trunc(d)) {
            return qint64(d);
        }
        break;
    }
    default:
        break;
    }
    malformed();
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

qint64 amount(const Entry &entry)
{
    if (!entry.has(Entry::AmountValid)) {
        malformed();
    }
    return entry.amount;
}

QDate day(const Entry &entry)
{
    if (entry.dayKey == 0) {
        malformed();
    }
    return QDate(entry.dayKey / 10000, entry.dayKey / 100 % 100, entry.dayKey % 100);
}

qint64 head(const Entry &entry)
{
    if (entry.has(Entry::HeadMalformed)) {
        malformed();
    }
    return entry.head;
}

bool isIncome(const Entry &entry)
{
    return entry.has(Entry::Income);
}

bool isExpense(const Entry &entry)
{
    return entry.has(Entry::Expense);
}

Status status(const Entry &entry)
{
    return entry.has(Entry::Rejected) ? Status::Rejected
        : entry.has(Entry::Pending)   ? Status::Pending
                                      : Status::Approved;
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

namespace {

// Lower-casing runs on every text of a fetched book, so ASCII and the Bengali
// block, which has no letter case, are copied byte by byte; other characters go
// through Qt's case tables. The result equals QString::toLower().
template<typename Out> void lowerInto(Out &out, std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        // Runs that lower-casing leaves alone (ASCII without capitals, the
        // Bengali block) are copied in one piece.
        const auto *run = p;
        for (;;) {
            // Eight ASCII bytes at once.
            if (end - p >= 8) {
                constexpr quint64 ones = 0x0101010101010101u;
                constexpr quint64 high = ones * 0x80;
                quint64 word;
                std::memcpy(&word, p, 8);
                if ((word & high) == 0) {
                    // With every byte below 0x80 the sums stay inside their
                    // bytes: the top bit tells b >= 'A', then b > 'Z'.
                    const quint64 capitals = (word + ones * (0x80 - 'A')) & ~(word + ones * (0x80 - 'Z' - 1)) & high;
                    if (capitals != 0) {
                        // Each capital gains 0x20, its small letter.
                        if (p != run) {
                            out.append(reinterpret_cast<const char *>(run), std::size_t(p - run));
                        }
                        word |= capitals >> 2;
                        out.append(reinterpret_cast<const char *>(&word), 8);
                        run = p + 8;
                    }
                    p += 8;
                    continue;
                }
            }
            if (p == end) {
                break;
            }
            const unsigned char b = *p;
            if (b < 0x80) {
                if (b >= 'A' && b <= 'Z') {
                    break;
                }
                ++p;
            } else if (b == 0xe0 && end - p >= 3 && (p[1] == 0xa6 || p[1] == 0xa7)) { // U+0980..U+09FF
                p += 3;
            } else {
                break;
            }
        }
        if (p != run) {
            out.append(reinterpret_cast<const char *>(run), std::size_t(p - run));
        }
        if (p == end) {
            break;
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            out.push_back(char(b + ('a' - 'A')));
            ++p;
            continue;
        }
        char32_t c;
        int length;
        if (b >= 0xf0 && end - p >= 4) {
            c = char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3f) << 12 | char32_t(p[2] & 0x3f) << 6 | (p[3] & 0x3f);
            length = 4;
        } else if (b >= 0xe0 && end - p >= 3) {
            c = char32_t(b & 0x0f) << 12 | char32_t(p[1] & 0x3f) << 6 | (p[2] & 0x3f);
            length = 3;
        } else if (b >= 0xc0 && end - p >= 2) {
            c = char32_t(b & 0x1f) << 6 | (p[1] & 0x3f);
            length = 2;
        } else { // not reached with valid UTF-8; keep the byte
            out.push_back(char(b));
            ++p;
            continue;
        }
        p += length;
        if (c == 0x130) {
            // The one character whose lower case is two: i and a combining dot above.
            out.append(std::string_view("i\xcc\x87"));
        } else {
            appendUtf8(out, QChar::toLower(c));
        }
    }
}

} // namespace

void appendLowered(std::string &out, std::string_view text)
{
    lowerInto(out, text);
}

void appendLowered(ByteBuffer &out, std::string_view text)
{
    lowerInto(out, text);
}

namespace {

// The text form of a member, lower-cased, appended to `out`.
void appendLoweredMember(std::string &out, const Record &entry, std::string_view key)
{
    const Json *value = member(entry, key);
    if (!value || value->is_null()) {
        return;
    }
    if (value->is_string()) {
        appendLowered(out, value->get_ref<const std::string &>());
    } else {
        appendLowered(out, text(entry, key).toStdString());
    }
}

} // namespace

void appendSearchText(std::string &out, const Record &entry)
{
    appendLoweredMember(out, entry, Key::title);
    out.push_back(' ');
    appendLoweredMember(out, entry, Key::notes);
    out.push_back(' ');
    appendLoweredMember(out, entry, Key::author);
}

} // namespace Records
