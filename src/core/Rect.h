// A rectangle of whole pixels in global screen coordinates, shared by the overlay and the panel.
#pragma once

#include <cstdint>
#include <vector>

namespace duskwell {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 64-bit coordinate clamped to the 32-bit range, for arithmetic that must not overflow.
int clampedToInt(std::int64_t value);

// The part of the requested bounds on each display (full display geometries), empty ones left
// out: a window needs to exist only where there is a screen to tint.
std::vector<Rect> visibleParts(const Rect& requested, const std::vector<Rect>& displays);

} // namespace duskwell
