// The later launch's end of the instance channel, on a plain local socket: no toolkit, so the
// command front and the full program ask the running Duskwell the same way.
#include "command/instanceClient.h"

#include "platform/LocalPeer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace duskwell {

namespace {

using Clock = std::chrono::steady_clock;

// A line and its break; anything longer without a break is not a message.
constexpr std::size_t kMaxLine = kMaxMessageLength + 1;

class Socket {
public:
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

int remainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Waits for events on fd until the deadline; false when it passed first or the wait failed.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Nothing once connected; else why not: NoListener or Denied.
std::optional<Reach> connectTo(const Socket& socket, const std::string& path,
                               Clock::time_point deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that does not fit is not one a listener could have bound.
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return Reach::NoListener;
    std::memcpy(address.sun_path, path.data(), path.size());
    int error = 0;
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = errno;
        // A full backlog counts as nobody listening yet.
        if ((error == EINPROGRESS || error == EINTR) && waitFor(socket.fd(), POLLOUT, deadline)) {
            socklen_t length = sizeof(error);
            if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    if (error == 0)
        return std::nullopt;
    return error == EACCES || error == EPERM ? Reach::Denied : Reach::NoListener;
}

bool sendAll(const Socket& socket, const std::string& line, Clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < line.size()) {
        // MSG_NOSIGNAL: a listener that went away is an error here, not the end of this launch.
        const ssize_t n = ::send(socket.fd(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(socket.fd(), POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The first line the listener sends, with its break; nothing when none came in time, the
// connection ended first, or the text grew past a message's length without one.
std::optional<std::string> readLine(const Socket& socket, Clock::time_point deadline)
{
    std::string received;
    char buffer[512];
    for (;;) {
        if (const auto end = received.find('\n'); end != std::string::npos)
            return received.substr(0, end + 1);
        if (received.size() > kMaxLine || !waitFor(socket.fd(), POLLIN, deadline))
            return std::nullopt;
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof(buffer), 0);
        if (n > 0)
            received.append(buffer, std::size_t(n));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return std::nullopt;
    }
}

} // namespace

ChannelAnswer askOnce(const std::string& path, const InstanceRequest& request, int timeoutMs,
                      int greetingMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const Socket socket;
    if (socket.fd() < 0)
        return {};
    if (const auto failed = connectTo(socket, path, deadline))
        return {*failed, std::nullopt};
    // Anyone can listen at a path another program published: a request may change the tint, and
    // its answer is printed, so only this user's own process is talked to.
    if (!platform::peerIsThisUser(socket.fd()))
        return {Reach::OtherUser, std::nullopt};
    // This user's own sockets are many (the session bus, the X server for root): the address came
    // from whoever holds the display's claim, so the listener must show it is a Duskwell before
    // it hears a word.
    const auto greeted =
        greetingMs < 0 ? deadline
                       : std::min(deadline, Clock::now() + std::chrono::milliseconds(greetingMs));
    if (readLine(socket, greeted) != kGreeting)
        return {Reach::NotDuskwell, std::nullopt};
    if (!sendAll(socket, encodeRequest(request), deadline))
        return {Reach::Silent, std::nullopt};
    const auto line = readLine(socket, deadline);
    auto reply = line ? decodeReply(*line) : std::nullopt;
    return {reply ? Reach::Answered : Reach::Silent, std::move(reply)};
}

} // namespace duskwell
