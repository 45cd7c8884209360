// Where GNOME Shell looks for an extension's files, by the XDG base directory rule.
#include "platform/gnome/extensionFolders.h"

#include <string_view>

namespace duskwell::platform {

namespace {

// An empty path counts as relative, so an empty variable is skipped like an unset one.
bool isAbsolute(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

// Trailing slashes are trimmed down to one separator, but a lone "/" is kept: joined("/a//", "x")
// gives "/a/x", and joined("/", "x") gives "/x", not "//x".
std::string joined(std::string_view folder, std::string_view tail)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    std::string path(folder);
    if (path != "/")
        path += '/';
    return path + std::string(tail);
}

} // namespace

std::vector<std::string> extensionFolders(const DataEnvironment& environment,
                                          const std::string& uuid)
{
    const std::string tail = "gnome-shell/extensions/" + uuid;
    std::vector<std::string> folders;
    // A set but relative $XDG_DATA_HOME falls back to $HOME, just as an unset one does.
    if (environment.xdgDataHome && isAbsolute(*environment.xdgDataHome))
        folders.push_back(joined(*environment.xdgDataHome, tail));
    else if (environment.home && isAbsolute(*environment.home))
        folders.push_back(joined(joined(*environment.home, ".local/share"), tail));

    // An unset or empty list means the default one, as GNOME Shell (GLib) reads it.
    const std::string dirs = environment.xdgDataDirs.value_or("");
    if (dirs.empty()) {
        folders.push_back(joined("/usr/local/share", tail));
        folders.push_back(joined("/usr/share", tail));
        return folders;
    }
    std::string_view rest = dirs;
    // Each ':'-separated entry is taken in order, and only absolute ones are kept: "/a::b:/c/"
    // yields folders under "/a" and "/c". For the last entry find gives npos, so substr takes the
    // whole rest and the loop ends.
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (isAbsolute(entry))
            folders.push_back(joined(entry, tail));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return folders;
}

} // namespace duskwell::platform
