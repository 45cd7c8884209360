// The user's configuration folder by the XDG base directory rule, from the values it depends on.
#include "platform/xdg/configFolder.h"

#include <filesystem>

namespace duskwell::platform {

namespace {

// The path, when it is absolute and not the filesystem root itself ("/", "//", "/..").
std::optional<std::filesystem::path> usableFolder(const std::optional<std::string>& value)
{
    if (!value || value->empty())
        return std::nullopt;
    const std::filesystem::path folder = std::filesystem::path(*value).lexically_normal();
    if (!folder.is_absolute() || folder == folder.root_path())
        return std::nullopt;
    return folder;
}

} // namespace

std::optional<std::string> xdgConfigFolder(const ConfigEnvironment& environment)
{
    if (const auto folder = usableFolder(environment.xdgConfigHome))
        return folder->string();
    auto home = usableFolder(environment.home);
    if (!home)
        home = usableFolder(environment.accountHome);
    if (!home)
        return std::nullopt;
    return (*home / ".config").string();
}

} // namespace duskwell::platform
