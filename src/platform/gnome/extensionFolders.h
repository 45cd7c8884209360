// Where GNOME Shell looks for an extension's files, by the XDG base directory rule.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace duskwell::platform {

// What the folders depend on; nothing for an unset variable.
struct DataEnvironment {
    std::optional<std::string> xdgDataHome; // $XDG_DATA_HOME
    std::optional<std::string> home;        // $HOME
    std::optional<std::string> xdgDataDirs; // $XDG_DATA_DIRS, folders separated by ':'
};

// The folders, most personal first, that would hold the extension `uuid`: "gnome-shell/
// extensions/<uuid>" in $XDG_DATA_HOME (else ~/.local/share), then in each of $XDG_DATA_DIRS
// (else /usr/local/share and /usr/share). Relative paths are ignored, as the rule says, so the
// answer never depends on the current folder.
std::vector<std::string> extensionFolders(const DataEnvironment& environment,
                                          const std::string& uuid);

} // namespace duskwell::platform
