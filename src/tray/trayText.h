// What the tray icon says: its tooltip, pure so every wording is checked without a desktop.
#pragma once

#include <string>

namespace duskwell {

// The tint's state as the tray shows it.
struct TrayState {
    bool on = false;
    std::string tint; // the tint menu's text; empty when it shows no row
    int darkness = 0;
    std::string pausedUntil; // during a pause, its end on the local clock; empty otherwise
};

// "Duskwell: On, Gray, 85", "Duskwell: Off, Gray, 85" or "Duskwell: Paused until 22:15, Gray, 85".
std::string trayToolTip(const TrayState& state);

} // namespace duskwell
