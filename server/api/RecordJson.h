// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "JsonBody.h"
#include "store/AccountTable.h"
#include "store/CloseTable.h"
#include "store/EntryTable.h"
#include "store/TrailTable.h"

#include <memory>
#include <string>

namespace velmora {

/// The records the service sends, written the one way they are written.
namespace record {

/// An entry's record, members in the record's own order; texts exactly as stored.
std::shared_ptr<const std::string> entry(const EntryRow &row);
/// An account's record (never its hash).
Json account(const AccountRow &a);
/// One state of an entry's history: what happened, who, when, and the entry's members then.
Json historyState(const HistoryRow &h);
/// One event of the activity; members that do not apply to it are null.
Json activityItem(const TrailRow &t);
/// A close or re-open: action, day (null for a full re-open), by, at, the
/// seal's count, income, expense and balance (null without a seal), reason.
Json closeItem(const CloseRow &c);

} // namespace record
} // namespace velmora
