// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRgb>

/// The colours of one hue and chroma at every tone; a scheme picks its roles
/// from a few such palettes.
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma)
        : m_hue(hue)
        , m_chroma(chroma)
    {
    }

    [[nodiscard]] double hue() const { return m_hue; }
    [[nodiscard]] double chroma() const { return m_chroma; }

    /// The palette's colour at a tone from 0 (black) to 100 (white).
    [[nodiscard]] QRgb tone(double tone) const;

private:
    double m_hue;
    double m_chroma;
};
