// What the tray icon says: its tooltip, pure so every wording is checked without a desktop.
#include "tray/trayText.h"

namespace duskwell {

std::string trayToolTip(const TrayState& state)
{
    const std::string switchText = !state.pausedUntil.empty() ? "Paused until " + state.pausedUntil
                                   : state.on                 ? std::string("On")
                                                              : std::string("Off");
    std::string text = "Duskwell: " + switchText + ", " + (state.tint.empty() ? "-" : state.tint) +
                       ", " + std::to_string(state.darkness);
    const int warmth = state.warmthShown.value_or(state.warmth);
    if (warmth != kWarmthNeutral) {
        text += ", " + std::to_string(warmth) + " K";
        if (!state.warmthNote.empty())
            text += " (" + state.warmthNote + ')';
    }
    return text;
}

} // namespace duskwell
