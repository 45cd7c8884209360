// Whether the desktop session is a Wayland one, however it shows, and which compositor socket
// serves it: decided from facts gathered before Qt starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace duskwell::platform {

// What the environment and the servers say about the session.
struct WaylandSigns {
    std::optional<std::string> sessionType;    // XDG_SESSION_TYPE
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY, when set and not empty
    bool waylandDisplayAnswers = false;        // a compositor listens where it names
    bool xServerAnswers = false;               // DISPLAY names an X server that let us in
    bool xServerIsXwayland = false;            // ... and that server is a Wayland compositor's
    std::optional<std::string> runtimeFolder;  // XDG_RUNTIME_DIR, where compositors listen
    std::vector<std::string> listeningSockets; // compositor sockets there that answer, best first
};

struct WaylandVerdict {
    enum class Kind {
        NotWayland, // an X11 session (or none at all): nothing to change
        Reachable,  // WAYLAND_DISPLAY names a compositor that answers: nothing to change
        Found,      // a Wayland session whose compositor listens at socket: use that one
        Unreachable // a Wayland session whose compositor cannot be found: problem says why
    };
    Kind kind = Kind::NotWayland;
    std::string socket;
    std::string problem;
};

// Any one sign makes a Wayland session: the session type says so, the X server is XWayland, or
// (with no X server of its own to speak for the session) a compositor listens in the runtime
// folder. In a Wayland session the X route must never be taken, since a window on XWayland
// takes the clicks meant for the native windows beneath it.
WaylandVerdict judgeWaylandSession(const WaylandSigns& signs);

} // namespace duskwell::platform
