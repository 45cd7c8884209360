// The application object: the start-up sequence and the program-wide values it owns.
#pragma once

#include "app/state.h"
#include "platform/Platform.h"

#include <memory>

namespace duskwell {

class Window1;

class App {
public:
    explicit App(platform::Platform platform);
    ~App();

    // Runs the start-up handler, then opens the control panel as the default window.
    void start();

    Module1& module1() { return m_module1; }
    PrefModule& prefModule() { return m_prefModule; }
    Window1* window1() const { return m_window1.get(); }
    const platform::Platform& platform() const { return m_platform; }

private:
    void Event_Open();
    void CreateWindow();

    platform::Platform m_platform;
    Module1 m_module1;
    PrefModule m_prefModule;
    std::unique_ptr<Window1> m_window1;
};

} // namespace duskwell
