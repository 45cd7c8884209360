// The application object: the start-up sequence and the program-wide values it owns.
#include "app/App.h"

#include "panel/Window1.h"
#include "platform/Screens.h"
#include "settings/prefs.h"
#include "tint/TintLayer.h"
#include "tint/geometry.h"

namespace duskwell {

App::App(platform::Platform platform, QString settingsPath)
    : m_platform(std::move(platform)), m_settingsPath(std::move(settingsPath))
{
}

App::~App() = default;

void App::start()
{
    Event_Open();
    m_window1 = std::make_unique<Window1>(m_module1, m_prefModule, m_platform, [this] {
        savePrefs(m_settingsPath, m_module1, m_prefModule);
    });
    m_window1->show();
}

void App::Event_Open()
{
    loadPrefs(m_settingsPath, m_module1, m_prefModule);
    m_module1.c = RGB(127, 0, 0);

    // With no display reported the measures stay 0 and CreateWindow makes no window.
    const std::vector<platform::Display> displays = m_platform.screens->displays();
    if (!displays.empty()) {
        m_module1.UserScreenWidth = displays[0].availableWidth;
        m_module1.UserScreenHeight = scaledScreenHeight(displays[0].availableHeight);
    }
    CreateWindow();
}

void App::CreateWindow() { duskwell::CreateWindow(m_module1, m_platform); }

} // namespace duskwell
