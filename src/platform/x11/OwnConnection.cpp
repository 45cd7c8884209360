// An X connection of the program's own, beside Qt's, with its events read on Qt's event loop.
#include "platform/x11/OwnConnection.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <cstdlib>

namespace duskwell::platform {

OwnConnection::OwnConnection()
{
    m_connection = xcb_connect(nullptr, &m_screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_screenNumber = 0;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection),
                                                   QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { dispatch(true); });
    // Waiting for a reply may read events into xcb's queue, where the socket no longer shows
    // them: the queue is emptied each time the loop is about to sleep.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        m_beforeSleep = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock,
                                         m_notifier.get(), [this] { dispatch(false); });
}

OwnConnection::~OwnConnection()
{
    QObject::disconnect(m_beforeSleep);
    m_notifier.reset();
    if (m_connection)
        xcb_disconnect(m_connection); // the server destroys what this connection made
}

void OwnConnection::dispatch(bool readSocket)
{
    if (!m_connection)
        return;
    while (xcb_generic_event_t* event = readSocket ? xcb_poll_for_event(m_connection)
                                                   : xcb_poll_for_queued_event(m_connection)) {
        if (m_handler)
            m_handler(*event);
        std::free(event);
    }
    // A broken connection's socket stays readable for ever: stop listening, or the loop spins.
    if (xcb_connection_has_error(m_connection) && m_notifier)
        m_notifier->setEnabled(false);
}

} // namespace duskwell::platform
