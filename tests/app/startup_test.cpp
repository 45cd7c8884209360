// Which Qt platform the program forces before the application object exists.
#include "app/startup.h"

#include <gtest/gtest.h>

using namespace duskwell;

// The three inputs are the Wayland display, the X display and the user's own platform choice. A
// null and an empty string count alike as unset, and nullopt means the program forces nothing.
TEST(ForcedQtPlatform, WaylandInAWaylandSessionUnlessTheUserChose)
{
    struct Row {
        const char* name;
        const char* wayland;
        const char* display;
        const char* qpa;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        // X stays as Qt's second choice, for a Qt without its Wayland plug-in.
        {"Wayland session with XWayland", "wayland-0", ":0", nullptr, "wayland;xcb"},
        {"empty platform choice counts as none", "wayland-0", ":0", "", "wayland;xcb"},
        {"Wayland without XWayland", "wayland-0", nullptr, nullptr, "wayland"},
        {"the user's choice stays", "wayland-0", ":0", "xcb", std::nullopt},
        {"plain X11 session", nullptr, ":0", nullptr, std::nullopt},
        {"empty Wayland display", "", ":0", nullptr, std::nullopt},
        {"no display at all", nullptr, nullptr, nullptr, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Given a Wayland display and no choice of the user's, the result is "wayland", followed
        // by ";xcb" only when an X display is also present.
        EXPECT_EQ(forcedQtPlatform(row.wayland, row.display, row.qpa), row.expected);
    }
}

TEST(QtLoggingRules, QtsWarningsAreQuietUnlessTheUserSetsRules)
{
    // With no rules set by the user, a rule set comes back that turns off qt.* warnings and names
    // no critical rule.
    const auto quiet = qtLoggingRules(nullptr);
    ASSERT_TRUE(quiet);
    EXPECT_NE(quiet->find("qt.*.warning=false"), std::string::npos);
    EXPECT_EQ(quiet->find("critical"), std::string::npos) << "critical messages still show";
    // An empty value counts as unset. Any rule the user writes gives nullopt, so the user's rules
    // stay in force.
    EXPECT_EQ(qtLoggingRules(""), quiet);
    EXPECT_EQ(qtLoggingRules("qt.qpa.*=true"), std::nullopt);
}
