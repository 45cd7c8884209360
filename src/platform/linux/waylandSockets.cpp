// Where Wayland compositors listen, found without a Wayland library: plain local sockets.
#include "platform/linux/waylandSockets.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace duskwell::platform {

namespace {

bool socketAnswers(const std::string& path)
{
    // The path must fit in sun_path together with its terminating NUL, so a path of
    // sizeof(sun_path) bytes or more, or an empty one, counts as no answer.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Non-blocking, so connect returns at once instead of waiting on a listener whose queue is
    // full.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A local connect is settled at once: accepted, queued (a busy listener is still one), or
    // refused by a socket nobody listens on.
    const int done = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // Any other failure, such as a refused connection or a missing file, means nothing listens
    // there.
    const bool answers = done == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return answers;
}

// wayland-N by N, then the other names by name.
bool comesFirst(const std::string& a, const std::string& b)
{
    // Takes for granted that name begins with "wayland-", as every name listeningCompositors keeps
    // does. At most six digits keeps strtol far inside long; any other tail gives -1.
    const auto number = [](const std::string& name) -> long {
        const std::string_view tail = std::string_view(name).substr(std::strlen("wayland-"));
        if (tail.empty() || tail.size() > 6 ||
            !std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return -1;
        return std::strtol(std::string(tail).c_str(), nullptr, 10);
    };
    const long na = number(a), nb = number(b);
    // A numbered name always comes before an unnumbered one.
    if ((na < 0) != (nb < 0))
        return na >= 0;
    // For example wayland-2 sorts before wayland-10, where plain string order would put wayland-10
    // first.
    if (na >= 0 && na != nb)
        return na < nb;
    // Equal numbers (wayland-01 and wayland-1) or two unnumbered names fall back to string order,
    // so the order stays strict.
    return a < b;
}

const char* setValue(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value counts the same as an unset one.
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

std::string waylandSocketPath(const std::string& display, const char* runtimeFolder)
{
    if (!display.empty() && display.front() == '/')
        return display;
    if (runtimeFolder == nullptr || *runtimeFolder == '\0')
        return {};
    // For example "wayland-1" with runtime folder "/run/user/1000" gives
    // "/run/user/1000/wayland-1".
    return std::string(runtimeFolder) + "/" + display;
}

std::vector<std::string> listeningCompositors(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Lock files sit beside the sockets and are skipped.
        if (!name.starts_with("wayland-") || name.ends_with(".lock") || name.size() > 64)
            continue;
        struct stat info = {};
        const std::string path = folder + "/" + name;
        // lstat, so a link is not taken for a socket; only sockets that accept a connection are
        // kept.
        if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && socketAnswers(path))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), comesFirst);
    return names;
}

WaylandSigns waylandSignsFromEnvironment()
{
    WaylandSigns signs;
    if (const char* type = setValue("XDG_SESSION_TYPE"))
        signs.sessionType = type;
    const char* runtime = setValue("XDG_RUNTIME_DIR");
    if (runtime != nullptr)
        signs.runtimeFolder = runtime;
    if (const char* display = setValue("WAYLAND_DISPLAY")) {
        signs.waylandDisplay = display;
        signs.waylandDisplayAnswers = socketAnswers(waylandSocketPath(display, runtime));
    }
    // A socket handed over by the compositor that started this program: it is the session's.
    if (setValue("WAYLAND_SOCKET") != nullptr) {
        // The handed-over socket is not probed; without WAYLAND_DISPLAY its name is taken as
        // wayland-0.
        signs.waylandDisplay = signs.waylandDisplay.value_or("wayland-0");
        signs.waylandDisplayAnswers = true;
    }
    // The runtime folder is scanned only when neither variable gave a compositor that answers.
    if (runtime != nullptr && !signs.waylandDisplayAnswers)
        signs.listeningSockets = listeningCompositors(runtime);
    return signs;
}

std::optional<std::string> reachableCompositor()
{
    const WaylandSigns signs = waylandSignsFromEnvironment();
    if (signs.waylandDisplayAnswers)
        return signs.waylandDisplay;
    if (!signs.listeningSockets.empty())
        return signs.listeningSockets.front();
    return std::nullopt;
}

} // namespace duskwell::platform
