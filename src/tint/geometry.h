// Where the overlay goes: the bounds it asks for, and the parts of them that lie on a display.
#pragma once

#include "core/Rect.h"

#include <optional>
#include <vector>

namespace duskwell {

struct DisplayMeasure {
    int left = 0, top = 0;                       // the display's position
    int availableWidth = 0, availableHeight = 0; // its usable size
};

// The available height of display 0 scaled by 1.1, truncated toward zero.
int scaledScreenHeight(int availableHeight);

// The bounds the overlay is created with: three times the measured size around display 0 for
// one display, four times the summed size for two or more (three or more also grown to hold
// every display), none without a display. The arithmetic saturates at the 32-bit range instead
// of overflowing.
std::optional<Rect> requestedOverlayBounds(const std::vector<DisplayMeasure>& displays,
                                           int userScreenWidth, int userScreenHeight);

} // namespace duskwell
