// Where this desktop's users look for the menu bar and its Quit item.
#pragma once

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

namespace duskwell::platform {

class MenuPlacement {
public:
    virtual ~MenuPlacement() = default;
    /// Adds the Quit item to the File menu where this platform's users look for it.
    virtual void placeQuitItem(QMenu& fileMenu, QAction* quit) = 0;
    /// Makes the bar the control panel's menu bar, or the application's where there is one.
    virtual void placeMenuBar(QMenuBar& bar, QMainWindow& panel) = 0;
    /// The window whose handlers a command of the bar reaches first, or nullptr.
    virtual QWidget* commandWindow(const QMenuBar& bar) = 0;
};

} // namespace duskwell::platform
