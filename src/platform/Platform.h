// The platform services the program's windows and handlers reach through; tests supply doubles.
#pragma once

#include "platform/Desktop.h"

#include <functional>
#include <memory>

namespace duskwell::platform {

class Autostart;
class Browser;
class Clock;
class Dialogs;
class DisplayGamma;
class Keyboard;
class LocationService;
class MenuPlacement;
class OverlayWindow;
class Printing;
class Screens;
class TimeZone;

// Every service is there: a platform with nothing to offer for one gives an inert one. The
// services belong to whoever built the bundle (the program's Services, a test's TestPlatform) and
// outlive every window; copying the bundle copies references only.
struct Platform {
    Screens& screens;
    std::function<std::unique_ptr<OverlayWindow>()> makeOverlay; // a new overlay, no window yet
    std::function<std::unique_ptr<DisplayGamma>()> makeGamma;    // display gamma, not started
    Dialogs& dialogs;
    Keyboard& keyboard;
    Browser& browser;
    Printing& printing; // the print dialog and its page surface
    Clock& clock;
    MenuPlacement& menus;
    Autostart& autostart;      // starting the program at login
    TimeZone& zone;            // the system's time zone, for the schedule
    LocationService& location; // the desktop's location service, for the sun schedule
    Desktop desktop;           // what the help text may name
};

} // namespace duskwell::platform
