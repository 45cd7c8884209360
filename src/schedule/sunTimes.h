// Sunrise and sunset at a place, computed locally with the NOAA solar equations.
#pragma once

#include <cstdint>

namespace duskwell {

enum class SunDayKind {
    Normal,     // the sun rises and sets
    AlwaysUp,   // polar day: it does not set
    AlwaysDown, // polar night: it does not rise
};

// One solar day, instants in milliseconds since 1970 UTC. Rise and set are those of the apparent
// sun's upper edge (zenith 90.833 degrees, refraction included) and mean something only for a
// Normal day.
struct SunDay {
    SunDayKind kind = SunDayKind::Normal;
    std::int64_t noonMs = 0;
    std::int64_t riseMs = 0;
    std::int64_t setMs = 0;
};

// The solar day whose noon lies nearest the instant, at latitude (degrees north, -90..90) and
// longitude (degrees east, -180..180); values outside are clamped, a NaN is read as 0.
SunDay sunDayNear(std::int64_t ms, double latitude, double longitude);

} // namespace duskwell
