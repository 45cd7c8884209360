// Where the control panel opens: its saved position, unless that would put it off every display.
#pragma once

#include "core/Rect.h"

#include <vector>

namespace duskwell {

struct PanelPosition {
    int top = 0, left = 0;
};

// The position the panel opens at, never lost for good: the saved top and left when the panel's
// frame placed there overlaps the available area of at least one display (partly visible is
// enough, negative coordinates included), otherwise the default position 70, 10.
PanelPosition panelPosition(PanelPosition saved, int frameWidth, int frameHeight,
                            const std::vector<Rect>& availableAreas);

} // namespace duskwell
