// The home folder the user database gives for the user running the program.
#include "platform/posix/accountHome.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace duskwell::platform {

std::optional<std::string> accountHome()
{
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    // The entry's strings live in buffer, which grows until they fit (NSS entries can be large).
    while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < 1024 * 1024)
        buffer.resize(buffer.size() * 4);
    if (error != 0 || !found || !entry.pw_dir)
        return std::nullopt;
    return std::string(entry.pw_dir);
}

} // namespace duskwell::platform
