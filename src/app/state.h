// The program-wide values shared by the tint engine, the control panel and the settings file.
#pragma once

#include "app/Color.h"
#include "platform/OverlayWindow.h"
#include "settings/directiveClass.h"

#include <memory>
#include <string>
#include <vector>

namespace duskwell {

// Everything starts at zero, empty or black; loadPrefs and the start-up fill it in.
struct Module1 {
    Color c = 0;                                // tint colour of the last drawing
    Color c1 = 0;                               // the user's custom tint, "My Tint"
    std::unique_ptr<platform::OverlayWindow> w; // the one overlay, made once at launch
    int UserScreenWidth = 0;                    // available width of display 0
    int UserScreenHeight = 0;                   // available height of display 0 times 1.1
};

struct PrefModule {
    std::string MyTint;  // name of the selected tint row
    int Darkness = 0;    // opacity numerator: alpha = Darkness / 255
    std::string Glasses; // "On" or "Off"
    int Window1Top = 0;
    int Window1Left = 0;
    std::vector<directiveClass> gDirectives; // as read from the settings file, in file order
};

} // namespace duskwell
