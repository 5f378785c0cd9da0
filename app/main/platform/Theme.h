// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "theme/ColorScheme.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Hands the colours, fonts and sizes of the look to QML as properties of a singleton. The macro
// makes a property and its getter from one role name, which must also be the name of a ColorScheme
// member; it ends in "private:", so declarations after it need their own access label. The
// constructor fills m_scheme from the seed and the colour getters read it, except errorText. The
// properties are CONSTANT, so QML bindings do not watch them, and a value that changed while
// running would leave the screen stale.
#define VELMORA_THEME_COLOR(role)                                                                                      \
    Q_PROPERTY(QColor role READ role CONSTANT)                                                                         \
public:                                                                                                                \
    [[nodiscard]] QColor role() const                                                                                  \
    {                                                                                                                  \
        return m_scheme.role;                                                                                          \
    }                                                                                                                  \
                                                                                                                       \
private:

/// The look every component draws with: the light colour scheme generated from
/// the seed 0xFF176342, the type scale, the corner radii and the animation time.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    VELMORA_THEME_COLOR(primary)
    VELMORA_THEME_COLOR(onPrimary)
    VELMORA_THEME_COLOR(primaryContainer)
    VELMORA_THEME_COLOR(onPrimaryContainer)
    VELMORA_THEME_COLOR(secondary)
    VELMORA_THEME_COLOR(onSecondary)
    VELMORA_THEME_COLOR(secondaryContainer)
    VELMORA_THEME_COLOR(onSecondaryContainer)
    VELMORA_THEME_COLOR(tertiary)
    VELMORA_THEME_COLOR(onTertiary)
    VELMORA_THEME_COLOR(tertiaryContainer)
    VELMORA_THEME_COLOR(onTertiaryContainer)
    VELMORA_THEME_COLOR(error)
    VELMORA_THEME_COLOR(onError)
    VELMORA_THEME_COLOR(errorContainer)
    VELMORA_THEME_COLOR(onErrorContainer)
    VELMORA_THEME_COLOR(background)
    VELMORA_THEME_COLOR(onBackground)
    VELMORA_THEME_COLOR(surface)
    VELMORA_THEME_COLOR(onSurface)
    VELMORA_THEME_COLOR(surfaceVariant)
    VELMORA_THEME_COLOR(onSurfaceVariant)
    VELMORA_THEME_COLOR(outline)
    VELMORA_THEME_COLOR(outlineVariant)
    VELMORA_THEME_COLOR(shadow)
    VELMORA_THEME_COLOR(scrim)
    VELMORA_THEME_COLOR(inverseSurface)
    VELMORA_THEME_COLOR(inverseOnSurface)
    VELMORA_THEME_COLOR(inversePrimary)
    VELMORA_THEME_COLOR(surfaceContainerLowest)
    VELMORA_THEME_COLOR(surfaceContainerLow)
    VELMORA_THEME_COLOR(surfaceContainer)
    VELMORA_THEME_COLOR(surfaceContainerHigh)
    VELMORA_THEME_COLOR(surfaceContainerHighest)

    /// Disabled controls: their text and icons, and their container or border.
    Q_PROPERTY(QColor disabledContent READ disabledContent CONSTANT)
    Q_PROPERTY(QColor disabledContainer READ disabledContainer CONSTANT)
    /// The shade laid over the window behind a modal dialog.
    Q_PROPERTY(QColor modalScrim READ modalScrim CONSTANT)

    /// The red of error lines under dialog fields.
    Q_PROPERTY(QColor errorText READ errorText CONSTANT)

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)

    // Type scale, in pixels.
    Q_PROPERTY(int headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(int titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(int titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(int bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(int bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(int labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(int bodySmall READ bodySmall CONSTANT)

    // Corner radii.
    Q_PROPERTY(int cornerSmall READ cornerSmall CONSTANT)
    Q_PROPERTY(int cornerMedium READ cornerMedium CONSTANT)
    Q_PROPERTY(int cornerLarge READ cornerLarge CONSTANT)
    Q_PROPERTY(int cornerExtraLarge READ cornerExtraLarge CONSTANT)

    /// How long a theme change takes to animate, in milliseconds.
    Q_PROPERTY(int animationDuration READ animationDuration CONSTANT)

public:
    // Laid out as alpha, red, green, blue: opaque, with red 0x17 (23), green 0x63 (99) and blue
    // 0x42 (66). As a static constant it is ready for the constructor's initialiser list.
    static constexpr QRgb seed = 0xFF176342;

    explicit Theme(QObject *parent = nullptr);

    // Translucent, so the colour seen depends on the surface beneath. At 0.38 the content stays
    // stronger than its container, which has the same base colour at 0.12.
    [[nodiscard]] QColor disabledContent() const { return faded(m_scheme.onSurface, 0.38); }
    [[nodiscard]] QColor disabledContainer() const { return faded(m_scheme.onSurface, 0.12); }
    // About 82 of 255 in alpha, so the page stays visible through it; the scrim property gives the
    // scheme's colour unaltered.
    [[nodiscard]] QColor modalScrim() const { return faded(m_scheme.scrim, 0.32); }
    // Fixed, so a new seed does not alter it, unlike the error role. fromRgba() reads the alpha
    // byte too, and the leading FF makes it opaque.
    [[nodiscard]] QColor errorText() const { return QColor::fromRgba(0xFFF44336); }
    [[nodiscard]] static QString fontFamily();
    // The first read loads the font, so text bound to this family has it registered before it is
    // drawn, if loading succeeds.
    [[nodiscard]] static QString iconFontFamily();
    /// Loads the icon font from the module's resources once; returns its family.
    static QString loadIconFont();

    // For font.pixelSize; used as point sizes these numbers would scale with the screen's DPI.
    // Some steps share a size (titleMedium and bodyLarge are 16), yet changing one leaves the
    // other alone.
    [[nodiscard]] int headlineSmall() const { return 24; }
    [[nodiscard]] int titleLarge() const { return 22; }
    [[nodiscard]] int titleMedium() const { return 16; }
    [[nodiscard]] int bodyLarge() const { return 16; }
    [[nodiscard]] int bodyMedium() const { return 14; }
    [[nodiscard]] int labelLarge() const { return 14; }
    [[nodiscard]] int bodySmall() const { return 12; }

    [[nodiscard]] int cornerSmall() const { return 4; }
    [[nodiscard]] int cornerMedium() const { return 12; }
    [[nodiscard]] int cornerLarge() const { return 16; }
    // An item needs sides of at least 56 pixels to show corners of this radius in full, as two of
    // them meet along each side.
    [[nodiscard]] int cornerExtraLarge() const { return 28; }

    [[nodiscard]] int animationDuration() const { return 200; }

private:
    // Takes the colour by value, so the scheme's own copy keeps its alpha. The opacity, from 0 to
    // 1, replaces the alpha and is not multiplied with it: a colour at 0.5 faded to 0.38 ends at
    // 0.38, not 0.19.
    static QColor faded(QColor color, float opacity)
    {
        color.setAlphaF(opacity);
        return color;
    }

    // Set in the constructor and written by no method afterwards, which is what lets the colour
    // properties be CONSTANT.
    ColorScheme m_scheme;
};

#undef VELMORA_THEME_COLOR
