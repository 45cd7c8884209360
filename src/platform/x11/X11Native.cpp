// The X11 desktop's additions: the tint layer as X windows, display gamma, the display check,
// one Duskwell per display, quit signals, and the freedesktop.org autostart and configuration
// folders.
#include "platform/DisplayClaim.h"
#include "platform/Native.h"

#include "core/buildinfo.h"
#include "platform/dummy/InertGamma.h"
#include "platform/gnome/GnomeOverlay.h"
#include "platform/gnome/extensionFolders.h"
#include "platform/posix/PosixQuitSignals.h"
#include "platform/posix/accountHome.h"
#include "platform/posix/runtimeFolder.h"
#include "platform/qt/WidgetOverlay.h"
#include "platform/qt/WindowMenuPlacement.h"
#include "platform/x11/SelectionClaim.h"
#include "platform/x11/X11Gamma.h"
#include "platform/x11/XcbOverlay.h"
#include "platform/xdg/XdgAutostart.h"
#include "platform/xdg/configFolder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>
#include <unistd.h>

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
        // Whichever way Qt reached the desktop (Wayland, or X through XWayland), GNOME Shell on
        // Wayland draws the tint itself, through Duskwell's extension: mutter lets no client lay
        // a dependable click-through window over the others.
        if (gnomeOnWayland()) {
            return std::make_unique<GnomeOverlay>(
                extensionFolders({environmentValue("XDG_DATA_HOME"), environmentValue("HOME"),
                                  environmentValue("XDG_DATA_DIRS")},
                                 build::kGnomeExtensionUuid));
        }
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("xcb"))
            return std::make_unique<XcbOverlay>(screens);
        // A Wayland client cannot lay a window over other programs' windows, and a Qt window that
        // tried would be an ordinary window pretending to be the tint: the layer is made on the
        // X server (XWayland), which displayProblem() made sure is there. A layer of the
        // compositor's own (layer-shell) would be chosen here, from a wayland/ folder.
        if (platform == QLatin1String("wayland"))
            return std::make_unique<XcbOverlay>(screens, XcbOverlay::Link::Own);
        return std::make_unique<WidgetOverlay>(screens);
    }
    std::unique_ptr<DisplayGamma> makeGamma(Screens& screens) override
    {
        // RandR speaks to an X server; a Wayland compositor keeps the ramps to itself, and
        // XWayland's ramps reach no screen.
        if (QGuiApplication::platformName() == QLatin1String("xcb") && !gnomeOnWayland())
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
    // Asked once: the overlay and the gamma must agree.
    bool gnomeOnWayland()
    {
        if (!m_gnomeOnWayland) {
            const auto wayland = environmentValue("WAYLAND_DISPLAY");
            m_gnomeOnWayland = wayland && !wayland->empty() && gnomeShellRuns();
        }
        return *m_gnomeOnWayland;
    }

    std::optional<bool> m_gnomeOnWayland;
    WindowMenuPlacement m_menus;
    XdgAutostart m_autostart;
};

} // namespace

std::unique_ptr<Native> makeNative()
{
    return std::make_unique<X11Native>();
}

std::unique_ptr<DisplayClaim> makeDisplayClaim()
{
    return std::make_unique<SelectionClaim>();
}

// Qt's xcb plug-in aborts the process without an X display, and on Wayland the tint needs an X
// server too (XWayland), so it is asked here first.
std::optional<std::string> displayProblem()
{
    const auto isSet = [](const char* value) { return value != nullptr && *value != '\0'; };
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    const std::string_view chosen = isSet(qpa) ? qpa : "";
    // Qt picks Wayland by itself when it finds a Wayland session and no platform is chosen.
    const bool onWayland =
        chosen.starts_with("wayland") || (chosen.empty() && isSet(std::getenv("WAYLAND_DISPLAY")));
    const bool onX11 = chosen.starts_with("xcb") || chosen.empty();
    if (!onWayland && !onX11)
        return std::nullopt; // another platform the user chose

    const char* display = std::getenv("DISPLAY");
    const std::string needsXWayland =
        "on this Wayland desktop Duskwell tints the screen through XWayland, the desktop's X "
        "server. Turn XWayland on, or start Duskwell in a session that offers it.";
    if (!isSet(display)) {
        if (onWayland)
            return "there is no X server (DISPLAY is not set): " + needsXWayland;
        return "there is no display to tint (DISPLAY is not set). Start it from a desktop "
               "session.";
    }
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (!failed)
        return std::nullopt;
    const std::string cannotOpen = "cannot open the X display \"" + std::string(display) + "\"";
    if (onWayland)
        return cannotOpen + ": " + needsXWayland;
    return cannotOpen + ". Start it from a desktop session.";
}

// Read here rather than through Qt, which falls back to the filesystem root without HOME and
// takes a relative XDG_CONFIG_HOME as it is, relative to the current folder.
std::optional<std::string> configFolder()
{
    return xdgConfigFolder(
        {environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"), accountHome()});
}

// Read here rather than through Qt, which falls back to the filesystem root when the folder it
// would use without XDG_RUNTIME_DIR was made by another user.
std::optional<std::string> runtimeFolder()
{
    return privateRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"),
                                QFile::encodeName(QDir::tempPath()).toStdString(), ::getuid());
}

} // namespace duskwell::platform
