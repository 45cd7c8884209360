// An HTTP server on 127.0.0.1 that never ends its answer, on a thread of its own so that it
// writes as fast as the client reads.
#pragma once

#include <QByteArray>
#include <QUrl>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace duskwell::test {

class EndlessServer {
public:
    // Every connection gets head, then repeated over and over until the client goes away.
    EndlessServer(const QByteArray& head, const QByteArray& repeated) : m_head(head)
    {
        while (m_chunk.size() < 64 * 1024)
            m_chunk += repeated;
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(m_listener, 4) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EndlessServer()
    {
        m_stop = true;
        // Wakes accept() and ends the loop.
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    EndlessServer(const EndlessServer&) = delete;
    EndlessServer& operator=(const EndlessServer&) = delete;

    QUrl url() const
    {
        return QUrl(QString("http://127.0.0.1:%1/Updates/duskwell.xml").arg(m_port));
    }
    // Bytes written so far, over all connections.
    qint64 written() const { return m_written; }

private:
    void serve()
    {
        for (;;) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            // A client that stops reading without closing ends the answer after a while.
            const timeval patience = {5, 0};
            ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
            char request[4096];
            if (::recv(client, request, sizeof request, 0) > 0 &&
                (m_head.isEmpty() || send(client, m_head))) {
                while (!m_stop && send(client, m_chunk)) {
                }
            }
            ::close(client);
        }
    }
    bool send(int client, const QByteArray& bytes)
    {
        const ssize_t sent = ::send(client, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0)
            m_written += sent;
        return sent > 0;
    }

    QByteArray m_head;
    QByteArray m_chunk;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace duskwell::test
