// MenuBar1: the control panel's menu bar (the application's on macOS), and the dispatch of its
// commands.
#pragma once

#include <QMenuBar>
#include <QPointer>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace duskwell::platform {
class MenuPlacement;
}

namespace duskwell {

// Commands are bound to item names, as the handlers of the application or of one window. When an
// item is chosen, the handler of the window in front runs if it has one, otherwise the
// application's. An item is enabled exactly while one of them would run.
class MenuBar1 : public QMenuBar {
    Q_OBJECT
public:
    // A command handler: true when it handled the command.
    using Handler = std::function<bool()>;

    // placement must outlive the bar.
    explicit MenuBar1(platform::MenuPlacement& placement, QWidget* parent = nullptr);

    // The menus and their items, also found by these names through item().
    QMenu* FileMenu = nullptr;
    QAction* FilePrintHelp = nullptr;
    QAction* FileSchedule = nullptr;
    QAction* FilePause = nullptr; // "Pause for 1 Hour", or "Resume" while a pause runs
    QAction* FileStartatLogin = nullptr;
    QAction* FileQuit = nullptr; // where the platform puts Quit: end of File, or the app menu
    QMenu* WarmthMenu = nullptr;
    QAction* WarmthProblem = nullptr;  // why warmth cannot show, or a fade's warmth; else hidden
    std::vector<QAction*> WarmthSteps; // "Warmth6500"...: one per kWarmthSteps, in order
    QAction* WarmthCustom = nullptr;   // "Custom...": any warmth, in a window of its own
    QMenu* CheckforUpdateMenu = nullptr;
    QAction* CheckforUpdateCheckNow = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* HelpShowHelp = nullptr;
    QAction* HelpAbout = nullptr;

    // The item of that name, or nullptr.
    QAction* item(const QString& name) const;

    // Binds a command of the application, run whichever window is in front.
    void addApplicationHandler(const QString& name, Handler handler);
    // Binds a command of one window, run while that window is in front; it ends with the window.
    void addWindowHandler(QWidget* window, const QString& name, Handler handler);

    // Runs the handler the item's choice would run; false when none is bound or it declined.
    bool dispatch(const QString& name);

    // Shows this menu bar on the control panel as the platform does: in the panel's own window,
    // or as the application's menu bar that every window without its own shows.
    void showOn(QMainWindow& panel);

    // Ticks the step of this warmth (Custom... for one between the steps). A problem, when there is
    // one, is shown at the top of the menu; where warmth has no way to the screen at all the
    // steps are disabled.
    void showWarmth(int kelvin, const QString& problem, bool noRoute);

private:
    QAction* makeItem(QMenu* menu, const char* name, const char* text);
    const Handler* handlerFor(const QString& name) const;
    void updateEnabled();
    bool m_warmthRoute = true;

    platform::MenuPlacement& m_placement;
    std::map<QString, Handler> m_applicationHandlers;
    std::map<std::pair<QObject*, QString>, Handler> m_windowHandlers;
};

} // namespace duskwell
