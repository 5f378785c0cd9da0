// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

namespace Ledger {
Q_NAMESPACE

/// The span of the ledger's figures around the selected day.
enum class Period { Day, Month, Year };
Q_ENUM_NS(Period)

} // namespace Ledger
