// What the menus and notes say of warmth: the steps' names and why it cannot show, pure so every
// wording is checked without a display.
#pragma once

#include "core/warmth.h"
#include "platform/OverlayWindow.h"

#include <array>
#include <string>
#include <string_view>

namespace duskwell {

// One name per kWarmthSteps entry, in the same order, each the light a person knows at about that
// colour. "&" marks the menus' access key.
inline constexpr std::array<std::string_view, kWarmthSteps.size()> kWarmthStepNames = {
    "&Neutral", "&Daylight", "Cool &White", "&Fluorescent", "&Halogen", "&Incandescent", "&Candle"};

// A step's menu text, "&Halogen (3400 K)"; a warmth between steps (set from the command line or
// the file) is "5000 K". Without marks, for a place that shows "&" as it is.
std::string warmthMenuText(int kelvin);
std::string warmthText(int kelvin);

// The line a warmth menu shows while warmth cannot reach the screen, short enough for a menu.
std::string warmthProblemLine(platform::WarmthProblem problem);
// What the user is told once, when a warmth is chosen that cannot show: what keeps it away and
// what would make it show.
std::string warmthProblemNote(platform::WarmthProblem problem);
// The problem line as a clause for a status line or a tooltip: "not shown: another night light is
// on".
std::string warmthStatusNote(platform::WarmthProblem problem);
// The menus' top line while a fade moves the warmth: "Now 4600 K, fading".
std::string warmthNowLine(int kelvin);
// What the panel says when a warmth is chosen while Duskwell is off.
std::string warmthWaitsNote(int kelvin);

} // namespace duskwell
