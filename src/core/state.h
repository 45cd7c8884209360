// Module1: the tint being drawn; PrefModule (prefModule): the user's settings. The program-wide
// values shared by the tint engine, the control panel and the settings file.
#pragma once

#include "core/Color.h"
#include "core/Schedule.h"
#include "core/directiveClass.h"
#include "core/warmth.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace duskwell {

namespace platform {
class OverlayWindow;
}

// The values a first launch starts with, before any settings file exists.
inline constexpr int kDefaultWindow1Top = 70;
inline constexpr int kDefaultWindow1Left = 10;
inline constexpr const char* kDefaultMyTint = "Gray";
inline constexpr int kDefaultDarkness = 85;
inline constexpr const char* kDefaultGlasses = "On";
// The darkness slider's range, and the step of its page keys and of --darker and --brighter.
inline constexpr int kDarknessMin = 30;
inline constexpr int kDarknessMax = 130;
inline constexpr int kDarknessPageStep = 10;
// "My Tint" before the user picks one, and after a Shift-click on the swatch: a warm gray.
inline constexpr Color kDefaultCustomTint = RGB(125, 125, 93);

// Everything starts at zero, empty or black; loadPrefs and the start-up fill it in.
struct Module1 {
    Color c = 0;  // tint colour of the last drawing
    Color c1 = 0; // the user's custom tint, "My Tint"
    // The one overlay, made once at launch. Shared only so that this vocabulary needs no more than
    // the interface's name: the deleter is bound where the overlay is made.
    std::shared_ptr<platform::OverlayWindow> w;
    int UserScreenWidth = 0;  // available width of display 0
    int UserScreenHeight = 0; // available height of display 0 times 1.1
};

struct PrefModule {
    std::string MyTint;  // name of the selected tint row
    int Darkness = 0;    // opacity numerator: alpha = Darkness / 255
    std::string Glasses; // "On" or "Off"
    int Window1Top = 0;
    int Window1Left = 0;
    std::vector<directiveClass> gDirectives; // as read from the settings file, in file order
    Schedule schedule{};                     // when the tint layer turns itself on and off
    int fadeMinutes = kDefaultFadeMinutes;   // minutes it takes to fade in, and to fade out
    // While a pause runs: the instant it ends, in milliseconds since 1970 UTC; 0 otherwise. Kept in
    // the file so a restart during the pause still brings the tint back at its end.
    std::int64_t pausedUntil = 0;
    // The screen's white in kelvin; kWarmthNeutral is no warmth, and what a file without the
    // line means. Only while Glasses is "On" does it reach the screen.
    int warmth = kWarmthNeutral;
    // The warmth the schedule sets as each dark period begins; kWarmthNeutral: the schedule
    // leaves the warmth as it is.
    int nightWarmth = kWarmthNeutral;
};

// The longest a pause lasts, in minutes: a day. Whatever the file or the clock say, the tint
// comes back within this long of the pause being asked for.
inline constexpr int kLongestPauseMinutes = 1440;

} // namespace duskwell
