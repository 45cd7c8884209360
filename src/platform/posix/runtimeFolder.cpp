// The user's private folder for the files of one session: the single-instance lock and socket.
#include "platform/posix/runtimeFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace duskwell::platform {

bool isPrivateFolder(const std::string& path, uid_t uid)
{
    struct stat info = {};
    // lstat: a link would let its owner point it elsewhere later.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::optional<std::string> privateRuntimeFolder(const char* xdgRuntimeDir, const std::string& temp,
                                                uid_t uid)
{
    if (xdgRuntimeDir && xdgRuntimeDir[0] == '/' && isPrivateFolder(xdgRuntimeDir, uid))
        return std::string(xdgRuntimeDir);
    // Without a runtime folder the session's own, a folder of ours in the shared temporary one.
    // Another user can make that name first: it is used only when it is really ours and private.
    if (temp.empty() || temp.front() != '/')
        return std::nullopt;
    std::string base = temp;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    if (base == "/")
        base.clear();
    const std::string named = base + "/duskwell-" + std::to_string(uid);
    ::mkdir(named.c_str(), 0700);
    if (isPrivateFolder(named, uid))
        return named;
    // One made before, beside the taken name, so later launches share its lock and socket: any
    // private folder of ours is as good as the name, as no one else can have made it.
    const std::string prefix = "duskwell-" + std::to_string(uid) + "-";
    std::vector<std::string> earlier;
    if (DIR* folder = ::opendir(base.empty() ? "/" : base.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.rfind(prefix, 0) == 0 && isPrivateFolder(base + "/" + name, uid))
                earlier.push_back(base + "/" + name);
        }
        ::closedir(folder);
    }
    if (!earlier.empty())
        return *std::min_element(earlier.begin(), earlier.end());
    // A fresh one otherwise.
    std::vector<char> pattern(named.begin(), named.end());
    for (char c : std::string("-XXXXXX"))
        pattern.push_back(c);
    pattern.push_back('\0');
    if (::mkdtemp(pattern.data()) && isPrivateFolder(pattern.data(), uid))
        return std::string(pattern.data());
    return std::nullopt;
}

} // namespace duskwell::platform
