// Menu placement where every menu bar belongs to a window (Linux, Windows): the panel's own.
#include "platform/qt/WindowMenuPlacement.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace duskwell::platform {

void WindowMenuPlacement::placeQuitItem(QMenu& fileMenu, QAction* quit)
{
    // With no application menu, Quit ends the File menu, set apart from the commands above it.
    fileMenu.addSeparator();
    fileMenu.addAction(quit);
}

void WindowMenuPlacement::placeMenuBar(QMenuBar& bar, QMainWindow& panel)
{
    panel.setMenuBar(&bar);
}

QWidget* WindowMenuPlacement::commandWindow(const QMenuBar& bar)
{
    // Only the window that holds the bar can show it, so its commands are that window's.
    return bar.parentWidget() ? bar.window() : nullptr;
}

} // namespace duskwell::platform
