// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "theme/ColorScheme.h"
#include "theme/Hct.h"
#include "theme/TonalPalette.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString hex(QRgb rgb)
{
    return QColor::fromRgb(rgb).name(QColor::HexRgb).toUpper();
}

QString hex(const QColor &color)
{
    return color.name(QColor::HexRgb).toUpper();
}

// The largest difference of one 8-bit channel between two colours.
int channelDistance(const QColor &a, const QColor &b)
{
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
}

} // namespace

class ColorSchemeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baselineSeedGivesPublishedRoles_data();
    void baselineSeedGivesPublishedRoles();
    void hctRoundTripsSrgbColours_data();
    void hctRoundTripsSrgbColours();
    void toneZeroIsBlackAndToneHundredIsWhite_data();
    void toneZeroIsBlackAndToneHundredIsWhite();
    void solvedColoursKeepToneAndHue();
    void unreachableChromaIsClampedToTheGamut();
    void errorRolesDoNotDependOnTheSeed();
    void appSeedGivesTheGreenScheme_data();
    void appSeedGivesTheGreenScheme();
};

// The Material 3 baseline scheme, published for the seed #6750A4. Every role
// is pinned to the exact colour the palette search gives. Most of them are the
// published figures; the dark "on" tones (10), the outline (50) and the outline
// variant (80) come out one step away from them in one channel, and the
// published onPrimaryContainer #21005D is not what the palettes give at tone 10
// with either this search or the newer exact solver (both give #22005D).
void ColorSchemeTest::baselineSeedGivesPublishedRoles_data()
{
    QTest::addColumn<QColor>("actual");
    QTest::addColumn<QColor>("generated");
    QTest::addColumn<QColor>("published");

    const ColorScheme s = ColorScheme::light(0xFF6750A4);
    const auto row = [](const char *role, const QColor &actual, QRgb published, QRgb generated = 0) {
        QTest::newRow(role) << actual << QColor::fromRgb(generated ? generated : published)
                            << QColor::fromRgb(published);
    };
    row("primary", s.primary, 0xFF6750A4);
    row("onPrimary", s.onPrimary, 0xFFFFFFFF);
    row("primaryContainer", s.primaryContainer, 0xFFEADDFF);
    row("onPrimaryContainer", s.onPrimaryContainer, 0xFF21005D, 0xFF22005D);
    row("secondary", s.secondary, 0xFF625B71);
    row("onSecondary", s.onSecondary, 0xFFFFFFFF);
    row("secondaryContainer", s.secondaryContainer, 0xFFE8DEF8);
    row("onSecondaryContainer", s.onSecondaryContainer, 0xFF1D192B, 0xFF1E192B);
    row("tertiary", s.tertiary, 0xFF7D5260);
    row("onTertiary", s.onTertiary, 0xFFFFFFFF);
    row("tertiaryContainer", s.tertiaryContainer, 0xFFFFD8E4);
    row("onTertiaryContainer", s.onTertiaryContainer, 0xFF31111D, 0xFF31101D);
    row("background", s.background, 0xFFFFFBFE);
    row("onBackground", s.onBackground, 0xFF1C1B1F, 0xFF1C1B1E);
    row("surface", s.surface, 0xFFFFFBFE);
    row("onSurface", s.onSurface, 0xFF1C1B1F, 0xFF1C1B1E);
    row("surfaceVariant", s.surfaceVariant, 0xFFE7E0EC);
    row("onSurfaceVariant", s.onSurfaceVariant, 0xFF49454F);
    row("outline", s.outline, 0xFF79747E, 0xFF79757F);
    row("outlineVariant", s.outlineVariant, 0xFFCAC4D0, 0xFFCAC4CF);
    row("shadow", s.shadow, 0xFF000000);
    row("scrim", s.scrim, 0xFF000000);
    row("inverseSurface", s.inverseSurface, 0xFF313033);
    row("inverseOnSurface", s.inverseOnSurface, 0xFFF4EFF4);
    row("inversePrimary", s.inversePrimary, 0xFFD0BCFF);
    row("surfaceTint", s.surfaceTint, 0xFF6750A4);
}

void ColorSchemeTest::baselineSeedGivesPublishedRoles()
{
    QFETCH(QColor, actual);
    QFETCH(QColor, generated);
    QFETCH(QColor, published);
    QCOMPARE(hex(actual), hex(generated));
    QVERIFY2(
        channelDistance(actual, published) <= 1, qPrintable(u"%1, published %2"_s.arg(hex(actual), hex(published))));
}

// Error colours must read as error whatever the seed: they come from one fixed
// red palette (hue 25, chroma 84). The baseline's hand-picked #B3261E is not a
// tone of that palette, so the generated #BA1B1B is expected instead.
void ColorSchemeTest::errorRolesDoNotDependOnTheSeed()
{
    const ColorScheme purple = ColorScheme::light(0xFF6750A4);
    const ColorScheme green = ColorScheme::light(0xFF176342);
    QCOMPARE(hex(purple.error), u"#BA1B1B"_s);
    QCOMPARE(hex(purple.onError), u"#FFFFFF"_s);
    QCOMPARE(hex(purple.errorContainer), u"#FFDAD4"_s);
    QCOMPARE(hex(purple.onErrorContainer), u"#410001"_s);
    QCOMPARE(green.error, purple.error);
    QCOMPARE(green.errorContainer, purple.errorContainer);
    QCOMPARE(green.onErrorContainer, purple.onErrorContainer);
}

void ColorSchemeTest::hctRoundTripsSrgbColours_data()
{
    QTest::addColumn<QRgb>("rgb");
    QTest::newRow("baseline purple") << QRgb(0xFF6750A4);
    QTest::newRow("seed green") << QRgb(0xFF176342);
    QTest::newRow("red") << QRgb(0xFFFF0000);
    QTest::newRow("blue") << QRgb(0xFF0000FF);
    QTest::newRow("yellow") << QRgb(0xFFFFFF00);
    QTest::newRow("dark teal") << QRgb(0xFF003D3D);
    QTest::newRow("mid grey") << QRgb(0xFF777777);
    QTest::newRow("pale pink") << QRgb(0xFFFFD8E4);
}

void ColorSchemeTest::hctRoundTripsSrgbColours()
{
    QFETCH(QRgb, rgb);
    const Hct hct = Hct::fromRgb(rgb);
    QCOMPARE(hex(Hct::solve(hct.hue, hct.chroma, hct.tone)), hex(rgb));
}

void ColorSchemeTest::toneZeroIsBlackAndToneHundredIsWhite_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::newRow("grey") << 0.0 << 0.0;
    QTest::newRow("green") << 160.0 << 48.0;
    QTest::newRow("error red") << 25.0 << 84.0;
    QTest::newRow("violet") << 282.0 << 200.0;
}

void ColorSchemeTest::toneZeroIsBlackAndToneHundredIsWhite()
{
    QFETCH(double, hue);
    QFETCH(double, chroma);
    const TonalPalette palette(hue, chroma);
    QCOMPARE(hex(palette.tone(0)), u"#000000"_s);
    QCOMPARE(hex(palette.tone(100)), u"#FFFFFF"_s);
}

// Whatever chroma is reachable, the tone is what was asked for (within the
// rounding to whole sRGB values), and the hue holds where there is colour.
void ColorSchemeTest::solvedColoursKeepToneAndHue()
{
    for (double hue = 0; hue < 360; hue += 30) {
        for (double tone = 10; tone <= 90; tone += 10) {
            const QRgb rgb = Hct::solve(hue, 40.0, tone);
            const Hct back = Hct::fromRgb(rgb);
            QVERIFY2(std::abs(back.tone - tone) < 0.5, qPrintable(u"hue %1 tone %2"_s.arg(hue).arg(tone)));
            if (back.chroma > 10.0) {
                const double diff = std::abs(std::remainder(back.hue - hue, 360.0));
                QVERIFY2(diff < 3.0, qPrintable(u"hue %1 tone %2 came back as %3"_s.arg(hue).arg(tone).arg(back.hue)));
            }
        }
    }
}

void ColorSchemeTest::unreachableChromaIsClampedToTheGamut()
{
    // No sRGB colour has chroma 200; the solver returns the most colourful one
    // of that hue and tone instead of failing.
    const QRgb rgb = Hct::solve(27.0, 200.0, 50.0);
    const Hct back = Hct::fromRgb(rgb);
    QVERIFY(back.chroma > 80.0);
    QVERIFY(std::abs(back.tone - 50.0) < 0.5);
    QVERIFY(std::abs(back.hue - 27.0) < 3.0);
}

// The client's own seed, #176342. These are the figures the screens are drawn
// with; a change here is a visible change to the whole application.
void ColorSchemeTest::appSeedGivesTheGreenScheme_data()
{
    QTest::addColumn<QColor>("actual");
    QTest::addColumn<QString>("expected");

    const ColorScheme s = ColorScheme::light(0xFF176342);
    const auto row = [](const char *name, const QColor &actual, const QString &expected) {
        QTest::newRow(name) << actual << expected;
    };
    row("primary", s.primary, u"#006C44"_s);
    row("onPrimary", s.onPrimary, u"#FFFFFF"_s);
    row("primaryContainer", s.primaryContainer, u"#8FF7BF"_s);
    row("onPrimaryContainer", s.onPrimaryContainer, u"#002111"_s);
    row("secondary", s.secondary, u"#4E6356"_s);
    row("onSecondary", s.onSecondary, u"#FFFFFF"_s);
    row("secondaryContainer", s.secondaryContainer, u"#D0E9D7"_s);
    row("onSecondaryContainer", s.onSecondaryContainer, u"#0B1F15"_s);
    row("tertiary", s.tertiary, u"#3C6472"_s);
    row("onTertiary", s.onTertiary, u"#FFFFFF"_s);
    row("tertiaryContainer", s.tertiaryContainer, u"#C0E9F9"_s);
    row("onTertiaryContainer", s.onTertiaryContainer, u"#001F28"_s);
    row("background", s.background, u"#FBFDF8"_s);
    row("onBackground", s.onBackground, u"#191C1A"_s);
    row("surface", s.surface, u"#FBFDF8"_s);
    row("onSurface", s.onSurface, u"#191C1A"_s);
    row("surfaceVariant", s.surfaceVariant, u"#DCE5DC"_s);
    row("onSurfaceVariant", s.onSurfaceVariant, u"#404943"_s);
    row("outline", s.outline, u"#707972"_s);
    row("outlineVariant", s.outlineVariant, u"#C0C9C1"_s);
    row("inverseSurface", s.inverseSurface, u"#2D312E"_s);
    row("inverseOnSurface", s.inverseOnSurface, u"#F0F1ED"_s);
    row("inversePrimary", s.inversePrimary, u"#73DBA5"_s);
    row("surfaceTint", s.surfaceTint, u"#006C44"_s);
    row("surfaceContainerLowest", s.surfaceContainerLowest, u"#FFFFFF"_s);
    row("surfaceContainerLow", s.surfaceContainerLow, u"#F3F4F0"_s);
    row("surfaceContainer", s.surfaceContainer, u"#EDEEEA"_s);
    row("surfaceContainerHigh", s.surfaceContainerHigh, u"#E7E8E4"_s);
    row("surfaceContainerHighest", s.surfaceContainerHighest, u"#E2E3DF"_s);
}

void ColorSchemeTest::appSeedGivesTheGreenScheme()
{
    QFETCH(QColor, actual);
    QFETCH(QString, expected);
    QCOMPARE(hex(actual), expected);
}

QTEST_GUILESS_MAIN(ColorSchemeTest)
#include "tst_colorscheme.moc"
