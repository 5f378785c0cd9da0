#pragma once

#include "cash_api/Json.h"

/// Reading a record is a chain of three dependent loads (list slot → member
/// table header → member pairs), and a whole book does not fit in any cache.
/// Walking the list while asking for the records a few steps ahead turns those
/// waits into overlapping fetches.
class RecordPrefetch
{
public:
    /// Call with the index about to be read; `at(i)` gives the record at i.
    template<typename At> static void ahead(qsizetype index, qsizetype size, At at)
    {
        constexpr qsizetype headerDistance = 16;
        constexpr qsizetype pairsDistance = 8;
        if (index + headerDistance < size) {
            if (const auto *members = at(index + headerDistance).template get_ptr<const Json::object_t *>()) {
                __builtin_prefetch(members);
            }
        }
        if (index + pairsDistance < size) {
            if (const auto *members = at(index + pairsDistance).template get_ptr<const Json::object_t *>()) {
                const char *pairs = reinterpret_cast<const char *>(members->data());
                // The members a screen reads stand in the first few hundred bytes.
                for (int line = 0; line < 8; ++line) {
                    __builtin_prefetch(pairs + line * 64);
                }
            }
        }
    }
};
