// Chooses the overlay implementation for the platform the program runs on.
#pragma once

#include "platform/OverlayWindow.h"

#include <functional>
#include <memory>

namespace duskwell::platform {

std::function<std::unique_ptr<OverlayWindow>()> overlayFactory();

} // namespace duskwell::platform
