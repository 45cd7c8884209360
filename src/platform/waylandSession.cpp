// Whether the desktop session is a Wayland one, however it shows, and which compositor socket
// serves it: decided from facts gathered before Qt starts.
#include "platform/waylandSession.h"

namespace duskwell::platform {

WaylandVerdict judgeWaylandSession(const WaylandSigns& signs)
{
    if (signs.waylandDisplay && signs.waylandDisplayAnswers)
        return {WaylandVerdict::Kind::Reachable, *signs.waylandDisplay, {}};

    std::string why;
    if (signs.sessionType == "wayland")
        why = "XDG_SESSION_TYPE is wayland";
    else if (signs.xServerIsXwayland)
        why = "the X server is XWayland";
    // A compositor in an X11 session (a nested one, in a window) leaves the X server to speak
    // for the session.
    else if (!signs.listeningSockets.empty() && !signs.xServerAnswers)
        why = "a compositor listens in " + signs.runtimeFolder.value_or("the runtime folder");
    else
        return {};

    if (!signs.listeningSockets.empty())
        return {WaylandVerdict::Kind::Found, signs.listeningSockets.front(), {}};

    const std::string named = signs.waylandDisplay ? "nothing answers at WAYLAND_DISPLAY \"" +
                                                         *signs.waylandDisplay + "\""
                                                   : "WAYLAND_DISPLAY is not set";
    const std::string folder = signs.runtimeFolder
                                   ? "no compositor listens in " + *signs.runtimeFolder
                                   : "XDG_RUNTIME_DIR, where compositors listen, is not set";
    return {WaylandVerdict::Kind::Unreachable,
            {},
            "this is a Wayland session (" + why +
                "), but its compositor cannot be reached: " + named + ", and " + folder +
                ". Duskwell lays no tint through XWayland, where it would take the clicks meant "
                "for your windows. Start Duskwell from the desktop session, with WAYLAND_DISPLAY "
                "set."};
}

} // namespace duskwell::platform
