// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Protocol {

/// A generation of the book (the change marker the list's headers carry) read
/// from its text: digits only, at most 18 of them, so that any such text fits
/// in 64 bits. None for anything else (a sign, spaces, a longer number).
inline std::optional<std::int64_t> generationOf(std::string_view text)
{
    if (text.empty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace Protocol
