// Who is at the other end of a local socket: a system without POSIX credentials cannot tell.
#include "platform/LocalPeer.h"

namespace duskwell::platform {

bool peerIsThisUser(std::intptr_t)
{
    return false;
}

} // namespace duskwell::platform
