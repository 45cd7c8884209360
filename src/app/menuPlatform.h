// How the platform places the main menu bar and decides which window its commands go to.
#pragma once

class QAction;
class QMainWindow;
class QWidget;

namespace duskwell {

class MenuBar1;

// Puts the Quit item where this platform's users look for it.
void placeQuitItem(MenuBar1& bar, QAction* quit);
// Makes the bar the control panel's menu bar, or the application's where the platform has one.
void placeMenuBar(MenuBar1& bar, QMainWindow& panel);
// The window whose handlers a command of the bar reaches first, or nullptr.
QWidget* commandWindow(const MenuBar1& bar);

} // namespace duskwell
