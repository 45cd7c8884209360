// The X11 desktop's additions: the tint layer as X windows, display gamma, the display check,
// quit signals, and the freedesktop.org autostart and configuration folders.
#include "platform/Native.h"

#include "platform/dummy/InertGamma.h"
#include "platform/posix/PosixQuitSignals.h"
#include "platform/posix/accountHome.h"
#include "platform/qt/WidgetOverlay.h"
#include "platform/qt/WindowMenuPlacement.h"
#include "platform/x11/X11Gamma.h"
#include "platform/x11/XcbOverlay.h"
#include "platform/xdg/XdgAutostart.h"
#include "platform/xdg/configFolder.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace duskwell::platform {

namespace {

std::optional<std::string> environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

class X11Native : public Native {
public:
    Desktop desktop() const override { return Desktop::Linux; }
    std::unique_ptr<OverlayWindow> makeOverlay(Screens& screens) override
    {
        // Raw X windows where Qt speaks X11; elsewhere (Qt on Wayland) Qt's own windows.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return std::make_unique<XcbOverlay>(screens);
        return std::make_unique<WidgetOverlay>(screens);
    }
    std::unique_ptr<DisplayGamma> makeGamma(Screens& screens) override
    {
        // RandR speaks to an X server; a Wayland compositor keeps the ramps to itself.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return std::make_unique<X11Gamma>(screens);
        return std::make_unique<InertGamma>();
    }
    MenuPlacement& menus() override { return m_menus; }
    Autostart& autostart() override { return m_autostart; }
    std::unique_ptr<Watch> watchQuitRequests(std::function<void()> onQuit) override
    {
        return std::make_unique<PosixQuitSignals>(std::move(onQuit));
    }

private:
    WindowMenuPlacement m_menus;
    XdgAutostart m_autostart;
};

} // namespace

std::unique_ptr<Native> makeNative()
{
    return std::make_unique<X11Native>();
}

// Qt's xcb plug-in aborts the process without an X display, so it is asked here first.
std::optional<std::string> displayProblem()
{
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool chosenXcb = qpa != nullptr && std::string_view(qpa).starts_with("xcb");
    const bool qtDecides = (qpa == nullptr || *qpa == '\0') && wayland != nullptr && *wayland;
    // Another platform chosen by the user, or a Wayland session Qt will pick: nothing to ask.
    if (!chosenXcb && ((qpa != nullptr && *qpa != '\0') || qtDecides))
        return std::nullopt;

    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return "there is no display to tint (DISPLAY is not set)";
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return "cannot open the X display \"" + std::string(display) + "\"";
    return std::nullopt;
}

// Read here rather than through Qt, which falls back to the filesystem root without HOME and
// takes a relative XDG_CONFIG_HOME as it is, relative to the current folder.
std::optional<std::string> configFolder()
{
    return xdgConfigFolder(
        {environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"), accountHome()});
}

} // namespace duskwell::platform
