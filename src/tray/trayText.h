// What the tray icon says: its tooltip, pure so every wording is checked without a desktop.
#pragma once

#include "core/warmth.h"

#include <optional>
#include <string>

namespace duskwell {

// The tint's state as the tray shows it.
struct TrayState {
    bool on = false;
    std::string tint; // the tint menu's text; empty when it shows no row
    int darkness = 0;
    std::string pausedUntil; // during a pause, its end on the local clock; empty otherwise
    int warmth = kWarmthNeutral; // the chosen one, ticked in the menu
    // What the tooltip tells: the warmth on the screen (a fade's share) and, when it cannot show,
    // why ("not shown: another night light is on"). Unset: the chosen one.
    std::optional<int> warmthShown;
    std::string warmthNote;
    std::string warmthProblem;  // the Warmth menu's line on why it cannot show; empty when it can
    bool warmthNoRoute = false; // no way to the screen at all: the steps cannot be chosen
};

// "Duskwell: On, Gray, 85", "Duskwell: Off, Gray, 85" or "Duskwell: Paused until 22:15, Gray, 85",
// and the warmth when it is not neutral: "Duskwell: On, Gray, 85, 3400 K", or "Duskwell: On, Gray,
// 85, 3400 K (not shown: another night light is on)".
std::string trayToolTip(const TrayState& state);

} // namespace duskwell
