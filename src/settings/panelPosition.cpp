// Where the control panel opens: its saved position, unless that would put it out of reach.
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

PanelPosition panelPosition(PanelPosition saved, int width, int titleBarHeight,
                            const std::vector<Rect>& availableAreas)
{
    // The title bar is what the user drags the panel by: with it out of reach, a panel whose body
    // still shows could never be brought back. A window without a frame still has its top row.
    const std::int64_t barWidth = std::max(width, 1);
    const std::int64_t barHeight = std::max(titleBarHeight, 1);
    for (const Rect& area : availableAreas) {
        if (overlaps(saved.left, std::int64_t{saved.top} - barHeight, barWidth, barHeight, area))
            return saved;
    }
    return kDefaultPosition;
}

} // namespace duskwell
