// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRgb>

/// A colour in HCT: CAM16 hue and chroma with CIE L* as tone. Tone decides the
/// contrast between two colours, hue and chroma keep the colour's character,
/// which is what makes tonal palettes work.
struct Hct
{
    double hue = 0.0; ///< degrees, 0 <= hue < 360
    double chroma = 0.0;
    double tone = 0.0; ///< L*, 0 (black) to 100 (white)

    /// The HCT coordinates of an sRGB colour (alpha is ignored).
    [[nodiscard]] static Hct fromRgb(QRgb rgb);

    /// The opaque sRGB colour with this hue and tone and the chroma asked for,
    /// or, where sRGB cannot show that chroma, about the highest it can show at
    /// that hue and tone. Found by search rather than by the newer exact
    /// solver: for the baseline seed #6750A4 the search gives the published
    /// primary container #EADDFF where the exact solver gives #E9DDFF; both
    /// give #22005D at tone 10 against the published #21005D.
    [[nodiscard]] static QRgb solve(double hue, double chroma, double tone);
};
