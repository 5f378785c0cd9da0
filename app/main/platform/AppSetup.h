// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

namespace AppSetup {

/// Fixes what every start of the client shares: the bn_BD locale, the Bengali
/// default font and the icon font. Run once, after the application object exists.
void apply();

} // namespace AppSetup
