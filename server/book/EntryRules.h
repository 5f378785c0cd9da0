// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "protocol/Amount.h"
#include "protocol/DayText.h"
#include "protocol/Limits.h"
#include "protocol/Today.h"

namespace velmora {

/// The rules an entry's fields must follow are the wire's own (protocol/): the
/// same code the entry dialog checks with before it sends them, so a client
/// that skips them changes nothing.
using Protocol::bangladeshToday;
using Protocol::characterCount;
using Protocol::checkDay;
using Protocol::DayCheck;
using Protocol::maxNotesLength;
using Protocol::maxReasonLength;
using Protocol::maxTitleLength;
using Protocol::parseAmount;

} // namespace velmora
