// Rectangle arithmetic that saturates at the 32-bit range instead of overflowing.
#include "core/Rect.h"

#include <algorithm>
#include <limits>

namespace duskwell {

int clampedToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::vector<Rect> visibleParts(const Rect& requested, const std::vector<Rect>& displays)
{
    std::vector<Rect> parts;
    for (const Rect& d : displays) {
        // Each edge is worked out in 64 bits, so left plus width cannot overflow for rectangles
        // near the int range; only the final edges and sizes are clamped back to int.
        const std::int64_t left = std::max<std::int64_t>(requested.left, d.left);
        const std::int64_t top = std::max<std::int64_t>(requested.top, d.top);
        const std::int64_t right = std::min(std::int64_t{requested.left} + requested.width,
                                            std::int64_t{d.left} + d.width);
        const std::int64_t bottom = std::min(std::int64_t{requested.top} + requested.height,
                                             std::int64_t{d.top} + d.height);
        // A display that misses or only touches the request gives a zero or negative size and is
        // left out: request {0,0,100,100} and display {100,0,50,50} give left 100 and right 100,
        // so nothing is kept.
        if (right > left && bottom > top)
            parts.push_back({clampedToInt(left), clampedToInt(top), clampedToInt(right - left),
                             clampedToInt(bottom - top)});
    }
    return parts;
}

} // namespace duskwell
