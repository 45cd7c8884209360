// Whether an X server is XWayland: a Wayland compositor's, serving the X clients of its session.
#pragma once

#include <xcb/xcb.h>

namespace duskwell::platform {

// By the XWAYLAND extension newer servers announce, or else by the names XWayland gives its
// RandR outputs (XWAYLAND0, XWAYLAND1...).
bool isXwayland(xcb_connection_t* connection, int screen);

} // namespace duskwell::platform
