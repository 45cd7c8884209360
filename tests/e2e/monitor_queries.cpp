// Counts how often a program asks the X server for its monitors (RandR GetMonitors), which Qt
// does each time it rescans the displays. Loaded with LD_PRELOAD; the count so far is kept in the
// file named by MONITOR_QUERIES_FILE, rewritten at each query.
#include <xcb/randr.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> queries{0};

void record(long count)
{
    const char* path = std::getenv("MONITOR_QUERIES_FILE");
    if (!path)
        return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%ld\n", count);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // A failed write leaves an older count, which the test reads as fewer queries.
    [[maybe_unused]] const ssize_t written = write(fd, text, static_cast<size_t>(length));
    close(fd);
}

} // namespace

extern "C" xcb_randr_get_monitors_cookie_t
xcb_randr_get_monitors(xcb_connection_t* connection, xcb_window_t window, uint8_t active)
{
    using Query = xcb_randr_get_monitors_cookie_t (*)(xcb_connection_t*, xcb_window_t, uint8_t);
    // Qt's plug-in loads the library privately, out of RTLD_NEXT's reach: open it by name.
    static const auto real = reinterpret_cast<Query>(
        dlsym(dlopen("libxcb-randr.so.0", RTLD_LAZY), "xcb_randr_get_monitors"));
    record(++queries);
    return real(connection, window, active);
}
