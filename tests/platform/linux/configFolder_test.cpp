// The configuration folder as the Linux desktop reads it from the real environment.
#include "platform/Native.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace duskwell;

namespace {

// Returns the variable's value, or nullopt when it is unset, so an unset variable and one set to
// an empty value stay apart when put back.
std::optional<QByteArray> saved(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

// Sets the variable to value, or unsets it when value is nullopt; the loop uses it both to apply a
// row and to put the saved values back.
void restore(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

TEST(ConfigFolder, FollowsTheXdgRuleWhateverTheEnvironment)
{
    const std::optional<QByteArray> xdg = saved("XDG_CONFIG_HOME");
    const std::optional<QByteArray> home = saved("HOME");
    // The user database's home is read before any row touches HOME, because the first row expects
    // configFolder to fall back to it once HOME is unset.
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const std::string accountConfig = std::string(account->pw_dir) + "/.config";

    struct Row {
        const char* name;
        std::optional<QByteArray> xdgConfigHome, home;
        std::optional<std::string> folder;
    };
    const std::vector<Row> rows = {
        {"HOME unset: the user database's home", std::nullopt, std::nullopt, accountConfig},
        {"relative XDG_CONFIG_HOME ignored", "config", "/home/somebody", "/home/somebody/.config"},
        {"absolute XDG_CONFIG_HOME", "/tmp/cfg", "/home/somebody", "/tmp/cfg"},
    };
    // A relative XDG_CONFIG_HOME is passed over, so "config" yields HOME's .config folder.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restore("XDG_CONFIG_HOME", row.xdgConfigHome);
        restore("HOME", row.home);
        const std::optional<std::string> folder = platform::configFolder();
        // The saved environment is put back before the check, so a failing row never leaves its
        // values for later tests.
        restore("XDG_CONFIG_HOME", xdg);
        restore("HOME", home);
        EXPECT_EQ(folder, row.folder);
    }
}
