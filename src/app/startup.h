// Decisions made before the application object exists.
#pragma once

#include <optional>
#include <string>

namespace duskwell {

// The Qt platform plug-in to force, if any. In a Wayland session the panel is a native Wayland
// window, as the tint layer is (it runs on a connection of its own, whatever Qt speaks); Qt's
// own choice would be the same, but falls back to nothing. A platform the user chose stays
// chosen.
std::optional<std::string> forcedQtPlatform(const char* waylandDisplay, const char* display,
                                            const char* qtQpaPlatform);

} // namespace duskwell
