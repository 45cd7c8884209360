// Decisions made before the application object exists.
#pragma once

#include <optional>
#include <string>

namespace duskwell {

// The Qt platform plug-in to force, if any. On a Wayland session with XWayland the program runs
// as an X11 client, since a Wayland client cannot place a click-through layer over the desktop;
// a platform the user chose stays chosen.
std::optional<std::string> forcedQtPlatform(const char* waylandDisplay, const char* display,
                                            const char* qtQpaPlatform);

} // namespace duskwell
