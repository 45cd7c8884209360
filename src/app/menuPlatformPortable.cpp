// Menu placement where every menu bar belongs to a window (Linux, Windows): the panel's own.
#include "app/MenuBar1.h"
#include "app/menuPlatform.h"

#include <QMainWindow>
#include <QMenu>

namespace duskwell {

void placeQuitItem(MenuBar1& bar, QAction* quit)
{
    // With no application menu, Quit ends the File menu, set apart from the commands above it.
    bar.FileMenu->addSeparator();
    bar.FileMenu->addAction(quit);
}

void placeMenuBar(MenuBar1& bar, QMainWindow& panel)
{
    panel.setMenuBar(&bar);
}

QWidget* commandWindow(const MenuBar1& bar)
{
    // Only the window that holds the bar can show it, so its commands are that window's.
    return bar.parentWidget() ? bar.window() : nullptr;
}

} // namespace duskwell
