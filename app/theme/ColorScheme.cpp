// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "theme/ColorScheme.h"

#include "theme/Hct.h"
#include "theme/TonalPalette.h"

#include <algorithm>

namespace {

// The five key palettes and the error palette of one seed: the primary keeps
// the seed's hue with at least a moderate chroma, secondary and neutrals are
// quieter versions of it, tertiary turns the hue by 60 degrees.
struct CorePalette
{
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;

    static CorePalette of(QRgb seed)
    {
        const Hct hct = Hct::fromRgb(seed);
        return {
            TonalPalette(hct.hue, std::max(48.0, hct.chroma)),
            TonalPalette(hct.hue, 16.0),
            TonalPalette(hct.hue + 60.0, 24.0),
            TonalPalette(hct.hue, 4.0),
            TonalPalette(hct.hue, 8.0),
            TonalPalette(25.0, 84.0),
        };
    }
};

QColor at(const TonalPalette &palette, double tone)
{
    return QColor::fromRgb(palette.tone(tone));
}

} // namespace

ColorScheme ColorScheme::light(QRgb seed)
{
    const CorePalette p = CorePalette::of(seed);
    ColorScheme s;
    s.primary = at(p.primary, 40);
    s.onPrimary = at(p.primary, 100);
    s.primaryContainer = at(p.primary, 90);
    s.onPrimaryContainer = at(p.primary, 10);
    s.secondary = at(p.secondary, 40);
    s.onSecondary = at(p.secondary, 100);
    s.secondaryContainer = at(p.secondary, 90);
    s.onSecondaryContainer = at(p.secondary, 10);
    s.tertiary = at(p.tertiary, 40);
    s.onTertiary = at(p.tertiary, 100);
    s.tertiaryContainer = at(p.tertiary, 90);
    s.onTertiaryContainer = at(p.tertiary, 10);
    s.error = at(p.error, 40);
    s.onError = at(p.error, 100);
    s.errorContainer = at(p.error, 90);
    s.onErrorContainer = at(p.error, 10);
    s.background = at(p.neutral, 99);
    s.onBackground = at(p.neutral, 10);
    s.surface = at(p.neutral, 99);
    s.onSurface = at(p.neutral, 10);
    s.surfaceVariant = at(p.neutralVariant, 90);
    s.onSurfaceVariant = at(p.neutralVariant, 30);
    s.outline = at(p.neutralVariant, 50);
    s.outlineVariant = at(p.neutralVariant, 80);
    s.shadow = at(p.neutral, 0);
    s.scrim = at(p.neutral, 0);
    s.inverseSurface = at(p.neutral, 20);
    s.inverseOnSurface = at(p.neutral, 95);
    s.inversePrimary = at(p.primary, 80);
    // Elevated surfaces are tinted with the primary colour.
    s.surfaceTint = s.primary;
    // Containers step from the page towards the variant surface, one neutral
    // tone each, so cards, menus and dialogs stand apart from the page.
    s.surfaceContainerLowest = at(p.neutral, 100);
    s.surfaceContainerLow = at(p.neutral, 96);
    s.surfaceContainer = at(p.neutral, 94);
    s.surfaceContainerHigh = at(p.neutral, 92);
    s.surfaceContainerHighest = at(p.neutral, 90);
    return s;
}
