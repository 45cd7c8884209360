// A one-thread HTTP server on 127.0.0.1 for the update check's tests: canned answers, or none.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <optional>

namespace duskwell::test {

// Each accepted socket collects bytes until a blank line ends a request head. It then records the
// head's first line and either writes respond's answer or parks the socket in m_held until
// answerHeld is called.
class TinyHttpServer : public QObject {
public:
    // The raw answer to a request's head; nothing keeps the connection open without an answer.
    std::function<std::optional<QByteArray>(const QByteArray& head)> respond;
    // First line of every complete request head, across all connections, in arrival order.
    QList<QByteArray> requestLines;

    TinyHttpServer()
    {
        // No port is given, so the system picks a free one; url() and port() read it back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    QUrl url(const QString& path = "/Updates/duskwell.xml") const
    {
        return QUrl(QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    quint16 port() const { return m_server.serverPort(); }

    // An answer with the status, the body and a length, closing the connection after it.
    static QByteArray answer(int status, const QByteArray& body, const QByteArray& headers = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) +
               " Canned\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    }

    // Sends raw to every connection still waiting for its answer.
    void answerHeld(const QByteArray& raw)
    {
        for (const auto& socket : m_held) {
            if (socket)
                send(socket, raw);
        }
        m_held.clear();
    }
    bool anyConnectionOpen() const
    {
        for (const auto* socket : m_server.findChildren<QTcpSocket*>()) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                return true;
        }
        return false;
    }

private:
    void accept()
    {
        // Drains every pending connection, since one newConnection signal may stand for several.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Kept on the heap because it must outlive this loop and persist between readyRead
            // calls; the socket's destruction frees it.
            auto* head = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [head] { delete head; });
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
                *head += socket->readAll();
                if (!head->contains("\r\n\r\n") || head->isEmpty())
                    return;
                requestLines.append(head->left(head->indexOf("\r\n")));
                const QByteArray request = *head;
                // Cleared so a connection left open can carry a second request, as when an answer
                // lacks Connection: close.
                head->clear();
                const std::optional<QByteArray> raw =
                    respond ? respond(request) : std::optional<QByteArray>();
                if (raw)
                    send(socket, *raw);
                else
                    m_held.append(socket);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    static void send(QTcpSocket* socket, const QByteArray& raw)
    {
        socket->write(raw);
        // Only an answer whose own text carries that header closes the socket; readyRead is cut
        // first so nothing arriving later is answered.
        if (raw.contains("\r\nConnection: close\r\n")) {
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            socket->disconnectFromHost();
        }
    }

    QTcpServer m_server;
    // A QPointer turns null if a held socket is deleted after its peer disconnects, and answerHeld
    // skips those.
    QList<QPointer<QTcpSocket>> m_held;
};

} // namespace duskwell::test
