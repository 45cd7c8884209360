// The configuration folder by the XDG rule, for every way the environment can be set.
#include "platform/xdg/configFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace duskwell::platform;

TEST(XdgConfigFolder, FollowsTheXdgRuleAndNeverTheRootOrTheCurrentFolder)
{
    const std::nullopt_t unset = std::nullopt;
    struct Row {
        const char* name;
        ConfigEnvironment environment; // XDG_CONFIG_HOME, HOME, the user database's home
        std::optional<std::string> folder;
    };
    const std::vector<Row> rows = {
        // The usual cases.
        {"HOME only", {unset, "/home/ann", "/home/ann"}, "/home/ann/.config"},
        {"XDG_CONFIG_HOME set", {"/srv/cfg", "/home/ann", "/home/ann"}, "/srv/cfg"},
        {"trailing slash on HOME", {unset, "/home/ann/", "/home/ann"}, "/home/ann/.config"},
        // A relative or empty XDG_CONFIG_HOME is ignored, never taken from the current folder.
        {"relative XDG_CONFIG_HOME", {"cfg", "/home/ann", unset}, "/home/ann/.config"},
        {"dot XDG_CONFIG_HOME", {".", "/home/ann", unset}, "/home/ann/.config"},
        {"empty XDG_CONFIG_HOME", {"", "/home/ann", unset}, "/home/ann/.config"},
        // Without a usable HOME, the home the user database gives.
        {"HOME unset", {unset, unset, "/home/ann"}, "/home/ann/.config"},
        {"HOME empty", {unset, "", "/home/ann"}, "/home/ann/.config"},
        {"HOME relative", {unset, "ann", "/home/ann"}, "/home/ann/.config"},
        {"HOME is the root", {unset, "/", "/home/ann"}, "/home/ann/.config"},
        {"XDG_CONFIG_HOME relative, HOME unset", {"cfg", unset, "/home/ann"}, "/home/ann/.config"},
        // Nothing at the filesystem root, and no folder at all when none is left.
        {"XDG_CONFIG_HOME is the root", {"/", unset, "/home/ann"}, "/home/ann/.config"},
        {"root spelled otherwise", {"//", "/a/..", "/home/ann"}, "/home/ann/.config"},
        {"every home is the root", {unset, "/", "/"}, unset},
        {"no home anywhere", {unset, unset, unset}, unset},
        {"relative everywhere", {"cfg", "home", "ann"}, unset},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(xdgConfigFolder(row.environment), row.folder);
    }
}
