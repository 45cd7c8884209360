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
    if (displays.empty())
        return std::nullopt;
    if (displays.size() == 1)
        return around(displays[0].left, displays[0].top, userScreenWidth, userScreenHeight, 3);
    std::int64_t w = 0;
    std::int64_t h = 0;
    for (const DisplayMeasure& d : displays) {
        w += d.availableWidth;
        h += d.availableHeight;
    }
    const Rect bounds = around(displays[0].left, displays[0].top, w, h, 4);
    if (displays.size() == 2)
        return bounds;

    // Three or more: the same rule over all of them, grown where a display lies further out, so
    // every display there is at launch is tinted, as one plugged in later is.
    std::int64_t left = bounds.left;
    std::int64_t top = bounds.top;
    std::int64_t right = left + bounds.width;
    std::int64_t bottom = top + bounds.height;
    for (const DisplayMeasure& d : displays) {
        left = std::min<std::int64_t>(left, d.left);
        top = std::min<std::int64_t>(top, d.top);
        right = std::max(right, std::int64_t{d.left} + std::max(d.availableWidth, 0));
        bottom = std::max(bottom, std::int64_t{d.top} + std::max(d.availableHeight, 0));
    }
    return Rect{clampedToInt(left), clampedToInt(top), clampedToInt(right - left),
                clampedToInt(bottom - top)};
}

} // namespace duskwell
