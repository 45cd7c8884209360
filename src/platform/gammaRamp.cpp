// Display gamma ramps that tint the screen the way the translucent layer does.
#include "platform/gammaRamp.h"

#include <algorithm>
#include <cmath>

namespace duskwell::platform {

namespace {

constexpr double kTop = 65535.0;

std::uint16_t level(double value)
{
    return static_cast<std::uint16_t>(std::lround(std::clamp(value, 0.0, kTop)));
}

double clampUnit(double value)
{
    // NaN compares false both ways and would pass std::clamp unchanged.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

bool isUnsetRamp(std::span<const std::uint16_t> ramp)
{
    return std::all_of(ramp.begin(), ramp.end(), [](std::uint16_t v) { return v == 0; });
}

bool isRestorable(const GammaRamps& ramps)
{
    const auto rises = [](const std::vector<std::uint16_t>& ramp) {
        return ramp.size() < 2 ||
               (std::is_sorted(ramp.begin(), ramp.end()) && ramp.back() > ramp.front());
    };
    if (!rises(ramps.red) || !rises(ramps.green) || !rises(ramps.blue))
        return false;
    if (ramps.size() < 2)
        return true;
    const std::uint16_t top = std::max({ramps.red.back(), ramps.green.back(), ramps.blue.back()});
    return top >= kRestorableTop;
}

GammaRamps identityRamps(std::size_t size)
{
    std::vector<std::uint16_t> ramp(size, 0);
    for (std::size_t i = 0; size > 1 && i < size; ++i)
        ramp[i] = level(static_cast<double>(i) * kTop / static_cast<double>(size - 1));
    return {ramp, ramp, ramp};
}

std::vector<std::uint16_t> composeRamp(std::span<const std::uint16_t> found, double tint,
                                       double alpha, double gain)
{
    const std::size_t n = found.size();
    // One entry has no input range to tint across: keep it as found.
    if (n < 2)
        return {found.begin(), found.end()};
    const double a = clampUnit(alpha);
    const double t = clampUnit(tint);
    // NaN is no gain to speak of: it leaves the channel as it is rather than black.
    const double g = std::isnan(gain) ? 1.0 : std::clamp(gain, 0.0, 1.0);
    const bool identity = isUnsetRamp(found);
    const double last = static_cast<double>(n - 1);

    std::vector<std::uint16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The blended, then warmed, input level, in entries: computed from i itself, so alpha 0
        // and gain 1 land exactly on the entry and the found value comes back unchanged.
        const double position = g * ((1 - a) * static_cast<double>(i) + a * t * last);
        if (identity) {
            out[i] = level(position * kTop / last);
            continue;
        }
        const auto below = std::min(static_cast<std::size_t>(std::max(position, 0.0)), n - 2);
        const double fraction = position - static_cast<double>(below);
        const double low = found[below];
        const double high = found[below + 1];
        out[i] = level(low + fraction * (high - low));
    }
    return out;
}

GammaRamps composeRamps(const GammaRamps& found, const RampTint& tint, const WarmthGain& warmth)
{
    return {composeRamp(found.red, tint.red, tint.alpha, warmth.red),
            composeRamp(found.green, tint.green, tint.alpha, warmth.green),
            composeRamp(found.blue, tint.blue, tint.alpha, warmth.blue)};
}

} // namespace duskwell::platform
