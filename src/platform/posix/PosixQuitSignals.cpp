// Turns the signals that end a session (SIGTERM, SIGINT, SIGHUP) into a call on the event loop.
#include "platform/posix/PosixQuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace duskwell::platform {

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// Read by the handler; set before the handlers are installed and cleared after they are removed.
volatile std::sig_atomic_t g_writeFd = -1;

extern "C" void onQuitSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // The socket does not block: when it is full, a wake-up is already pending.
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    errno = savedErrno;
}

} // namespace

PosixQuitSignals::PosixQuitSignals(std::function<void()> onQuit, QObject* parent)
    : QObject(parent), m_onQuit(std::move(onQuit))
{
    // Without the socket pair the signals keep their default effect; nothing else is lost.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
    g_writeFd = m_fds[0];

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &m_previous[i]);
    m_installed = true;
}

PosixQuitSignals::~PosixQuitSignals()
{
    if (m_installed) {
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    g_writeFd = -1;
    delete m_notifier; // before its socket is closed
    for (int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

void PosixQuitSignals::drain()
{
    char buffer[64];
    while (::read(m_fds[1], buffer, sizeof buffer) > 0) {
    }
    if (m_onQuit)
        m_onQuit();
}

} // namespace duskwell::platform
