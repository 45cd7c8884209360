// Bringing a window to the front, shared by the single-instance windows and a second launch.
#include "ui/SingleWindow.h"

#include <QWidget>

namespace duskwell {

void bringToFront(QWidget* window)
{
    if (window == nullptr)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace duskwell
