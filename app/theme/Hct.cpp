// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "theme/Hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Converts sRGB colours to CAM16 hue and chroma with CIE L* as tone, and searches for the way
// back. The forward path linearises the components, goes through XYZ to adapted cone responses and
// reads hue, chroma and lightness J from them; Cam16::toRgb undoes these steps in reverse, ending
// with a clip to the sRGB range. Hct::solve relies on that clip: findByJ bisects J for one chroma,
// and searchHct lowers the chroma when findByJ returns nothing. The viewing conditions and the
// inverse matrix are computed once, on first use, and shared by both directions, which must agree
// on them to stay inverses.
double yFromLstar(double lstar);
double lstarFromRgb(QRgb rgb);
QRgb greyFromLstar(double lstar);

using Vec3 = std::array<double, 3>;
using Matrix = std::array<Vec3, 3>;

constexpr double pi = std::numbers::pi;

// Treats v as a column: each result component is one row of m times v, so matrices are written row
// by row.
Vec3 multiply(const Vec3 &v, const Matrix &m)
{
    return {
        v[0] * m[0][0] + v[1] * m[0][1] + v[2] * m[0][2],
        v[0] * m[1][0] + v[1] * m[1][1] + v[2] * m[1][2],
        v[0] * m[2][0] + v[1] * m[2][1] + v[2] * m[2][2],
    };
}

double signum(double x)
{
    return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0);
}

// fmod keeps the sign of its input, so a negative remainder is moved up one turn: 390 gives 30,
// and -30 gives 330.
double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// sRGB component 0..255 to linear 0..100.
double linearized(int component)
{
    const double normalized = component / 255.0;
    // Near black the curve is a straight line: components 0 to 10 take this branch (10 / 255 =
    // 0.0392), 11 and above (0.0431) the power.
    if (normalized <= 0.040449936) {
        return normalized / 12.92 * 100.0;
    }
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// Linear 0..100 to sRGB 0..255, unrounded.
double trueDelinearized(double component)
{
    const double normalized = component / 100.0;
    // Negative components, which colours outside sRGB produce, take the linear branch, so pow
    // never gets a negative base and cannot return NaN here.
    const double delinearized
        = normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return delinearized * 255.0;
}

// The clamp is where a colour outside sRGB gets clipped. That clipping shifts its hue, which
// findByJ measures to reject it.
int delinearized(double component)
{
    return std::clamp(static_cast<int>(std::round(trueDelinearized(component))), 0, 255);
}

QRgb rgbFromLinrgb(const Vec3 &linrgb)
{
    return qRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

// Linear sRGB (0..100) to CIE XYZ, and its exact inverse.
constexpr Matrix xyzFromSrgb {
    Vec3 { 0.41233895, 0.35762064, 0.18051042 },
    Vec3 { 0.2126, 0.7152, 0.0722 },
    Vec3 { 0.01932141, 0.11916382, 0.95034478 },
};

const Matrix &srgbFromXyz()
{
    static const Matrix inverse = [] {
        const Matrix &m = xyzFromSrgb;
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        Matrix result {};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // The cofactor of m[j][i] over the determinant.
                const int r0 = (j + 1) % 3;
                const int r1 = (j + 2) % 3;
                const int c0 = (i + 1) % 3;
                const int c1 = (i + 2) % 3;
                // Taking the indices modulo 3 puts the cofactor's sign into the order of the
                // products, so no separate sign is needed. For i = 0, j = 1 this is m[2][1] *
                // m[0][2] - m[2][2] * m[0][1], already negated.
                result[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
            }
        }
        return result;
    }();
    return inverse;
}

// The CAM16 viewing conditions every HCT colour is seen in: D65 white, a
// surround of average lighting and a mid-grey (L* 50) background.
struct ViewingConditions
{
    double n = 0;
    double aw = 0;
    double nbb = 0;
    double ncb = 0;
    double c = 0;
    double nc = 0;
    double fl = 0;
    double flRoot = 0;
    double z = 0;
    Vec3 rgbD {};
};

ViewingConditions makeDefaultViewingConditions()
{
    const Vec3 white { 95.047, 100.0, 108.883 };
    // L* 50 has a luminance of about 18.42, which makes this about 11.73.
    const double adaptingLuminance = 200.0 / pi * yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;

    const Vec3 rgbW {
        0.401288 * white[0] + 0.650173 * white[1] - 0.051461 * white[2],
        -0.250268 * white[0] + 1.204414 * white[1] + 0.045854 * white[2],
        -0.002079 * white[0] + 0.048952 * white[1] + 0.953127 * white[2],
    };
    const double f = 0.8 + surround / 10.0;
    // With surround 2.0, f is 1.0 and the first branch gives c = 0.69.
    const double c = f >= 0.9 ? std::lerp(0.59, 0.69, (f - 0.9) * 10.0) : std::lerp(0.525, 0.59, (f - 0.8) * 10.0);
    double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);

    ViewingConditions vc;
    vc.c = c;
    vc.nc = f;
    for (int i = 0; i < 3; ++i) {
        // Blends full adaptation, which would scale white's response to 100, with none, a factor
        // of 1; d, about 0.84 here, is the share of the former.
        vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
    }
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4f = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);
    vc.flRoot = std::pow(vc.fl, 0.25);
    vc.n = yFromLstar(backgroundLstar) / white[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;
    Vec3 rgbA {};
    for (int i = 0; i < 3; ++i) {
        const double factor = std::pow(vc.fl * vc.rgbD[i] * rgbW[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    // The achromatic response of white, worked out as fromRgb does for any colour. Dividing by it
    // puts white at J = 100, so the two formulas have to change together.
    vc.aw = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0 * vc.nbb;
    return vc;
}

const ViewingConditions &viewingConditions()
{
    // A local static is initialised once even when several threads arrive together, and is only
    // read afterwards.
    static const ViewingConditions conditions = makeDefaultViewingConditions();
    return conditions;
}

// A colour in CAM16 with the coordinates the search below needs: lightness J,
// chroma, hue and the uniform-space coordinates J*, a*, b* for distances.
struct Cam16
{
    double hue = 0;
    double chroma = 0;
    double j = 0;
    double jstar = 0;
    double astar = 0;
    double bstar = 0;

    // Takes J first, while the struct's fields begin with hue. All three are doubles, so a swapped
    // argument compiles unnoticed.
    static Cam16 fromJch(double j, double chroma, double hue)
    {
        const ViewingConditions &vc = viewingConditions();
        const double m = chroma * vc.flRoot;
        const double hueRadians = hue * pi / 180.0;
        const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * m);
        // J* keeps the ends of the scale, as J = 100 gives 170 / 1.7 = 100, and stretches the dark
        // part: J = 50 gives about 63. The logarithm in mstar likewise compresses high chroma, so
        // that distances follow perceived differences more evenly.
        return { hue, chroma, j, (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j), mstar * std::cos(hueRadians),
            mstar * std::sin(hueRadians) };
    }

    static Cam16 fromRgb(QRgb rgb);

    // The sRGB colour of this CAM16 colour, each component clipped to 0..255.
    [[nodiscard]] QRgb toRgb() const
    {
        const ViewingConditions &vc = viewingConditions();
        // Black and greys get alpha 0, which avoids dividing by zero at J = 0; t and gamma then
        // become 0 and leave a neutral colour.
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(j / 100.0);
        const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
        const double hueRadians = hue * pi / 180.0;
        const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
        // Solves the J formula of fromRgb for ac, hence the reciprocal exponents.
        const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
        const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
        const double p2 = ac / vc.nbb;
        const double hSin = std::sin(hueRadians);
        const double hCos = std::cos(hueRadians);
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const Vec3 adapted {
            (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
            (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
            (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0,
        };
        Vec3 cone {};
        for (int i = 0; i < 3; ++i) {
            // Solves 400 * f / (f + 27.13) for f. Responses beyond 400 would make the quotient
            // negative, and max keeps pow from returning NaN for them.
            const double base = std::max(0.0, 27.13 * std::abs(adapted[i]) / (400.0 - std::abs(adapted[i])));
            cone[i] = signum(adapted[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42) / vc.rgbD[i];
        }
        const double x = 1.86206786 * cone[0] - 1.01125463 * cone[1] + 0.14918677 * cone[2];
        const double y = 0.38752654 * cone[0] + 0.62144744 * cone[1] - 0.00897398 * cone[2];
        const double z = -0.01584150 * cone[0] - 0.03412294 * cone[1] + 1.04996444 * cone[2];
        return rgbFromLinrgb(multiply({ x, y, z }, srgbFromXyz()));
    }

    [[nodiscard]] double distance(const Cam16 &other) const
    {
        const double dJ = jstar - other.jstar;
        const double dA = astar - other.astar;
        const double dB = bstar - other.bstar;
        return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
    }
};

Cam16 Cam16::fromRgb(QRgb rgb)
{
    const ViewingConditions &vc = viewingConditions();
    const auto [x, y, z]
        = multiply({ linearized(qRed(rgb)), linearized(qGreen(rgb)), linearized(qBlue(rgb)) }, xyzFromSrgb);

    // Cone responses, discounted for the illuminant and adapted.
    const Vec3 cone {
        0.401288 * x + 0.650173 * y - 0.051461 * z,
        -0.250268 * x + 1.204414 * y + 0.045854 * z,
        -0.002079 * x + 0.048952 * y + 0.953127 * z,
    };
    Vec3 adapted {};
    for (int i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * cone[i];
        // The power is taken of the magnitude and the sign put back in the next step, since a
        // negative base with a fractional exponent gives NaN.
        const double af = std::pow(vc.fl * std::abs(discounted) / 100.0, 0.42);
        adapted[i] = signum(discounted) * 400.0 * af / (af + 27.13);
    }
    const auto [rA, gA, bA] = adapted;
    const double a = (11.0 * rA - 12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    // atan2 returns -180 to 180 degrees; callers expect 0 up to 360.
    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / pi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    return fromJch(j, alpha * std::sqrt(j / 100.0), hue);
}

// The search for a colour of the given hue, chroma and tone: bisects CAM16
// lightness J until the clipped sRGB colour has the tone, and keeps the
// closest candidate whose hue and chroma survived the clipping. Nothing when
// no candidate is close enough, i.e. the chroma is out of reach.
std::optional<QRgb> findByJ(double hue, double chroma, double tone)
{
    constexpr double lightnessSearchEndpoint = 0.01;
    constexpr double maxToneError = 0.2;
    constexpr double maxDistance = 1.0;
    double low = 0.0;
    double high = 100.0;
    double bestToneError = 1000.0;
    double bestDistance = 1000.0;
    std::optional<QRgb> best;
    // Halving 100 down to 0.01 takes at most 14 rounds. The bisection counts on the tone rising
    // with J.
    while (std::abs(low - high) > lightnessSearchEndpoint) {
        const double mid = low + (high - low) / 2.0;
        const QRgb clipped = Cam16::fromJch(mid, chroma, hue).toRgb();
        const double clippedTone = lstarFromRgb(clipped);
        const double toneError = std::abs(tone - clippedTone);
        if (toneError < maxToneError) {
            const Cam16 cam = Cam16::fromRgb(clipped);
            // The second colour borrows J and chroma from the clipped one and differs only in hue,
            // so the distance measures how far clipping turned the hue.
            const double distance = cam.distance(Cam16::fromJch(cam.j, cam.chroma, hue));
            // Among candidates within the tone tolerance the hue distance decides, not the tone
            // error; on a tie the later one wins.
            if (distance <= maxDistance && distance <= bestDistance) {
                bestToneError = toneError;
                bestDistance = distance;
                best = cam.toRgb();
            }
        }
        if (bestToneError == 0.0 && bestDistance < 1e-9) {
            break;
        }
        if (clippedTone < tone) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return best;
}

// The colour of that hue and tone with the chroma asked for or, when sRGB
// cannot show it, the highest reachable chroma found by bisection.
QRgb searchHct(double hue, double chroma, double tone)
{
    constexpr double chromaSearchEndpoint = 0.4;
    // Tones that round to 0 or 100 leave no room for chroma: 99.5 becomes a grey, 99.4 is still
    // searched. Hue has no effect on this path.
    if (chroma < 1.0 || std::round(tone) <= 0.0 || std::round(tone) >= 100.0) {
        return greyFromLstar(tone);
    }
    // Callers may pass a hue beyond a full turn, as ColorScheme does when it adds 60 degrees for
    // the tertiary palette.
    hue = sanitizeDegrees(hue);
    if (const auto exact = findByJ(hue, chroma, tone)) {
        return *exact;
    }
    double high = chroma;
    double low = 0.0;
    double mid = low + (high - low) / 2.0;
    std::optional<QRgb> answer;
    // Low is the highest chroma found reachable, high the lowest found out of reach. From chroma
    // 48 the interval falls below 0.4 after 7 halvings, each running a whole findByJ.
    while (std::abs(low - high) >= chromaSearchEndpoint) {
        if (const auto candidate = findByJ(hue, mid, tone)) {
            answer = candidate;
            low = mid;
        } else {
            high = mid;
        }
        mid = low + (high - low) / 2.0;
    }
    // When no tried chroma was reachable, a grey still keeps the tone and with it the contrast.
    return answer ? *answer : greyFromLstar(tone);
}

} // namespace

namespace {

// CIE L* and luminance, for the tone of a colour.

double yFromLstar(double lstar)
{
    // Both branches meet at L* 8, where each gives about 0.886.
    if (lstar > 8.0) {
        const double cubeRoot = (lstar + 16.0) / 116.0;
        return cubeRoot * cubeRoot * cubeRoot * 100.0;
    }
    return lstar / (24389.0 / 27.0) * 100.0;
}

double lstarFromRgb(QRgb rgb)
{
    // Uses the luminance row of xyzFromSrgb, scaled to 0..1 because the threshold below is
    // relative to white.
    const double y
        = (0.2126 * linearized(qRed(rgb)) + 0.7152 * linearized(qGreen(rgb)) + 0.0722 * linearized(qBlue(rgb))) / 100.0;
    if (y <= 216.0 / 24389.0) {
        return 24389.0 / 27.0 * y;
    }
    return 116.0 * std::cbrt(y) - 16.0;
}

// The luminance weights add up to 1, so a grey's linear component equals its luminance: L* 50
// gives 18.42 and components of 119.
QRgb greyFromLstar(double lstar)
{
    const int component = delinearized(yFromLstar(lstar));
    return qRgb(component, component, component);
}

} // namespace

Hct Hct::fromRgb(QRgb rgb)
{
    const Cam16 cam = Cam16::fromRgb(rgb);
    // Tone is L* of the colour itself; the CAM16 lightness J is dropped, as the two scales differ.
    return { cam.hue, cam.chroma, lstarFromRgb(rgb) };
}

QRgb Hct::solve(double hue, double chroma, double tone)
{
    return searchHct(hue, chroma, tone);
}
