// The icon in the desktop's tray: the tint's state at a glance and a menu of the panel's commands.
#pragma once

#include "tray/trayText.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <vector>

class QAction;

namespace duskwell {

// Qt shows it as a StatusNotifierItem over D-Bus where a watcher runs (KDE, most panels, GNOME
// with the AppIndicator extension) and in the XEmbed tray otherwise; where neither exists it is
// simply not seen, and available() says so.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // What the items do. Each one runs what the panel's control or the menu item runs, so the
    // panel, the menus, the tray and the command line always agree.
    struct Commands {
        std::function<void()> toggleSwitch;           // Duskwell On
        std::function<void(int row)> chooseTint;      // a row of the tint menu
        std::function<void(int steps)> darker;        // +1 Darker, -1 Brighter
        std::function<void(int kelvin)> chooseWarmth; // a step of the Warmth menu
        std::function<void()> pauseOrResume;          // Pause for 1 Hour, or Resume
        std::function<void()> showSchedule;           // Schedule...
        std::function<void()> showPanel;              // Show Panel
        std::function<void()> togglePanel;            // a click on the icon
        std::function<void()> quit;                   // Quit
    };

    explicit TrayIcon(Commands commands, QObject* parent = nullptr);

    // Shows the state in the icon, its tooltip and its menu's ticks and texts.
    void update(const TrayState& state);
    // Whether a tray shows the icon now.
    bool available() const;
    // Says, the first time only, that the program goes on in the tray after the panel closed.
    void sayStillRunning();
    // Looks whether the tray is there now: gone, trayLost; back, the icon is shown in it again.
    // Also run by a timer every few seconds.
    void followTray();

    QMenu* menu() { return &m_menu; }
    QString toolTip() const { return m_icon.toolTip(); }

    // The menu's items, in order.
    QAction* On = nullptr;
    QMenu* TintMenu = nullptr;
    std::vector<QAction*> Tints;
    QAction* Darker = nullptr;
    QAction* Brighter = nullptr;
    QMenu* WarmthMenu = nullptr;
    QAction* WarmthProblem = nullptr;  // why warmth cannot show (opens the panel); else hidden
    std::vector<QAction*> WarmthSteps; // one per kWarmthSteps, in order
    QAction* Pause = nullptr;
    QAction* Schedule = nullptr;
    QAction* ShowPanel = nullptr;
    QAction* Quit = nullptr;

signals:
    // The tray the icon was in went away (its panel restarted, the watcher or the tray ended):
    // nothing shows the icon now.
    void trayLost();

private:
    bool trayThere() const;

    Commands m_commands;
    QMenu m_menu;
    QSystemTrayIcon m_icon;
    QIcon m_onIcon;
    QIcon m_offIcon;
    bool m_told = false;
    bool m_viaWatcher = false; // a StatusNotifier host showed the icon at start, not XEmbed
    bool m_trayWasThere = false;
    QTimer m_trayWatch;
};

} // namespace duskwell
