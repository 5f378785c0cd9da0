// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

/// Reading the query of a GET ("a=1&b=x"): every failure is thrown as DomainError Invalid.
namespace query {

/// The value of `name`, percent-decoded; nothing when absent. Refused when
/// the name comes twice (which would count is a guess) or the value is not
/// UTF-8 or holds a control character.
std::optional<QString> text(const std::string &query, const char *name);
/// The value of `name` as an integer from 1 to INT64_MAX; nothing when absent.
std::optional<std::int64_t> positiveInteger(const std::string &query, const char *name);

} // namespace query
} // namespace velmora
