// Who is at the other end of a local socket, as the system kernel tells.
#pragma once

#include <cstdint>

namespace duskwell::platform {

/// Whether the process at the other end of the connected local socket runs as the same user as
/// this one; false where the system cannot tell. descriptor is the socket's file descriptor.
bool peerIsThisUser(std::intptr_t descriptor);

} // namespace duskwell::platform
