// Display gamma ramps that tint the screen the way the translucent layer does.
#pragma once

#include "core/warmth.h"

#include <cstdint>
#include <span>
#include <vector>

namespace duskwell::platform {

// One CRTC's ramps: entry i is the output level, 0 to 65535, for input level i of size() - 1.
// The three channels have the same size on every CRTC that RandR reports.
struct GammaRamps {
    std::vector<std::uint16_t> red, green, blue;
    std::size_t size() const { return red.size(); }
    friend bool operator==(const GammaRamps&, const GammaRamps&) = default;
};

// The tint as the layer draws it: straight (not premultiplied) colour and opacity, each 0 to 1.
struct RampTint {
    double red = 0, green = 0, blue = 0, alpha = 0;
};

// A channel ramp that reads all zeros has never been set (Xvfb reports that until a client sets
// one) and stands for the identity: no screen shows a ramp that maps everything to black.
bool isUnsetRamp(std::span<const std::uint16_t> ramp);

// Whether ramps may be put back on a display: every channel rises from its first entry to a
// higher last one and never falls between, and the brightest channel's white reaches at least
// kRestorableTop. All-zero, constant, falling or nearly black ramps black out or invert the
// screen; no display is calibrated so, and such ramps come from a fault or another client's
// forgery. A warm night light's ramps pass (their red stays high); a display dimmed below half
// through its ramps gets the identity instead, which is always readable. Ramps of fewer than two
// entries have no shape to judge and pass.
inline constexpr std::uint16_t kRestorableTop = 32768;
bool isRestorable(const GammaRamps& ramps);

// The ramps that change nothing, size entries each: entry i is i / (size - 1) of 65535.
GammaRamps identityRamps(std::size_t size);

// The ramp that shows what `found` would show of the picture with the tint laid over it, then
// warmed by gain: input level x (0 to 1) goes through found(gain ((1 - alpha) x + alpha t)). So
// warmth multiplies what the screen shows, tint included, and a calibration or another tool's
// ramp stays the last step before the display, exactly as under the layer. Between two entries
// the found ramp is read linearly; an unset one is the identity. Tint, alpha and gain are clamped
// to 0..1; alpha 0 with gain 1 gives back the found ramp entry for entry (an unset one as
// identity). Where the layer draws the tint, alpha 0 leaves the ramp to warmth alone.
std::vector<std::uint16_t> composeRamp(std::span<const std::uint16_t> found, double tint,
                                       double alpha, double gain = 1.0);

// composeRamp for each channel with the tint's and the warmth's component of that channel.
GammaRamps composeRamps(const GammaRamps& found, const RampTint& tint,
                        const WarmthGain& warmth = {});

} // namespace duskwell::platform
