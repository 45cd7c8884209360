// Keeps one Duskwell per display: a later launch hands its request to the running one.
#include "app/SingleInstance.h"

#include "command/instanceKey.h"
#include "command/launch.h"
#include "platform/DisplayClaim.h"
#include "platform/Native.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <QThread>

#include <cerrno>

#include <signal.h>

namespace duskwell {
namespace {

// The display's holder published its socket once it listened: a socket that refuses at once is
// out of this launch's reach (another user's).
constexpr int kPublishedConnectMs = 0;

QString sessionKey()
{
    const QString platform = QGuiApplication::platformName();
    const char* variable = platform == QLatin1String("wayland") ? "WAYLAND_DISPLAY" : "DISPLAY";
    return instanceKey(platform, qEnvironmentVariable(variable));
}

} // namespace

QString instanceKey(const QString& platformName, const QString& display)
{
    return QString::fromStdString(
        duskwell::instanceKey(platformName.toStdString(), display.toStdString()));
}

SingleInstance::SingleInstance(platform::DisplayClaim& display)
    : SingleInstance(QFile::decodeName(platform::runtimeFolder().value_or(std::string()).c_str()),
                     sessionKey(), display)
{
}

SingleInstance::SingleInstance(const QString& folder, const QString& key,
                               platform::DisplayClaim& display)
    : m_display(display),
      // Without a folder there are no files: never the filesystem root's.
      m_socketPath(folder.isEmpty()
                       ? QString()
                       : folder + QStringLiteral("/duskwell-") + key + QStringLiteral(".socket")),
      m_lockPath(folder.isEmpty()
                     ? QString()
                     : folder + QStringLiteral("/duskwell-") + key + QStringLiteral(".lock")),
      m_lock(m_lockPath)
{
    // Held for the whole run, so it never goes stale by age; a lock whose process has died (a
    // crash, kill -9) is stale at once and the next launch takes it over.
    m_lock.setStaleLockTime(0);
    // Through the display only a plain launch can ask: to show the panel.
    m_display.onRaiseRequest([this] {
        if (m_handler)
            m_handler(InstanceRequest{});
    });
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim(const InstanceRequest& request)
{
    bool silentHolder = false;
    if (m_display.claim() == platform::DisplayClaim::Outcome::HeldByOther) {
        if (const auto role = askDisplayHolder(request))
            return *role;
        // Whoever holds the display does not answer as a Duskwell: it must not keep the user from
        // one. This user's own Duskwell, if one runs (a program took the claim from it), still
        // holds the lock below and answers on its socket.
        silentHolder = true;
    }
    const auto starting = [&] {
        if (silentHolder)
            qWarning("duskwell: the display's claim is held by %s, which does not answer as a "
                     "Duskwell; starting anyway.",
                     m_display.holderDescription().c_str());
        return Role::First;
    };
    if (m_lockPath.isEmpty()) {
        qWarning("duskwell: no private runtime folder for the lock and the socket; only the "
                 "display keeps this Duskwell single.");
        return starting();
    }
    if (m_lock.tryLock(0)) {
        listen();
        return starting();
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        qWarning("duskwell: cannot take the lock %s; not checking for another instance.",
                 qPrintable(m_lockPath));
        return starting();
    }
    Reach reach = Reach::NoListener;
    const Role role = askHolder(request, &reach);
    // Nothing ever listened while we waited: the holder was a launch that ended before it could
    // (a failed start), not a Duskwell. The lock is free again unless another launch won it.
    if (role == Role::Unanswered && reach == Reach::NoListener && m_lock.tryLock(0)) {
        listen();
        return starting();
    }
    return role;
}

SingleInstance::Role SingleInstance::ask(const InstanceRequest& request)
{
    if (m_display.heldByOther()) {
        if (const auto role = askDisplayHolder(request))
            return *role;
        if (!lockHeld())
            qWarning("duskwell: the display's claim is held by %s, which does not answer as a "
                     "Duskwell.",
                     m_display.holderDescription().c_str());
    }
    if (m_lockPath.isEmpty())
        return Role::Absent;
    // Only looked at, never taken, however briefly: a launch that tried the lock in that moment
    // would take this question for a running Duskwell and not start (a status bar asks at login,
    // as the session's Duskwell starts).
    if (!lockHeld())
        return Role::Absent;
    return askHolder(request);
}

bool SingleInstance::lockHeld() const
{
    if (!QFileInfo::exists(m_lockPath))
        return false;
    qint64 pid = 0;
    QString host;
    QString application;
    // A lock file being written this moment reads as nothing yet: its holder is starting.
    if (!m_lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return true;
    if (host != QSysInfo::machineHostName())
        return true; // a holder elsewhere, on a shared folder: only its socket can tell
    // Signal 0 sends nothing: it only says whether the process is there (EPERM: another user's).
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void SingleInstance::listen()
{
    if (const auto problem = m_server.listen(m_socketPath))
        qWarning("duskwell: cannot listen on %s: %s", qPrintable(m_socketPath),
                 qPrintable(*problem));
    else
        m_display.publish(m_socketPath.toStdString());
}

SingleInstance::Role SingleInstance::askHolder(const InstanceRequest& request, Reach* reach)
{
    m_reply = askInstance(m_socketPath, request, QDeadlineTimer(kAnswerTimeoutMs),
                          QDeadlineTimer(QDeadlineTimer::Forever), reach);
    return m_reply ? Role::Second : Role::Unanswered;
}

std::optional<SingleInstance::Role> SingleInstance::askDisplayHolder(const InstanceRequest& request)
{
    // A Duskwell publishes its socket right after claiming the display: give it that moment.
    const QDeadlineTimer published(kPublishMs);
    QString address;
    while ((address = QString::fromStdString(m_display.holderAddress())).isEmpty() &&
           !published.hasExpired())
        QThread::msleep(kPublishPollMs);

    // Through the holder's own socket where this launch can reach it, so that any request is
    // answered; else a plain one through the display, which delivers it but carries no answer.
    Reach reach = Reach::NoListener;
    if (!address.isEmpty()) {
        m_reply = askInstance(address, request, QDeadlineTimer(kAnswerTimeoutMs),
                              QDeadlineTimer(kPublishedConnectMs), &reach, kGreetingMs);
        if (m_reply)
            return Role::Second;
    }
    switch (reach) {
    case Reach::Answered:
    case Reach::Silent:
        return Role::Unanswered; // this user's Duskwell, busy or stuck
    case Reach::OtherUser:
    case Reach::Denied:
        // Another user's Duskwell, whose socket is out of reach (or reachable only by root, who
        // must not tell it anything): only the display carries a plain request there, and a
        // Duskwell answers that it heard it.
        if (request.kind == InstanceRequest::Kind::Raise && m_display.askHolderToRaise()) {
            m_reply = InstanceReply{InstanceReply::Kind::Raised, {}};
            return Role::Second;
        }
        // This user's own Duskwell may run beside it, having lost the claim: it answers on its
        // socket. A plain launch whose raise went unheard starts, kept single by the lock.
        if (lockHeld() || request.kind == InstanceRequest::Kind::Raise)
            return std::nullopt;
        return Role::Unanswered;
    case Reach::NotDuskwell:
    case Reach::NoListener:
        break;
    }
    // No socket published, nothing listening where it says, or a listener that does not greet as
    // one: not a Duskwell, which always listens where it published and greets first.
    return std::nullopt;
}

void SingleInstance::setRequestHandler(InstanceServer::Handler handler)
{
    m_handler = handler;
    m_server.setHandler(std::move(handler));
}

} // namespace duskwell
