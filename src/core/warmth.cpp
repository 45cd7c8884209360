#include "core/warmth.h"

#include <algorithm>
#include <cmath>

namespace duskwell {

namespace {

struct Triple {
    double r, g, b;
};

// The chromaticity of a black body at kelvin (1667..25000 K), by the cubic spline fit of Kang,
// Moon, Hong, Lee, Cho and Kim (2002), which follows the Planckian locus within the precision a
// display can show.
void planckianXy(double kelvin, double& x, double& y)
{
    const double t = kelvin, t2 = t * t, t3 = t2 * t;
    if (t <= 4000)
        x = -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910;
    else
        x = -3.0258469e9 / t3 + 2.1070379e6 / t2 + 0.2226347e3 / t + 0.240390;
    const double x2 = x * x, x3 = x2 * x;
    if (t <= 2222)
        y = -1.1063814 * x3 - 1.34811020 * x2 + 2.18555832 * x - 0.20219683;
    else if (t <= 4000)
        y = -0.9549476 * x3 - 1.37418593 * x2 + 2.09137015 * x - 0.16748867;
    else
        y = 3.0817580 * x3 - 5.87338670 * x2 + 3.75112997 * x - 0.37001483;
}

// That white point as linear sRGB light at luminance 1 (the sRGB standard's XYZ matrix).
Triple linearWhite(double kelvin)
{
    double x = 0, y = 0;
    planckianXy(kelvin, x, y);
    const double X = x / y, Y = 1.0, Z = (1.0 - x - y) / y;
    return {3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z,
            -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z,
            0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z};
}

// The sRGB transfer function: what a display's ramps hold is encoded, not linear light.
double encode(double linear)
{
    if (linear <= 0.0031308)
        return 12.92 * linear;
    return 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

} // namespace

WarmthGain warmthGain(int kelvin)
{
    const int k = std::clamp(kelvin, kWarmthMin, kWarmthNeutral);
    if (k == kWarmthNeutral)
        return {};
    // Relative to neutral white, channel by channel, so neutral is exactly no change; then the
    // brightest channel is scaled to 1 so warmth never brightens and only takes light away.
    const Triple white = linearWhite(k);
    const Triple neutral = linearWhite(kWarmthNeutral);
    Triple rel{std::max(0.0, white.r / neutral.r), std::max(0.0, white.g / neutral.g),
               std::max(0.0, white.b / neutral.b)};
    const double top = std::max({rel.r, rel.g, rel.b});
    auto gain = [top](double c) { return std::clamp(encode(c / top), 0.0, 1.0); };
    return {gain(rel.r), gain(rel.g), gain(rel.b)};
}

int warmerStep(int kelvin)
{
    // The steps run from cool to warm: the first one below kelvin.
    for (int step : kWarmthSteps)
        if (step < kelvin)
            return step;
    return kelvin;
}

int coolerStep(int kelvin)
{
    for (auto it = kWarmthSteps.rbegin(); it != kWarmthSteps.rend(); ++it)
        if (*it > kelvin)
            return *it;
    return kelvin;
}

} // namespace duskwell
