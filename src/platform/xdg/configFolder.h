// The user's configuration folder by the XDG base directory rule, from the values it depends on.
#pragma once

#include <optional>
#include <string>

namespace duskwell::platform {

// What the configuration folder depends on; nothing for an unset variable or a missing entry.
struct ConfigEnvironment {
    std::optional<std::string> xdgConfigHome; // $XDG_CONFIG_HOME
    std::optional<std::string> home;          // $HOME
    std::optional<std::string> accountHome;   // the home folder the user database gives
};

// $XDG_CONFIG_HOME when it is an absolute path, else ".config" in the home folder: $HOME when that
// is an absolute path, else the user database's home when that is one. A relative path is
// ignored, as the rule says, so the folder never follows the current folder; the filesystem root
// counts as no folder, so nothing is ever written at it. Nothing when no folder remains.
std::optional<std::string> xdgConfigFolder(const ConfigEnvironment& environment);

} // namespace duskwell::platform
