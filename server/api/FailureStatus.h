// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ServiceErrors.h"

namespace velmora {

/// The HTTP status the service answers a refusal of kind `failure` with.
[[nodiscard]] int statusOf(Failure failure);

} // namespace velmora
