// Where the overlay's bounds lie on each display, in the device pixels X11 works in.
#include "platform/x11/deviceParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace duskwell::platform {

namespace {

// Qt keeps a screen's top-left in device pixels and scales only its size, so a point on a
// scaled screen maps to device pixels around that corner.
Rect toDevicePixels(const Rect& part, const Display& display)
{
    const double ratio = display.devicePixelRatio;
    auto scale = [ratio](int logical) {
        return static_cast<int>(std::lround(static_cast<double>(logical) * ratio));
    };
    return {display.left + scale(part.left - display.left),
            display.top + scale(part.top - display.top), scale(part.width), scale(part.height)};
}

} // namespace

std::vector<Rect> devicePixelParts(const Rect& requested, const std::vector<Display>& displays)
{
    std::vector<Rect> parts;
    for (const Display& display : displays) {
        for (const Rect& part :
             visibleParts(requested, {{display.left, display.top, display.width, display.height}}))
            parts.push_back(toDevicePixels(part, display));
    }
    return parts;
}

Rect displaysBounds(const std::vector<Display>& displays)
{
    if (displays.empty())
        return {};
    std::int64_t left = displays[0].left, top = displays[0].top;
    std::int64_t right = left, bottom = top;
    for (const Display& d : displays) {
        left = std::min<std::int64_t>(left, d.left);
        top = std::min<std::int64_t>(top, d.top);
        right = std::max(right, std::int64_t{d.left} + d.width);
        bottom = std::max(bottom, std::int64_t{d.top} + d.height);
    }
    return {clampedToInt(left), clampedToInt(top), clampedToInt(right - left),
            clampedToInt(bottom - top)};
}

} // namespace duskwell::platform
