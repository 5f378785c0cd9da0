// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Windows' own ICU has one header for its whole C interface.
#pragma once
#include <icu.h>
