// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ledger/Period.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The ledger's periods in QML, as Period.Day, Period.Month and Period.Year.
namespace LedgerPeriodForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Ledger)
QML_NAMED_ELEMENT(Period)
} // namespace LedgerPeriodForeign
