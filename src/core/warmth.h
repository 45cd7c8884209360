// Warmth: the colour temperature of white, in kelvin, applied by multiplying each channel, so
// white turns warm and black stays black. A second effect beside the tint, independent of it.
#pragma once

#include <array>

namespace duskwell {

// 6500 K is neutral: no effect at all. It is the default, and what a settings file without a
// warmth line means.
inline constexpr int kWarmthNeutral = 6500;
inline constexpr int kWarmthMin = 1900;

// The named steps of the menus and of --warmer and --cooler, warmest last. Neighbours differ
// enough for a person to tell them apart.
inline constexpr std::array<int, 7> kWarmthSteps{6500, 5500, 4500, 4000, 3400, 2700, 1900};

// What each channel of a pixel is multiplied by, each 0 to 1, the largest 1.
struct WarmthGain {
    double red = 1, green = 1, blue = 1;
    friend bool operator==(const WarmthGain&, const WarmthGain&) = default;
};

// The white point of a black body at this temperature (the Planckian locus), as display
// (gamma-encoded sRGB) channel gains normalised so that kWarmthNeutral gives 1, 1, 1. A value
// outside kWarmthMin..kWarmthNeutral is clamped into it.
WarmthGain warmthGain(int kelvin);

// Whether kelvin is a warmth the user may set: an integer in kWarmthMin..kWarmthNeutral.
constexpr bool isWarmth(int kelvin) { return kelvin >= kWarmthMin && kelvin <= kWarmthNeutral; }

// The next step warmer (lower) or cooler (higher) than kelvin, which need not be a step itself;
// kelvin unchanged at either end.
int warmerStep(int kelvin);
int coolerStep(int kelvin);

} // namespace duskwell
