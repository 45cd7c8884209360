// Chooses the overlay implementation for the platform the program runs on.
#pragma once

#include "platform/OverlayWindow.h"

#include <functional>
#include <memory>

namespace duskwell::platform {

class Dialogs;

// dialogs carries the overlay's messages to the user; it must outlive every overlay made.
std::function<std::unique_ptr<OverlayWindow>()> overlayFactory(Dialogs& dialogs);

} // namespace duskwell::platform
