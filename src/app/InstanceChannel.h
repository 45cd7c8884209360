// The line a later launch sends to the running Duskwell and the line it answers, over a local
// socket. Only the carrying: which launch is the running one is decided elsewhere.
#pragma once

#include "command/instanceClient.h"
#include "command/instanceMessages.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

namespace duskwell {

// The running instance's end: answers each request through the handler, on the event loop.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<InstanceReply(const InstanceRequest&)>;

    InstanceServer();
    ~InstanceServer() override;

    // Listens at path, replacing a socket left there by an instance that is gone: call only while
    // holding what makes this the running instance. Only this user may connect. Says what failed.
    std::optional<QString> listen(const QString& path);
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void serveConnection();

    std::unique_ptr<QLocalServer> m_server;
    Handler m_handler;
};

// The later launch's end: sends request to the instance listening at path and waits for its
// answer until the deadline, connecting again meanwhile, since the running instance may not be
// listening yet, but not after connectDeadline. Only a process of this same user hears the
// request (the kernel's word for the peer, not anything the peer says). Nothing when no answer
// came, or none that reads as one; reach, when given, says how far the request got. greetingMs:
// see askOnce.
std::optional<InstanceReply> askInstance(const QString& path, const InstanceRequest& request,
                                         QDeadlineTimer deadline,
                                         QDeadlineTimer connectDeadline = QDeadlineTimer::Forever,
                                         Reach* reach = nullptr, int greetingMs = -1);

} // namespace duskwell
