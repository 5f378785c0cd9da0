// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>
#include <string_view>

/// The enumerated values of the wire and their texts. A text that names no
/// value reads as std::nullopt; each side decides what that means (the client
/// counts an unknown status as approved, the service refuses an unknown kind).
namespace Protocol {

enum class Role { Accountant, Admin };
enum class Kind { Income, Expense };
enum class Status { Approved, Pending, Rejected };
/// What a head of account is for: income entries, expense entries, or both.
enum class HeadKind { Income, Expense, Both };

[[nodiscard]] constexpr std::string_view wireText(Role role)
{
    return role == Role::Admin ? "admin" : "accountant";
}

[[nodiscard]] constexpr std::string_view wireText(Kind kind)
{
    return kind == Kind::Income ? "income" : "expense";
}

[[nodiscard]] constexpr std::string_view wireText(Status status)
{
    switch (status) {
    case Status::Pending:
        return "pending";
    case Status::Rejected:
        return "rejected";
    case Status::Approved:
        break;
    }
    return "approved";
}

[[nodiscard]] constexpr std::string_view wireText(HeadKind kind)
{
    switch (kind) {
    case HeadKind::Income:
        return "income";
    case HeadKind::Expense:
        return "expense";
    case HeadKind::Both:
        break;
    }
    return "both";
}

/// Whether an entry of `entry` kind may stand under a head of `head` kind.
[[nodiscard]] constexpr bool headTakes(HeadKind head, Kind entry)
{
    return head == HeadKind::Both || (head == HeadKind::Income) == (entry == Kind::Income);
}

/// The wire text of `value` as a QString.
template<typename Value> [[nodiscard]] QString wireString(Value value)
{
    const std::string_view text = wireText(value);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

/// The value whose wire text is exactly `text` (case matters), if any.
template<typename Enum> [[nodiscard]] constexpr std::optional<Enum> fromWire(std::string_view text);

template<> constexpr std::optional<Role> fromWire<Role>(std::string_view text)
{
    for (Role r : { Role::Accountant, Role::Admin }) {
        if (wireText(r) == text) {
            return r;
        }
    }
    return std::nullopt;
}

template<> constexpr std::optional<Kind> fromWire<Kind>(std::string_view text)
{
    for (Kind k : { Kind::Income, Kind::Expense }) {
        if (wireText(k) == text) {
            return k;
        }
    }
    return std::nullopt;
}

template<> constexpr std::optional<Status> fromWire<Status>(std::string_view text)
{
    for (Status s : { Status::Approved, Status::Pending, Status::Rejected }) {
        if (wireText(s) == text) {
            return s;
        }
    }
    return std::nullopt;
}

template<> constexpr std::optional<HeadKind> fromWire<HeadKind>(std::string_view text)
{
    for (HeadKind k : { HeadKind::Income, HeadKind::Expense, HeadKind::Both }) {
        if (wireText(k) == text) {
            return k;
        }
    }
    return std::nullopt;
}

} // namespace Protocol
