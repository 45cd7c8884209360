// One window per window class: asking gives the open one, or a new one when none is open.
#pragma once

#include <QPointer>

class QWidget;

namespace duskwell {

// Window is a Qt::WA_DeleteOnClose window: closing it ends it, the next request makes a new one.
template <typename Window> class SingleWindow {
public:
    /// The open window, or nullptr; never makes one.
    static Window* open() { return slot(); }
    /// The open window or, when none is open, the one make() returns.
    template <typename Make> static Window* openOrMake(Make&& make)
    {
        if (!slot())
            slot() = make();
        return slot();
    }
    /// Closes the open window, if any.
    static void close()
    {
        if (Window* window = slot())
            window->close();
    }
    /// Forgets window as the open one while Qt has yet to delete it, so a new one may open.
    static void release(const Window* window)
    {
        if (slot() == window)
            slot() = nullptr;
    }

private:
    static QPointer<Window>& slot()
    {
        static QPointer<Window> window;
        return window;
    }
};

// Shows window in front of the others: un-minimised, raised and, where the window manager allows
// it, focused. Does nothing with a null window.
void bringToFront(QWidget* window);

} // namespace duskwell
