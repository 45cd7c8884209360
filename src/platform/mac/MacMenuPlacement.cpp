// Menu placement on macOS: one application menu bar, shown whichever window is in front.
#include "platform/mac/MacMenuPlacement.h"

#include <QApplication>
#include <QMenu>

namespace duskwell::platform {

void MacMenuPlacement::placeQuitItem(QMenu& fileMenu, QAction* quit)
{
    // Qt moves an item with the quit role into the application menu.
    fileMenu.addAction(quit);
}

void MacMenuPlacement::placeMenuBar(QMenuBar&, QMainWindow&)
{
    // A menu bar without a parent is already the one every window without its own shows.
}

QWidget* MacMenuPlacement::commandWindow(const QMenuBar&)
{
    return QApplication::activeWindow();
}

} // namespace duskwell::platform
