// The platform services the program's windows and handlers reach through; tests supply doubles.
#pragma once

#include <functional>
#include <memory>

namespace duskwell::platform {

class Browser;
class Clock;
class Dialogs;
class Keyboard;
class OverlayWindow;
class Printing;
class Screens;

struct Platform {
    Screens* screens = nullptr;
    std::function<std::unique_ptr<OverlayWindow>()> makeOverlay; // a new overlay, no window yet
    Dialogs* dialogs = nullptr;
    Keyboard* keyboard = nullptr;
    Browser* browser = nullptr;
    Printing* printing = nullptr; // the print dialog and its page surface
    Clock* clock = nullptr;
};

} // namespace duskwell::platform
