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

// The rules for Qt's own logging categories, if the program sets them: Qt's warnings about the
// window system (qt.qpa.xcb's "Unhandled client message" and the like) say nothing the user can
// act on, so they stay off the terminal, unless the user set QT_LOGGING_RULES to see them. Qt's
// critical messages still show.
std::optional<std::string> qtLoggingRules(const char* userRules);

} // namespace duskwell
