// The line a later launch sends to the running Duskwell and the line it answers, over a local
// socket. Only the carrying: which launch is the running one is decided elsewhere.
#include "app/InstanceChannel.h"

#include "platform/LocalPeer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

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
                                         Reach* reach)
{
    Reach ignored = Reach::NoListener;
    Reach& got = reach ? *reach : ignored;
    got = Reach::NoListener;
    const std::string line = encodeRequest(request);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            // Anyone can listen at a path another program published: a request may change the
            // tint, and its answer is printed, so only this user's own process is talked to.
            if (!platform::peerIsThisUser(socket.socketDescriptor())) {
                got = Reach::OtherUser;
                return std::nullopt;
            }
            got = Reach::Silent;
            socket.write(line.data(), qint64(line.size()));
            while (!socket.canReadLine() && socket.bytesAvailable() <= kMaxLine &&
                   socket.waitForReadyRead(int(deadline.remainingTime())))
                ;
            if (!socket.canReadLine())
                return std::nullopt;
            auto reply = decodeReply(socket.readLine(kMaxLine + 1).toStdString());
            if (reply)
                got = Reach::Answered;
            return reply;
        }
        got = socket.error() == QLocalSocket::SocketAccessError ? Reach::Denied : Reach::NoListener;
        if (connectDeadline.hasExpired())
            return std::nullopt;
        QThread::msleep(kRetryPauseMs);
    }
    return std::nullopt;
}

} // namespace duskwell
