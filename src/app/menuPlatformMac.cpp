// Menu placement on macOS: one application menu bar, shown whichever window is in front.
#include "app/MenuBar1.h"
#include "app/menuPlatform.h"

#include <QApplication>
#include <QMenu>

namespace duskwell {

void placeQuitItem(MenuBar1& bar, QAction* quit)
{
    // Qt moves an item with the quit role into the application menu.
    bar.FileMenu->addAction(quit);
}

void placeMenuBar(MenuBar1&, QMainWindow&)
{
    // A menu bar without a parent is already the one every window without its own shows.
}

QWidget* commandWindow(const MenuBar1&)
{
    return QApplication::activeWindow();
}

} // namespace duskwell
