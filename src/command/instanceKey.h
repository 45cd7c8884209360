// The session name that keeps one Duskwell per user and display.
#pragma once

#include <string>
#include <string_view>

namespace duskwell {

// The name that tells one desktop session from another for the given Qt platform and display
// value ($DISPLAY for xcb, $WAYLAND_DISPLAY for wayland): ":0" and ":0.0" are one X display.
// Only letters, digits, '.', '_' and '-' remain, so the result is safe as part of a file name.
std::string instanceKey(std::string_view platformName, std::string_view display);

// Where the Duskwell of that session listens, in the user's private runtime folder.
std::string instanceSocketPath(const std::string& folder, std::string_view key);

} // namespace duskwell
