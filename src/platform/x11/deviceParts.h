// Where the overlay's bounds lie on each display, in the device pixels X11 works in.
#pragma once

#include "core/Rect.h"
#include "platform/Screens.h"

#include <vector>

namespace duskwell::platform {

// The part of the requested bounds (global logical pixels) on each display, in device pixels,
// in the displays' order; displays the bounds miss give none.
std::vector<Rect> devicePixelParts(const Rect& requested, const std::vector<Display>& displays);

// The smallest rectangle holding every display (global logical pixels): as requested bounds,
// each display whole. Empty without displays.
Rect displaysBounds(const std::vector<Display>& displays);

} // namespace duskwell::platform
