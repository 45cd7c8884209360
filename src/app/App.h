// The application object: the start-up sequence and the program-wide values it owns.
#pragma once

#include "command/command.h"
#include "command/instanceMessages.h"
#include "core/state.h"
#include "platform/OverlayWindow.h"
#include "platform/Platform.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace duskwell {

class MenuBar1;
class ScheduleDriver;
class TrayIcon;
class Window1;

class App {
public:
    // settingsPath is the settings file, read at start-up, written at once after each change (a
    // second after a drag of the slider or the panel settles), when the panel closes and when
    // the display connection breaks; empty: no settings file (the defaults, nothing saved).
    explicit App(platform::Platform platform, QString settingsPath = {});
    ~App();

    // Runs the start-up handler, then opens the control panel as the default window, its switch
    // as the schedule or a saved pause decides and then changed as the launch's switch or pause
    // option asks; shown unless the launch asks for it hidden. The launch's other options are
    // applyCommand's.
    void start(const Command& launch = {});

    Module1& module1() { return m_module1; }
    PrefModule& prefModule() { return m_prefModule; }
    Window1* window1() const { return m_window1.get(); }
    ScheduleDriver* schedule() const { return m_schedule.get(); }
    TrayIcon* tray() const { return m_tray.get(); }
    MenuBar1* menuBar1() const;
    const platform::Platform& platform() const { return m_platform; }

    // Makes the command's changes on the panel's controls, in the command's order, so that each
    // control's own handler runs as if the user had set it. Nothing before the panel exists.
    void applyCommand(const Command& command);
    // The panel as a status bar shows it: switch, tint menu text, darkness, and a pause's end.
    std::string statusLine() const;
    // Switches the tint off for minutes (or until the schedule's next change); ends with any
    // change of the switch.
    void pause(int minutes);
    // Ends the pause now, as ticking the switch does.
    void resume();
    // Answers what a later launch asks: brings the panel to the front, or applies its options.
    InstanceReply answer(const InstanceRequest& request);
    // Writes the settings now (a drag's pending write too) when they differ from what this run
    // last wrote.
    void saveNow();

private:
    void Event_Open();
    void CreateWindow();
    void drawBeforePanel();

    // The application's menu commands, bound before the start-up handler runs; each opens
    // its window's one instance or brings it to the front.
    void AddMenuHandlers();
    bool CheckforUpdateCheckNow_Action();
    bool HelpShowHelp_Action();
    bool HelpAbout_Action();
    bool FileSchedule_Action();
    bool FileQuit_Action();
    bool FileStartatLogin_Action();
    bool FilePause_Action();
    // Shows the switch, the tint, the darkness, the warmth and the pause in the tray, the Pause
    // item and the Warmth menu.
    void showState();
    // Whether warmth can show may change behind the program's back (another night light
    // starting, an extension turned off), and finding out may look through the running
    // programs: asked as a Warmth menu opens and after each warmth change, not at every step of
    // the slider.
    void askWarmthProblem();
    // The warmth the status line and the tooltip tell, and why it is not on the screen.
    struct WarmthShown {
        int kelvin = kWarmthNeutral;
        std::string note;
    };
    WarmthShown warmthShown() const;
    // A click on the tray icon: the panel comes to the front, or goes away if it is shown.
    void togglePanel();
    // Shows the item only where the desktop offers it, ticked while the login entry is there.
    void showStartAtLogin();
    // Ends the program the way closing the control panel does, saving the settings.
    void quit();

    // The settings are written at each settled change, and at the close; each time only when
    // they differ from what the file holds as far as this run knows.
    using PrefsText = std::vector<std::string>;
    void saveChanges();
    void saveAtClose();
    void write(const PrefsText& text);

    platform::Platform m_platform;
    QString m_settingsPath;
    Module1 m_module1;
    PrefModule m_prefModule;
    // Made before the panel, whose switch it sets at launch; ends after it.
    std::unique_ptr<ScheduleDriver> m_schedule;
    std::unique_ptr<Window1> m_window1;
    // Made after the panel, whose commands its menu runs; ends before it.
    std::unique_ptr<TrayIcon> m_tray;
    // Made with the application; the panel takes it over where menu bars belong to windows.
    QPointer<MenuBar1> m_menuBar1;
    QTimer m_saveSoon;                // restarted by each change
    PrefsText m_opened;               // the settings as the panel opened with them
    std::optional<PrefsText> m_saved; // the text this run last wrote
    bool m_keepSettingsFile = false;  // the file was not read whole, so it is never replaced
    // As last asked; the menu bar's Warmth menu exists before the panel, its steps wait for it.
    std::optional<platform::WarmthProblem> m_warmthProblem = platform::WarmthProblem::NoRoute;
};

} // namespace duskwell
