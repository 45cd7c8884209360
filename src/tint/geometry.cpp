// Where the overlay goes: the bounds it asks for, and the parts of them that lie on a display.
#include "tint/geometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace duskwell {

namespace {

Rect around(int left, int top, std::int64_t width, std::int64_t height, int factor)
{
    return {clampedToInt(left - width), clampedToInt(top - height), clampedToInt(factor * width),
            clampedToInt(factor * height)};
}

} // namespace

int scaledScreenHeight(int availableHeight)
{
    // Every int times 1.1 fits a double exactly enough; saturate before converting back.
    const double scaled = static_cast<double>(availableHeight) * 1.1;
    if (scaled >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (scaled <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(scaled);
}

std::optional<Rect> requestedOverlayBounds(const std::vector<DisplayMeasure>& displays,
                                           int userScreenWidth, int userScreenHeight)
{
    if (displays.size() == 1)
        return around(displays[0].left, displays[0].top, userScreenWidth, userScreenHeight, 3);
    if (displays.size() == 2) {
        const std::int64_t w2 =
            std::int64_t{displays[0].availableWidth} + displays[1].availableWidth;
        const std::int64_t h2 =
            std::int64_t{displays[0].availableHeight} + displays[1].availableHeight;
        return around(displays[0].left, displays[0].top, w2, h2, 4);
    }
    return std::nullopt;
}

} // namespace duskwell
