// An X connection of the program's own, beside Qt's, with its events read on Qt's event loop.
#pragma once

#include <QMetaObject>

#include <xcb/xcb.h>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace duskwell::platform {

// Opened to $DISPLAY. Its events never reach Qt, and Qt's never reach it: what it asks the
// server for stays its own business. Where Qt speaks Wayland, it is the program's way to the
// X server (XWayland). Every event is handed to the handler on the thread that made the
// connection, including those read while waiting for a reply.
class OwnConnection {
public:
    using Handler = std::function<void(const xcb_generic_event_t& event)>;

    // Call after the QCoreApplication exists.
    OwnConnection();
    ~OwnConnection();
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    /// The connection; nullptr when the display could not be opened.
    xcb_connection_t* get() const { return m_connection; }
    /// The screen $DISPLAY names (0 when it names none).
    int screenNumber() const { return m_screenNumber; }
    /// Sets what every event is handed to; events before the first call are dropped.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void dispatch(bool readSocket);

    xcb_connection_t* m_connection = nullptr;
    int m_screenNumber = 0;
    Handler m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QMetaObject::Connection m_beforeSleep;
};

} // namespace duskwell::platform
