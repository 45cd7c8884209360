// Keeps one Duskwell per user and display: a second launch asks the first to show its panel.
#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace duskwell {
namespace {

// The one request a later launch sends, and the answer it waits for.
constexpr char kRaiseRequest[] = "raise\n";
constexpr char kRaisedAnswer[] = "raised\n";
// Covers the first instance's own start-up, between taking the lock and listening, and a first
// instance busy for a moment.
constexpr int kAnswerTimeoutMs = 5000;
constexpr int kRetryPauseMs = 50;
// A socket's path must fit in about 100 bytes; a display value is short, but it comes from the
// environment.
constexpr qsizetype kMaxKeyLength = 48;

QString sessionKey()
{
    const QString platform = QGuiApplication::platformName();
    const char* variable = platform == QLatin1String("wayland") ? "WAYLAND_DISPLAY" : "DISPLAY";
    return instanceKey(platform, qEnvironmentVariable(variable));
}

bool isSafeInFileName(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'.' || c == u'_' || c == u'-';
}

} // namespace

QString instanceKey(const QString& platformName, const QString& display)
{
    QString place = display;
    if (platformName == QLatin1String("xcb")) {
        // host:display.screen; the screens of one display share one desktop session.
        const qsizetype colon = place.lastIndexOf(u':');
        const qsizetype dot = colon < 0 ? -1 : place.indexOf(u'.', colon);
        if (dot > colon)
            place.truncate(dot);
    }
    QString key = (platformName + u'-' + place).left(kMaxKeyLength);
    for (QChar& c : key) {
        if (!isSafeInFileName(c))
            c = u'_';
    }
    return key;
}

SingleInstance::SingleInstance()
    : SingleInstance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                     sessionKey())
{
}

SingleInstance::SingleInstance(const QString& folder, const QString& key)
    : m_socketPath(folder + QStringLiteral("/duskwell-") + key + QStringLiteral(".socket")),
      m_lock(folder + QStringLiteral("/duskwell-") + key + QStringLiteral(".lock"))
{
    // Held for the whole run, so it never goes stale by age; a lock whose process has died (a
    // crash, kill -9) is stale at once and the next launch takes it over.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim()
{
    if (m_lock.tryLock(0)) {
        listen();
        return Role::First;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        qWarning("Duskwell: cannot take the lock %s; not checking for another instance.",
                 qPrintable(m_socketPath));
        return Role::First;
    }
    if (askFirstToRaise())
        return Role::Second;
    qWarning("Duskwell is already running on this display but did not answer; not starting.");
    return Role::Unanswered;
}

bool SingleInstance::askFirstToRaise()
{
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(kRaiseRequest);
            while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime())))
                ;
            return socket.canReadLine() && socket.readLine() == kRaisedAnswer;
        }
        // The first instance holds the lock but is not listening yet.
        QThread::msleep(kRetryPauseMs);
    }
    return false;
}

void SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by an instance that crashed would make listen() fail; holding the lock shows
    // that no live instance owns it.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        qWarning("Duskwell: cannot listen on %s: %s", qPrintable(m_socketPath),
                 qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
}

void SingleInstance::serveConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // Anything longer than the request without a line end is not a request.
                if (socket->bytesAvailable() > qint64(sizeof kRaiseRequest))
                    socket->abort();
                return;
            }
            if (socket->readLine(sizeof kRaiseRequest + 1) == kRaiseRequest) {
                if (m_raise)
                    m_raise();
                socket->write(kRaisedAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace duskwell
