// Who is at the other end of a local socket, as the system kernel tells.
#include "platform/LocalPeer.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace duskwell::platform {

#ifdef SO_PEERCRED

// Linux: the credentials the peer had when it connected or listened, which it cannot forge.
bool peerIsThisUser(std::intptr_t descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                        &size) == 0 &&
           size == sizeof credentials && credentials.uid == ::getuid();
}

#else

// macOS and the BSDs: the same from the kernel, by another call.
bool peerIsThisUser(std::intptr_t descriptor)
{
    uid_t user = 0;
    gid_t group = 0;
    return ::getpeereid(static_cast<int>(descriptor), &user, &group) == 0 && user == ::getuid();
}

#endif

} // namespace duskwell::platform
