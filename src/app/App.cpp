// The application object: the start-up sequence and the program-wide values it owns.
#include "app/App.h"

#include "about/AboutBox.h"
#include "app/MenuBar1.h"
#include "app/commandLine.h"
#include "help/Help.h"
#include "panel/WarmthWindow.h"
#include "panel/Window1.h"
#include "platform/Autostart.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/OverlayWindow.h"
#include "platform/Screens.h"
#include "schedule/ScheduleDriver.h"
#include "schedule/ScheduleWindow.h"
#include "schedule/scheduleState.h"
#include "settings/directives.h"
#include "settings/prefs.h"
#include "tint/geometry.h"
#include "tint/overlay.h"
#include "tint/tint.h"
#include "tint/warmthText.h"
#include "tray/TrayIcon.h"
#include "ui/SingleWindow.h"
#include "update/selfTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QSlider>

#include <algorithm>
#include <cstdio>

namespace duskwell {

namespace {

// A slider drag or a window move reports tens of changes a second: a second of quiet means the
// user has settled, so such a change is written once. Every other change is written at once, as
// a session may end without the close path at any moment.
constexpr int kSaveDelayMs = 1000;

// Qt ends the process on the spot when the display connection breaks, after saying so: the one
// moment left to write what the panel holds.
App* g_savingApp = nullptr;
QtMessageHandler g_earlierHandler = nullptr;

void saveWhenTheDisplayBreaks(QtMsgType type, const QMessageLogContext& context,
                              const QString& message)
{
    static bool saving = false; // a failed save says so too
    if (g_savingApp && !saving &&
        (message.startsWith(QLatin1String("The X11 connection broke")) ||
         message.startsWith(QLatin1String("The Wayland connection")))) {
        saving = true;
        g_savingApp->saveNow();
        saving = false;
    }
    if (g_earlierHandler)
        g_earlierHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

App::App(platform::Platform platform, QString settingsPath)
    : m_platform(std::move(platform)), m_settingsPath(std::move(settingsPath))
{
    m_menuBar1 = new MenuBar1(m_platform.menus);
    AddMenuHandlers();
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(kSaveDelayMs);
    QObject::connect(&m_saveSoon, &QTimer::timeout, &m_saveSoon, [this] { saveChanges(); });
    g_savingApp = this;
    g_earlierHandler = qInstallMessageHandler(saveWhenTheDisplayBreaks);
}

App::~App()
{
    qInstallMessageHandler(g_earlierHandler);
    g_savingApp = nullptr;
    if (m_module1.w)
        m_module1.w->onProblemChanged({});
    // The Schedule window edits values that end with the application.
    delete ScheduleWindow::openInstance();
    // It previews on the panel's overlay.
    delete WarmthWindow::openInstance();
    m_tray.reset();
    m_window1.reset();
    // Still here when no panel took it over.
    delete m_menuBar1;
}

void App::start(const Command& launch)
{
    Event_Open();
    m_schedule = std::make_unique<ScheduleDriver>(m_prefModule, m_platform.clock, m_platform.zone);
    SwitchControl control;
    const bool scheduled = m_schedule->switchAtLaunch();
    const bool pausedAtLaunch = m_schedule->paused();
    // The panel opens with the switch a launch option asks for, so a tint that is to be off never
    // shows for a moment first; like a click, it overrides the schedule until its next change.
    control.onAtOpen = !launch.pauseMinutes && switchAfter(scheduled, launch.switchTo);
    control.drawnDarkness = [this](int darkness) { return m_schedule->drawnDarkness(darkness); };
    control.drawnWarmth = [this](int kelvin) { return m_schedule->drawnWarmth(kelvin); };
    control.userSwitched = [this] { m_schedule->userSwitched(); };
    if (control.onAtOpen)
        drawBeforePanel();
    m_window1 = std::make_unique<Window1>(
        m_module1, m_prefModule, m_platform, [this] { saveAtClose(); }, std::move(control));
    m_opened = prefsLines(m_module1, m_prefModule);
    QObject::connect(m_window1.get(), &Window1::prefsChanged, &m_saveSoon, [this] {
        if (m_window1->changeInProgress())
            m_saveSoon.start();
        else
            saveNow();
    });
    // A warmth is chosen from a menu, not dragged: nothing more is coming, so it is written now.
    QObject::connect(m_window1.get(), &Window1::warmthChanged, &m_saveSoon,
                     [this] { saveNow(); });
    // The Schedule window's edits, and the switch the schedule sets, are kept the same way.
    QObject::connect(m_schedule.get(), &ScheduleDriver::updated, &m_saveSoon,
                     [this] { saveNow(); });
    Window1* panel = m_window1.get();
    // Told before the driver takes the switch over, so its first look does not undo the option.
    // A switch option given at launch ends a saved pause, as any change of the switch does.
    if (launch.pauseMinutes)
        m_schedule->pause(*launch.pauseMinutes);
    else if (panel->Checkbox1->isChecked() != scheduled ||
             (pausedAtLaunch && launch.switchTo != SwitchChange::Keep))
        m_schedule->userSwitched();
    m_schedule->attach({[panel] { return panel->Checkbox1->isChecked(); },
                        [panel](bool on) { panel->setSwitch(on); },
                        [panel] { panel->redrawTint(); },
                        [panel](int kelvin) { panel->setWarmth(kelvin); }});
    m_menuBar1->showOn(*m_window1);
    m_window1->AddMenuHandlers(
        [bar = m_menuBar1.data()](QWidget* window, const QString& name, MenuBar1::Handler handler) {
            bar->addWindowHandler(window, name, std::move(handler));
        });
    // The help window does not outlast a minimised panel coming back.
    QObject::connect(m_window1.get(), &Window1::restored, [] { Help::closeInstance(); });

    TrayIcon::Commands commands;
    commands.toggleSwitch = [panel] { panel->Checkbox1->click(); };
    commands.chooseTint = [panel](int row) { panel->TintColor->setCurrentIndex(row); };
    commands.darker = [this](int steps) {
        Command step;
        step.darknessSteps = steps;
        applyCommand(step);
    };
    commands.chooseWarmth = [panel](int kelvin) { panel->setWarmth(kelvin); };
    commands.pauseOrResume = [this] { FilePause_Action(); };
    commands.showSchedule = [this] { FileSchedule_Action(); };
    commands.showPanel = [panel] { bringToFront(panel); };
    commands.togglePanel = [this] { togglePanel(); };
    commands.quit = [this] { quit(); };
    m_tray = std::make_unique<TrayIcon>(std::move(commands));
    // Without a tray nothing could bring a hidden panel back: its close box then ends Duskwell.
    m_window1->setCloseHides([this] { return m_tray->available(); });
    QObject::connect(m_window1.get(), &Window1::hiddenByClose, m_tray.get(),
                     [this] { m_tray->sayStillRunning(); });
    // With the tray gone nothing could bring a hidden panel back: it comes back by itself.
    QObject::connect(m_tray.get(), &TrayIcon::trayLost, m_window1.get(), [panel] {
        if (panel->isHidden())
            bringToFront(panel);
    });
    QObject::connect(m_window1.get(), &Window1::prefsChanged, m_tray.get(),
                     [this] { showState(); });
    QObject::connect(m_schedule.get(), &ScheduleDriver::updated, m_tray.get(),
                     [this] { showState(); });
    QObject::connect(m_tray->menu(), &QMenu::aboutToShow, m_tray.get(), [this] {
        askWarmthProblem();
        showState();
    });
    QObject::connect(m_window1.get(), &Window1::warmthChanged, m_tray.get(), [this] {
        askWarmthProblem();
        showState();
    });
    // Another night light may take the colours or let go of them at any time: what the tray,
    // the menu and the panel say follows.
    if (m_module1.w)
        m_module1.w->onProblemChanged([this] {
            askWarmthProblem();
            showState();
            if (m_window1)
                m_window1->warmthProblemChanged();
        });
    askWarmthProblem();
    showState();
    m_window1->warmthProblemChanged();
    if (!launch.hidden)
        m_window1->show();
}

void App::askWarmthProblem()
{
    m_warmthProblem = m_module1.w ? m_module1.w->warmthProblem()
                                  : std::optional(platform::WarmthProblem::NoRoute);
}

void App::showState()
{
    const auto problem = m_warmthProblem;
    std::string problemLine = problem ? warmthProblemLine(*problem) : std::string();
    const bool noRoute = problem == platform::WarmthProblem::NoRoute;
    std::optional<WarmthShown> shown;
    if (m_window1)
        shown = warmthShown();
    // During a fade the menus' top line says how far the warmth has come.
    if (problemLine.empty() && shown && shown->kelvin != m_prefModule.warmth &&
        m_window1->Checkbox1->isChecked() && !m_schedule->paused())
        problemLine = warmthNowLine(shown->kelvin);
    m_menuBar1->showWarmth(m_prefModule.warmth, QString::fromStdString(problemLine), noRoute);
    if (!m_window1 || !m_tray)
        return;
    TrayState state;
    state.warmth = m_prefModule.warmth;
    state.warmthShown = shown->kelvin;
    state.warmthNote = shown->note;
    state.warmthProblem = problemLine;
    state.warmthNoRoute = noRoute;
    state.on = m_window1->Checkbox1->isChecked();
    state.tint = m_window1->TintColor->currentText().toStdString();
    state.darkness = m_window1->DarknessSlider->value();
    if (m_schedule->paused())
        state.pausedUntil =
            clockText(m_platform.zone, m_schedule->pausedUntil(), m_platform.clock.msSinceEpoch());
    m_tray->update(state);
    m_menuBar1->FilePause->setText(m_schedule->paused() ? QStringLiteral("Resume")
                                                        : QStringLiteral("Pause for 1 Hour"));
}

void App::togglePanel()
{
    if (m_window1->isVisible() && !(m_window1->windowState() & Qt::WindowMinimized))
        m_window1->hide();
    else
        bringToFront(m_window1.get());
}

void App::pause(int minutes)
{
    if (m_window1)
        m_schedule->pause(minutes);
}

void App::resume()
{
    // A click on the switch, as the user's: it ends the pause and draws the tint.
    if (m_window1 && !m_window1->Checkbox1->isChecked())
        m_window1->Checkbox1->click();
}

bool App::FilePause_Action()
{
    if (!m_schedule)
        return false;
    constexpr int kMenuPauseMinutes = 60;
    if (m_schedule->paused())
        resume();
    else
        pause(kMenuPauseMinutes);
    return true;
}

void App::Event_Open()
{
    const SettingsFile file = loadPrefs(m_settingsPath, m_module1, m_prefModule);
    m_keepSettingsFile = !mayReplace(file);
    if (file == SettingsFile::TooLarge)
        qWarning("duskwell: %s is far larger than a settings file of Duskwell's; it is left as "
                 "it is, and this run starts from the defaults and saves nothing.",
                 qPrintable(m_settingsPath));
    else if (file == SettingsFile::Unreadable)
        qWarning("duskwell: cannot read %s to its end; it is left as it is, and this run starts "
                 "from the defaults and saves nothing.",
                 qPrintable(m_settingsPath));
    m_module1.c = RGB(127, 0, 0);

    // With no display reported the measures stay 0 and CreateWindow makes no window.
    const std::vector<platform::Display> displays = m_platform.screens.displays();
    if (!displays.empty()) {
        m_module1.UserScreenWidth = displays[0].availableWidth;
        m_module1.UserScreenHeight = scaledScreenHeight(displays[0].availableHeight);
    }
    CreateWindow();
}

void App::CreateWindow()
{
    duskwell::CreateWindow(m_module1, m_platform);
}

// What a launch is waited for is the tint: it is laid before the panel's widgets are built, which
// takes a good part of the start. It is the colour the panel's own first drawing paints again a
// moment later: the slider's range holds the darkness, a tint the menu does not list draws as the
// menu's empty text does, and the warmth is the panel's.
void App::drawBeforePanel()
{
    const int darkness = std::clamp(m_prefModule.Darkness, kDarknessMin, kDarknessMax);
    const std::optional<int> row = tintIndex(m_prefModule.MyTint);
    const std::string_view menuText = row ? kTintNames[static_cast<std::size_t>(*row)] : "";
    showTint(m_module1, m_schedule->drawnDarkness(darkness), menuText);
    // The warmth too, as the panel puts it after its drawing: the screens start neutral.
    const int warmth = m_schedule->drawnWarmth(m_prefModule.warmth);
    if (warmth != kWarmthNeutral)
        applyWarmth(m_module1, warmth);
}

void App::saveNow()
{
    m_saveSoon.stop();
    saveChanges();
}

void App::saveChanges()
{
    const PrefsText text = prefsLines(m_module1, m_prefModule);
    // Back where they were (a slider moved and moved back): nothing to write.
    if (text != m_saved.value_or(m_opened))
        write(text);
}

void App::saveAtClose()
{
    m_saveSoon.stop();
    // Written at every close unless this run has just written the same, as the file may not
    // hold what the panel opened with (the switch is on at every launch, a value out of range).
    const PrefsText text = prefsLines(m_module1, m_prefModule);
    if (text != m_saved)
        write(text);
}

void App::write(const PrefsText& text)
{
    if (m_keepSettingsFile)
        return;
    if (savePrefs(m_settingsPath, m_module1, m_prefModule))
        m_saved = text;
}

MenuBar1* App::menuBar1() const
{
    return m_menuBar1;
}

void App::AddMenuHandlers()
{
    m_menuBar1->addApplicationHandler("CheckforUpdateCheckNow",
                                      [this] { return CheckforUpdateCheckNow_Action(); });
    m_menuBar1->addApplicationHandler("HelpShowHelp", [this] { return HelpShowHelp_Action(); });
    m_menuBar1->addApplicationHandler("HelpAbout", [this] { return HelpAbout_Action(); });
    m_menuBar1->addApplicationHandler("FileSchedule", [this] { return FileSchedule_Action(); });
    m_menuBar1->addApplicationHandler("FileQuit", [this] { return FileQuit_Action(); });
    m_menuBar1->addApplicationHandler("FileStartatLogin",
                                      [this] { return FileStartatLogin_Action(); });
    m_menuBar1->addApplicationHandler("FilePause", [this] { return FilePause_Action(); });
    // The entry can come and go behind the program's back (another session, the desktop's own
    // settings), so the tick is read from it each time the menu opens.
    QObject::connect(m_menuBar1->FileMenu, &QMenu::aboutToShow, [this] {
        showStartAtLogin();
        showState();
    });
    // Whether warmth can show may change behind the program's back (another night light
    // starting, an extension turned off): asked again each time the menu opens.
    QObject::connect(m_menuBar1->WarmthMenu, &QMenu::aboutToShow, [this] {
        askWarmthProblem();
        showState();
    });
    for (const int kelvin : kWarmthSteps) {
        m_menuBar1->addApplicationHandler(QString::fromStdString("Warmth" + std::to_string(kelvin)),
                                          [this, kelvin] {
                                              if (!m_window1)
                                                  return false;
                                              m_window1->setWarmth(kelvin);
                                              return true;
                                          });
    }
    m_menuBar1->addApplicationHandler(QStringLiteral("WarmthCustom"), [this] {
        if (!m_window1)
            return false;
        WarmthWindow::showInstance(*m_window1);
        return true;
    });
    showStartAtLogin();
}

void App::showStartAtLogin()
{
    m_menuBar1->FileStartatLogin->setVisible(m_platform.autostart.offered());
    // Ticked only when the entry starts this very program: an entry left by another copy (a
    // build, an older install) is replaced by a click, not removed.
    m_menuBar1->FileStartatLogin->setChecked(
        m_platform.autostart.enabled(QCoreApplication::applicationFilePath().toStdString()));
}

bool App::FileStartatLogin_Action()
{
    platform::Autostart& autostart = m_platform.autostart;
    // The program running now, wherever it was started from, is the one the desktop will start.
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    const bool wasOn = autostart.enabled(program);
    const auto problem = wasOn ? autostart.disable() : autostart.enable(program);
    if (problem)
        m_platform.dialogs.message(std::string(wasOn ? "Duskwell will still start at login: "
                                                     : "Duskwell cannot start at login: ") +
                                   *problem + '.');
    showStartAtLogin();
    return true;
}

void App::applyCommand(const Command& command)
{
    Window1* panel = m_window1.get();
    if (panel == nullptr)
        return;
    if (command.customTint)
        panel->chooseCustomTint(*command.customTint);
    if (command.tint)
        panel->TintColor->setCurrentIndex(*command.tint);
    panel->DarknessSlider->setValue(darknessAfter(panel->DarknessSlider->value(), command));
    if (command.warmth || command.warmthSteps != 0)
        panel->setWarmth(warmthAfter(m_prefModule.warmth, command));
    // A click, as the user's: it flips the box and runs the switch's handler.
    const bool on = panel->Checkbox1->isChecked();
    if (switchAfter(on, command.switchTo) != on)
        panel->Checkbox1->click();
    else if (command.switchTo != SwitchChange::Keep && m_schedule && m_schedule->paused())
        // Off during a pause: the switch already stands there, but the user set it, as a click
        // does, so the pause ends and the tint does not come back at its end.
        m_schedule->userSwitched();
    if (command.pauseMinutes)
        pause(*command.pauseMinutes);
}

std::string App::statusLine() const
{
    if (!m_window1)
        return {};
    const std::string pausedUntil =
        m_schedule->paused()
            ? clockText(m_platform.zone, m_schedule->pausedUntil(), m_platform.clock.msSinceEpoch())
            : std::string();
    const WarmthShown warmth = warmthShown();
    return duskwell::statusLine(
        m_window1->Checkbox1->isChecked(), m_window1->TintColor->currentText().toStdString(),
        m_window1->DarknessSlider->value(), pausedUntil, warmth.kelvin, warmth.note);
}

App::WarmthShown App::warmthShown() const
{
    // Off or paused, nothing is on the screen: the chosen warmth is told, and the switch's word
    // says it waits. On, the warmth the screen has reached (a fade's share), and why it is not
    // there when something keeps it away.
    if (!m_window1->Checkbox1->isChecked() || m_schedule->paused())
        return {m_prefModule.warmth, {}};
    const auto problem = m_module1.w ? m_module1.w->warmthProblem()
                                     : std::optional(platform::WarmthProblem::NoRoute);
    const int kelvin = m_window1->warmthShown();
    if (problem && m_prefModule.warmth != kWarmthNeutral)
        return {kelvin == kWarmthNeutral ? m_prefModule.warmth : kelvin,
                warmthStatusNote(*problem)};
    return {kelvin, {}};
}

InstanceReply App::answer(const InstanceRequest& request)
{
    if (!m_window1)
        return {InstanceReply::Kind::Refused, "the control panel is not open yet"};
    if (request.kind == InstanceRequest::Kind::Raise) {
        bringToFront(m_window1.get());
        return {InstanceReply::Kind::Raised, {}};
    }
    // Read as this program reads its own command line: a launch of another version may send
    // options this one does not know, and those change nothing.
    QStringList arguments{QStringLiteral("duskwell")};
    for (const std::string& argument : request.arguments)
        arguments.append(QString::fromStdString(argument));
    const CommandLine line = parseCommandLine(arguments);
    if (line.action == CommandLine::Action::BadUsage) {
        std::string why = line.text;
        if (!why.empty() && why.back() == '\n')
            why.pop_back();
        return {InstanceReply::Kind::Refused, why};
    }
    if (line.action != CommandLine::Action::Run)
        return {InstanceReply::Kind::Refused, "only changes and --status can be sent"};
    applyCommand(line.command);
    if (line.command.status)
        return {InstanceReply::Kind::Status, statusLine()};
    return {InstanceReply::Kind::Applied, {}};
}

bool App::CheckforUpdateCheckNow_Action()
{
    selfTest::showInstance(m_platform);
    return true;
}

bool App::HelpShowHelp_Action()
{
    bringToFront(Help::instance(m_platform, [this] { quit(); }));
    return true;
}

bool App::HelpAbout_Action()
{
    AboutBox::showInstance(m_platform.browser);
    return true;
}

bool App::FileSchedule_Action()
{
    // Before the panel opens there is no schedule running to edit.
    if (!m_schedule)
        return false;
    ScheduleWindow::showInstance(m_prefModule, *m_schedule);
    return true;
}

bool App::FileQuit_Action()
{
    quit();
    return true;
}

void App::quit()
{
    // The panel's close saves the settings and ends the program; before it exists, nothing to save.
    if (m_window1)
        m_window1->close();
    else
        QCoreApplication::exit(0);
}

} // namespace duskwell
