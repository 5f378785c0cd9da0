// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/Json.h"
#include "platform/Portable.h"

/// Reading a record is a chain of dependent loads (list slot → member table →
/// member pairs → each text's string object), and a whole book does not fit in
/// any cache. A decoded record's allocations lie together, starting at its
/// member table, so asking for that stretch a few records ahead turns the
/// chain of waits into overlapping fetches.
class RecordPrefetch
{
public:
    /// Call with the index about to be read; `at(i)` gives the record at i.
    template<typename At> static void ahead(qsizetype index, qsizetype size, At at)
    {
        constexpr qsizetype distance = 6;
        constexpr int lines = 14;
        if (index + distance < size) {
            if (const auto *members = at(index + distance).template get_ptr<const Json::object_t *>()) {
                const char *start = reinterpret_cast<const char *>(members);
                for (int line = 0; line < lines; ++line) {
                    Portable::prefetch(start + line * 64);
                }
            }
        }
    }
};
