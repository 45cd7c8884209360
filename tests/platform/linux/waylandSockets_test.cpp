// Where the compositors of a Wayland session are found: real sockets in a folder of the test's.
#include "platform/linux/waylandSockets.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace duskwell::platform;

namespace {

// A socket at path; listening, or left behind as a compositor that ended leaves it.
int socketAt(const std::string& path, bool listening)
{
    // A bound socket that never listens refuses connections, which is how a socket left by an
    // ended compositor behaves.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The zeroed address keeps the last byte of sun_path as the terminating NUL, and a longer path
    // is cut short.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    if (listening) {
        EXPECT_EQ(::listen(fd, 4), 0);
    }
    return fd;
}

} // namespace

TEST(WaylandSockets, OnlyCompositorsThatAnswerAreFoundNumberedOnesFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    std::vector<int> sockets;
    for (const char* name : {"wayland-10", "wayland-kwin", "wayland-1", "x-wayland-2"})
        sockets.push_back(socketAt(folder + "/" + name, true));
    sockets.push_back(socketAt(folder + "/wayland-0", false)); // stale: nothing listens
    sockets.push_back(socketAt(folder + "/wayland-3.lock", true));
    std::ofstream(folder + "/wayland-4") << "a file, not a socket";

    // Only answering sockets whose names start with "wayland-" count, so the stale one, the
    // ".lock" one, the plain file and "x-wayland-2" are all left out; wayland-1 comes before
    // wayland-10, and the named wayland-kwin comes last.
    EXPECT_EQ(listeningCompositors(folder),
              (std::vector<std::string>{"wayland-1", "wayland-10", "wayland-kwin"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(listeningCompositors(folder + "/missing").empty());
    // The descriptors are closed only here, so the listening sockets still answer during both
    // calls above.
    for (const int fd : sockets)
        ::close(fd);
}

TEST(WaylandSockets, ADisplayNamesASocketInTheRuntimeFolderOrAPath)
{
    // A name without a slash is joined to the runtime folder; one starting with a slash is used as
    // it stands, even with no runtime folder; a bare name with a null or empty runtime folder
    // gives "".
    EXPECT_EQ(waylandSocketPath("wayland-1", "/run/user/1000"), "/run/user/1000/wayland-1");
    EXPECT_EQ(waylandSocketPath("/tmp/compositor", "/run/user/1000"), "/tmp/compositor");
    EXPECT_EQ(waylandSocketPath("/tmp/compositor", nullptr), "/tmp/compositor");
    EXPECT_EQ(waylandSocketPath("wayland-1", nullptr), "");
    EXPECT_EQ(waylandSocketPath("wayland-1", ""), "");
}
