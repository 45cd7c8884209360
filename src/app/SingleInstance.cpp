// Keeps one Duskwell per display: a later launch hands its request to the running one.
#include "app/SingleInstance.h"

#include "command/instanceKey.h"
#include "command/launch.h"
#include "platform/DisplayClaim.h"
#include "platform/Native.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>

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
    if (m_display.claim() == platform::DisplayClaim::Outcome::HeldByOther) {
        if (const auto role = askDisplayHolder(request))
            return *role;
        // Whoever holds the display is no Duskwell: it must not keep the user from one.
        qWarning("duskwell: the display's claim is held by %s, which is not a Duskwell; starting "
                 "anyway.",
                 m_display.holderDescription().c_str());
    }
    if (m_lockPath.isEmpty()) {
        qWarning("duskwell: no private runtime folder for the lock and the socket; only the "
                 "display keeps this Duskwell single.");
        return Role::First;
    }
    if (m_lock.tryLock(0)) {
        if (const auto problem = m_server.listen(m_socketPath))
            qWarning("duskwell: cannot listen on %s: %s", qPrintable(m_socketPath),
                     qPrintable(*problem));
        else
            m_display.publish(m_socketPath.toStdString());
        return Role::First;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        qWarning("duskwell: cannot take the lock %s; not checking for another instance.",
                 qPrintable(m_lockPath));
        return Role::First;
    }
    return askHolder(request);
}

SingleInstance::Role SingleInstance::ask(const InstanceRequest& request)
{
    if (m_display.heldByOther()) {
        if (const auto role = askDisplayHolder(request))
            return *role;
        qWarning("duskwell: the display's claim is held by %s, which is not a Duskwell.",
                 m_display.holderDescription().c_str());
    }
    if (m_lockPath.isEmpty())
        return Role::Absent;
    if (m_lock.tryLock(0)) {
        m_lock.unlock();
        return Role::Absent;
    }
    // A lock that cannot be read at all: an instance may still be listening.
    if (m_lock.error() != QLockFile::LockFailedError) {
        const Role role = askHolder(request);
        return role == Role::Unanswered ? Role::Absent : role;
    }
    return askHolder(request);
}

SingleInstance::Role SingleInstance::askHolder(const InstanceRequest& request)
{
    m_reply = askInstance(m_socketPath, request, QDeadlineTimer(kAnswerTimeoutMs));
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
                              QDeadlineTimer(kPublishedConnectMs), &reach);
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
        // must not tell it anything): only the display carries a plain request there.
        if (request.kind == InstanceRequest::Kind::Raise && m_display.askHolderToRaise()) {
            m_reply = InstanceReply{InstanceReply::Kind::Raised, {}};
            return Role::Second;
        }
        return Role::Unanswered;
    case Reach::NoListener:
        break;
    }
    // No socket published, or nothing listening where it says: not a Duskwell, which always
    // listens where it published.
    return std::nullopt;
}

void SingleInstance::setRequestHandler(InstanceServer::Handler handler)
{
    m_handler = handler;
    m_server.setHandler(std::move(handler));
}

} // namespace duskwell
