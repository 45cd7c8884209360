// Where Wayland compositors listen, found without a Wayland library: plain local sockets.
#pragma once

#include "platform/waylandSession.h"

#include <optional>
#include <string>
#include <vector>

namespace duskwell::platform {

// The socket a WAYLAND_DISPLAY value names: a path as it is, a name inside the runtime folder;
// empty when a name has no runtime folder to be in.
std::string waylandSocketPath(const std::string& display, const char* runtimeFolder);

// The compositor sockets in folder that accept a connection, by their names (wayland-0,
// wayland-1... in that order, then any other wayland-* by name): a socket left behind by a
// compositor that ended refuses, and is passed over.
std::vector<std::string> listeningCompositors(const std::string& folder);

// What the environment and the runtime folder say; the X server's part is left to the caller.
WaylandSigns waylandSignsFromEnvironment();

// The compositor a later launch should look for the running Duskwell at: WAYLAND_DISPLAY when a
// compositor answers there, else the first that listens in the runtime folder.
std::optional<std::string> reachableCompositor();

} // namespace duskwell::platform
