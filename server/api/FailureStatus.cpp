// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "FailureStatus.h"

#include <utility>

namespace velmora {

// Looks the kind of refusal up in a small compile-time table, row by row, and returns the status
// beside it; a kind without a row is answered with 500, an internal server error.
int statusOf(Failure failure)
{
    static constexpr std::pair<Failure, int> statuses[] = {
        { Failure::Invalid, 400 },
        { Failure::Unauthorised, 401 },
        { Failure::Forbidden, 403 },
        { Failure::NotFound, 404 },
        { Failure::NotAllowed, 405 },
        { Failure::Conflict, 409 },
        { Failure::Throttled, 429 },
    };
    for (const auto &[kind, status] : statuses) {
        if (kind == failure) {
            return status;
        }
    }
    return 500;
}

} // namespace velmora
