// The line a later launch sends to the running Duskwell and the line it answers, over a local
// socket. Only the carrying: which launch is the running one is decided elsewhere.
#include "app/InstanceChannel.h"

#include "command/instanceClient.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

#include <climits>

namespace duskwell {

namespace {

constexpr int kRetryPauseMs = 50;
// A line and its break; anything longer without a break is not a message.
constexpr qint64 kMaxLine = qint64(kMaxMessageLength) + 1;

} // namespace

InstanceServer::InstanceServer() = default;

InstanceServer::~InstanceServer() = default;

std::optional<QString> InstanceServer::listen(const QString& path)
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by an instance that crashed would make listen() fail.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return m_server->errorString();
    connect(m_server.get(), &QLocalServer::newConnection, this, &InstanceServer::serveConnection);
    return std::nullopt;
}

void InstanceServer::serveConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // First, so the launch knows it reached a Duskwell before it says anything.
        socket->write(kGreeting.data(), qint64(kGreeting.size()));
        socket->flush();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxLine)
                    socket->abort();
                return;
            }
            const std::optional<InstanceRequest> request =
                decodeRequest(socket->readLine(kMaxLine + 1).toStdString());
            // The handler changes windows; the connection may end while it runs.
            const QPointer<QLocalSocket> alive(socket);
            if (request && m_handler) {
                const std::string reply = encodeReply(m_handler(*request));
                if (!alive)
                    return;
                socket->write(reply.data(), qint64(reply.size()));
                socket->flush();
            }
            if (alive)
                socket->disconnectFromServer();
        });
    }
}

std::optional<InstanceReply> askInstance(const QString& path, const InstanceRequest& request,
                                         QDeadlineTimer deadline, QDeadlineTimer connectDeadline,
                                         Reach* reach, int greetingMs)
{
    Reach ignored = Reach::NoListener;
    Reach& got = reach ? *reach : ignored;
    got = Reach::NoListener;
    // The socket's name as the listener bound it: QLocalServer encodes paths this way.
    const std::string address = QFile::encodeName(path).toStdString();
    while (!deadline.hasExpired()) {
        const qint64 left = deadline.remainingTime();
        ChannelAnswer answer =
            askOnce(address, request, left < 0 || left > INT_MAX ? INT_MAX : int(left), greetingMs);
        got = answer.reach;
        if (answer.reach != Reach::NoListener && answer.reach != Reach::Denied)
            return std::move(answer.reply);
        if (connectDeadline.hasExpired())
            return std::nullopt;
        QThread::msleep(kRetryPauseMs);
    }
    return std::nullopt;
}

} // namespace duskwell
