// The application object: the start-up sequence and the program-wide values it owns.
#include "app/App.h"

#include "about/AboutBox.h"
#include "app/MenuBar1.h"
#include "help/Help.h"
#include "panel/Window1.h"
#include "platform/Screens.h"
#include "settings/prefs.h"
#include "tint/geometry.h"
#include "tint/overlay.h"
#include "ui/SingleWindow.h"
#include "update/selfTest.h"

#include <QCoreApplication>

namespace duskwell {

App::App(platform::Platform platform, QString settingsPath)
    : m_platform(std::move(platform)), m_settingsPath(std::move(settingsPath))
{
    m_menuBar1 = new MenuBar1(m_platform.menus);
    AddMenuHandlers();
}

App::~App()
{
    m_window1.reset();
    // Still here when no panel took it over.
    delete m_menuBar1;
}

void App::start()
{
    Event_Open();
    m_window1 = std::make_unique<Window1>(m_module1, m_prefModule, m_platform, [this] {
        savePrefs(m_settingsPath, m_module1, m_prefModule);
    });
    m_menuBar1->showOn(*m_window1);
    m_window1->AddMenuHandlers(
        [bar = m_menuBar1.data()](QWidget* window, const QString& name, MenuBar1::Handler handler) {
            bar->addWindowHandler(window, name, std::move(handler));
        });
    // The help window does not outlast a minimised panel coming back.
    QObject::connect(m_window1.get(), &Window1::restored, [] { Help::closeInstance(); });
    m_window1->show();
}

void App::Event_Open()
{
    loadPrefs(m_settingsPath, m_module1, m_prefModule);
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
    m_menuBar1->addApplicationHandler("FileQuit", [this] { return FileQuit_Action(); });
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
