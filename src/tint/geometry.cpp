// Where the overlay goes: the bounds it asks for, and the parts of them that lie on a display.
#include "tint/geometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace duskwell {

namespace {

int saturate(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

Rect around(int left, int top, std::int64_t width, std::int64_t height, int factor)
{
    return {saturate(left - width), saturate(top - height), saturate(factor * width),
            saturate(factor * height)};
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

std::vector<Rect> visibleParts(const Rect& requested, const std::vector<Rect>& displays)
{
    std::vector<Rect> parts;
    for (const Rect& d : displays) {
        const std::int64_t left = std::max<std::int64_t>(requested.left, d.left);
        const std::int64_t top = std::max<std::int64_t>(requested.top, d.top);
        const std::int64_t right = std::min(std::int64_t{requested.left} + requested.width,
                                            std::int64_t{d.left} + d.width);
        const std::int64_t bottom = std::min(std::int64_t{requested.top} + requested.height,
                                             std::int64_t{d.top} + d.height);
        if (right > left && bottom > top)
            parts.push_back(
                {saturate(left), saturate(top), saturate(right - left), saturate(bottom - top)});
    }
    return parts;
}

} // namespace duskwell
