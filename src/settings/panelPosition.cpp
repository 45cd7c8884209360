// Where the control panel opens: its saved position, unless that would put it off every display.
#include "settings/panelPosition.h"

#include "core/state.h"

#include <algorithm>
#include <cstdint>

namespace duskwell {

namespace {

constexpr PanelPosition kDefaultPosition{kDefaultWindow1Top, kDefaultWindow1Left};

// In 64 bits: a saved coordinate near the ends of the int range plus a size must not overflow.
bool overlaps(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
              const Rect& area)
{
    const std::int64_t right = std::min(left + width, std::int64_t{area.left} + area.width);
    const std::int64_t bottom = std::min(top + height, std::int64_t{area.top} + area.height);
    return right > std::max(left, std::int64_t{area.left}) &&
           bottom > std::max(top, std::int64_t{area.top});
}

} // namespace

PanelPosition panelPosition(PanelPosition saved, int frameWidth, int frameHeight,
                            const std::vector<Rect>& availableAreas)
{
    // A frame not yet measured still occupies its top-left pixel.
    const std::int64_t width = std::max(frameWidth, 1);
    const std::int64_t height = std::max(frameHeight, 1);
    for (const Rect& area : availableAreas) {
        if (overlaps(saved.left, saved.top, width, height, area))
            return saved;
    }
    return kDefaultPosition;
}

} // namespace duskwell
