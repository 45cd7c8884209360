// Whether a session is a Wayland one however it shows, and which compositor serves it.
#include "platform/waylandSession.h"

#include <gtest/gtest.h>

using namespace duskwell::platform;
using Kind = WaylandVerdict::Kind;

TEST(WaylandSession, AnySignMakesAWaylandSessionAndItsCompositorIsFoundOrMissed)
{
    struct Row {
        const char* name;
        WaylandSigns signs;
        Kind kind;
        const char* socket;
    };
    // The sockets found in the runtime folder; where a compositor is found among two, the first
    // listed, "wayland-0", is the one expected.
    const std::vector<std::string> none;
    const std::vector<std::string> two = {"wayland-0", "wayland-1"};
    // By position, the signs read as the session type, WAYLAND_DISPLAY, whether it answers,
    // whether an X server answers, whether that server is XWayland, the runtime folder and its
    // sockets, as the row names and the next test's messages use them.
    const Row rows[] = {
        {"an X11 session",
         {"x11", {}, false, true, false, "/run/user/1", none},
         Kind::NotWayland,
         ""},
        {"no signs at all, X answers",
         {{}, {}, false, true, false, "/run/user/1", none},
         Kind::NotWayland,
         ""},
        {"a stale WAYLAND_DISPLAY alone is no sign",
         {{}, "wayland-9", false, true, false, "/run/user/1", none},
         Kind::NotWayland,
         ""},
        {"a nested compositor in an X11 session",
         {"x11", {}, false, true, false, "/run/user/1", two},
         Kind::NotWayland,
         ""},
        {"WAYLAND_DISPLAY answers",
         {"x11", "wayland-1", true, true, false, "/run/user/1", none},
         Kind::Reachable,
         "wayland-1"},
        {"session type, variable unset",
         {"wayland", {}, false, true, false, "/run/user/1", two},
         Kind::Found,
         "wayland-0"},
        {"XWayland, variable stale",
         {{}, "wayland-9", false, true, true, "/run/user/1", two},
         Kind::Found,
         "wayland-0"},
        {"XWayland under a session type that says x11",
         {"x11", {}, false, true, true, "/run/user/1", {"wayland-kwin"}},
         Kind::Found,
         "wayland-kwin"},
        {"a compositor socket, no X server",
         {{}, {}, false, false, false, "/run/user/1", two},
         Kind::Found,
         "wayland-0"},
        {"XWayland, no compositor socket",
         {{}, {}, false, true, true, "/run/user/1", none},
         Kind::Unreachable,
         ""},
        {"session type, no runtime folder",
         {"wayland", {}, false, false, false, {}, none},
         Kind::Unreachable,
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const WaylandVerdict verdict = judgeWaylandSession(row.signs);
        EXPECT_EQ(verdict.kind, row.kind);
        // The socket is compared only when a compositor was named; for the other kinds the row's
        // socket is not checked.
        if (row.kind == Kind::Found || row.kind == Kind::Reachable) {
            EXPECT_EQ(verdict.socket, row.socket);
        }
        // Only an Unreachable verdict carries an explanation, and it mentions the Wayland session;
        // every other verdict must leave the problem empty.
        if (row.kind == Kind::Unreachable) {
            EXPECT_NE(verdict.problem.find("Wayland session"), std::string::npos);
        } else {
            EXPECT_TRUE(verdict.problem.empty());
        }
    }
}

// The message gives one phrase for each sign that was checked and failed, quoting the stale
// display name and the runtime folder from the signs.
TEST(WaylandSession, AnUnreachableCompositorIsExplainedByWhatIsMissing)
{
    const WaylandVerdict stale =
        judgeWaylandSession({{}, "wayland-9", false, true, true, "/run/user/1", {}});
    EXPECT_NE(stale.problem.find("the X server is XWayland"), std::string::npos);
    EXPECT_NE(stale.problem.find("nothing answers at WAYLAND_DISPLAY \"wayland-9\""),
              std::string::npos);
    EXPECT_NE(stale.problem.find("no compositor listens in /run/user/1"), std::string::npos);

    // With no runtime folder at all, the message names XDG_RUNTIME_DIR instead of a folder.
    const WaylandVerdict unset = judgeWaylandSession({"wayland", {}, false, false, false, {}, {}});
    EXPECT_NE(unset.problem.find("XDG_SESSION_TYPE is wayland"), std::string::npos);
    EXPECT_NE(unset.problem.find("WAYLAND_DISPLAY is not set"), std::string::npos);
    EXPECT_NE(unset.problem.find("XDG_RUNTIME_DIR"), std::string::npos);
}
