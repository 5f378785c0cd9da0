// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstring> // memmem, where the C library has it
#include <limits>
#include <string_view>

/// The few compiler and C-library extensions the client uses for speed, each
/// with a plain standard fallback, so that MSVC and other C libraries build the
/// same code. VELMORA_PORTABLE_PLAIN forces the fallbacks (the tests build both).
#if (defined(__GNUC__) || defined(__clang__)) && !defined(VELMORA_PORTABLE_PLAIN)
#define VELMORA_PORTABLE_GNU 1
#endif
#if defined(__GLIBC__) && !defined(VELMORA_PORTABLE_PLAIN)
#define VELMORA_PORTABLE_MEMMEM 1
#endif

namespace Portable {

/// `sum += value`; false (and `sum` unchanged) when the result leaves the type's range.
template<typename Int> [[nodiscard]] inline bool addChecked(Int &sum, Int value)
{
#ifdef VELMORA_PORTABLE_GNU
    Int result;
    if (__builtin_add_overflow(sum, value, &result)) {
        return false;
    }
    sum = result;
    return true;
#else
    using limits = std::numeric_limits<Int>;
    if ((value > 0 && sum > limits::max() - value) || (value < 0 && sum < limits::min() - value)) {
        return false;
    }
    sum += value;
    return true;
#endif
}

/// `sum -= value`; false (and `sum` unchanged) when the result leaves the type's range.
template<typename Int> [[nodiscard]] inline bool subtractChecked(Int &sum, Int value)
{
#ifdef VELMORA_PORTABLE_GNU
    Int result;
    if (__builtin_sub_overflow(sum, value, &result)) {
        return false;
    }
    sum = result;
    return true;
#else
    using limits = std::numeric_limits<Int>;
    if ((value < 0 && sum > limits::max() + value) || (value > 0 && sum < limits::min() + value)) {
        return false;
    }
    sum -= value;
    return true;
#endif
}

/// A hint that `address` will be read soon; does nothing where there is no such hint.
inline void prefetch([[maybe_unused]] const void *address)
{
#ifdef VELMORA_PORTABLE_GNU
    __builtin_prefetch(address);
#endif
}

/// Whether `needle` occurs in `haystack` as a run of bytes (an empty needle always does).
[[nodiscard]] inline bool containsBytes(std::string_view haystack, std::string_view needle)
{
#ifdef VELMORA_PORTABLE_MEMMEM
    // glibc's memmem skips ahead by byte pairs, which matters for Bengali
    // text: its first byte (0xE0) starts nearly every character.
    return memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
#else
    return haystack.find(needle) != std::string_view::npos;
#endif
}

} // namespace Portable
