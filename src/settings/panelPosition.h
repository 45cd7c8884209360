// Where the control panel opens: its saved position, unless that would put it out of reach.
#pragma once

#include "core/Rect.h"

#include <vector>

namespace duskwell {

// The top left of the panel's inside (below the title bar, menu bar included), in screen pixels.
struct PanelPosition {
    int top = 0, left = 0;
};

// The position the panel opens at, never out of reach: the saved top and left when the strip of
// titleBarHeight pixels above the inside, where the window manager draws the title bar, overlaps
// the available area of at least one display (partly visible is enough, negative coordinates
// included); otherwise the default position 70, 10, below which a title bar fits.
PanelPosition panelPosition(PanelPosition saved, int width, int titleBarHeight,
                            const std::vector<Rect>& availableAreas);

} // namespace duskwell
