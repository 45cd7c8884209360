// Where Duskwell looks for its GNOME Shell extension's files: the folders GNOME Shell searches.
#include "platform/gnome/extensionFolders.h"

#include <gtest/gtest.h>

using duskwell::platform::DataEnvironment;
using duskwell::platform::extensionFolders;

TEST(ExtensionFolders, FollowTheXdgDataFolders)
{
    const std::string tail = "/gnome-shell/extensions/tint@x";
    using Folders = std::vector<std::string>;
    const Folders systemDefault = {"/usr/local/share" + tail, "/usr/share" + tail};
    const struct {
        const char* name;
        DataEnvironment environment;
        Folders expected;
    } rows[] = {
        // The user's folder first, as GNOME Shell lets it win.
        {"defaults",
         {std::nullopt, "/home/u", std::nullopt},
         {"/home/u/.local/share" + tail, systemDefault[0], systemDefault[1]}},
        {"data home set",
         {"/data/", "/home/u", ""},
         {"/data" + tail, systemDefault[0], systemDefault[1]}},
        {"relative data home falls back to HOME",
         {"share", "/home/u", std::nullopt},
         {"/home/u/.local/share" + tail, systemDefault[0], systemDefault[1]}},
        {"no home at all", {std::nullopt, "relative", std::nullopt}, systemDefault},
        // Relative entries would depend on the current folder; an empty one is no folder.
        {"data dirs",
         {std::nullopt, "/", "/opt/share:rel::/usr/share/"},
         {"/.local/share" + tail, "/opt/share" + tail, "/usr/share" + tail}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extensionFolders(row.environment, "tint@x"), row.expected);
    }
}
