// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "theme/TonalPalette.h"

#include "theme/Hct.h"

QRgb TonalPalette::tone(double tone) const
{
    return Hct::solve(m_hue, m_chroma, tone);
}
