// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "JsonBody.h"
#include "store/AccountTable.h"
#include "store/EntryTable.h"
#include "store/HeadTable.h"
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
/// A head of account's record: id, name, kind, order and active (1 or 0, as an account's).
Json head(const HeadRow &h);
/// A budget's record: head, fiscal year and amount in paisa.
Json budget(const BudgetRow &b);

} // namespace record
} // namespace velmora
