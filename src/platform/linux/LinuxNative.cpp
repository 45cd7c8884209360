// The Linux desktop: which way the tint and display gamma reach the screen in this session, first
// match wins:
//   1. GNOME Shell on Wayland: Duskwell's extension draws the tint (gnome/); no display gamma.
//   2. Another Wayland session: the compositor's layer-shell layer, or no layer at all, and
//      gamma-control where the compositor offers it (wayland/).
//   3. An X11 session: X windows over xcb and RandR gamma (x11/).
// Warmth follows the same choice: the extension on GNOME, gamma-control on wlroots desktops, RandR
// on X11 whether or not a compositing manager runs. KWin offers an application no lasting way
// to set a temperature (its night-light service only previews one for a few seconds) and weston
// none at all: there warmth has no route, and the blend layer never stands in for it.
// Also the display check before Qt starts, one Duskwell per display, quit signals, and the
// freedesktop.org autostart and configuration folders (xdg/, posix/).
#include "platform/DisplayClaim.h"
#include "platform/Native.h"

#include "core/buildinfo.h"
#include "platform/dummy/InertGamma.h"
#include "platform/gnome/GnomeOverlay.h"
#include "platform/gnome/extensionFolders.h"
#include "platform/linux/KwinNightColor.h"
#include "platform/linux/waylandSockets.h"
#include "platform/posix/PosixQuitSignals.h"
#include "platform/posix/accountHome.h"
#include "platform/posix/runtimeFolder.h"
#include "platform/qt/WidgetOverlay.h"
#include "platform/qt/WindowMenuPlacement.h"
#include "platform/wayland/LayerShellOverlay.h"
#include "platform/wayland/NoWaylandLayer.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandGamma.h"
#include "platform/x11/SelectionClaim.h"
#include "platform/x11/X11Gamma.h"
#include "platform/x11/XcbOverlay.h"
#include "platform/x11/xwayland.h"
#include "platform/xdg/GeoClueLocation.h"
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

// Set once before Qt starts: this is a Wayland session, whether or not its compositor answers
// now, so an X layer would land on XWayland.
bool g_waylandSession = false;

std::optional<std::string> environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

class LinuxNative : public Native {
public:
    Desktop desktop() const override { return Desktop::Linux; }
    // The ways to lay the tint, best first; the first this session offers is taken. In a
    // Wayland session only the compositor's own click-through layer will do, whatever Qt
    // speaks: an X window on XWayland, or an ordinary Wayland window, would take the clicks
    // meant for the native windows beneath, so without layer-shell no layer is laid at all.
    std::unique_ptr<OverlayWindow> makeOverlay(Screens& screens) override
    {
        // Whichever way Qt reached the desktop (Wayland, or X through XWayland), GNOME Shell on
        // Wayland draws the tint itself, through Duskwell's extension: mutter offers no
        // layer-shell and lets no client lay a dependable click-through window over the others.
        if (gnomeOnWayland()) {
            return std::make_unique<GnomeOverlay>(
                extensionFolders({environmentValue("XDG_DATA_HOME"), environmentValue("HOME"),
                                  environmentValue("XDG_DATA_DIRS")},
                                 build::kGnomeExtensionUuid));
        }
        if (WaylandConnection* wayland = waylandSession()) {
            if (wayland->offersLayer())
                return std::make_unique<LayerShellOverlay>(*wayland);
            return std::make_unique<NoWaylandLayer>();
        }
        if (g_waylandSession)
            return std::make_unique<NoWaylandLayer>(); // the compositor went away meanwhile
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return std::make_unique<XcbOverlay>(screens);
        return std::make_unique<WidgetOverlay>(screens);
    }
    std::unique_ptr<DisplayGamma> makeGamma(Screens& screens) override
    {
        // A Wayland compositor keeps the ramps to itself unless it offers gamma-control; RandR
        // on XWayland would reach no display. GNOME's offers none.
        if (gnomeOnWayland())
            return std::make_unique<InertGamma>();
        if (WaylandConnection* wayland = waylandSession()) {
            if (wayland->gammaControl())
                return std::make_unique<WaylandGamma>(*wayland);
            // KWin among them: no ramps, but it says whether its own night light is on.
            return std::make_unique<KwinNightColor>();
        }
        if (g_waylandSession)
            return std::make_unique<InertGamma>();
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return std::make_unique<X11Gamma>(screens);
        return std::make_unique<InertGamma>();
    }
    MenuPlacement& menus() override { return m_menus; }
    Autostart& autostart() override { return m_autostart; }
    LocationService& location() override { return m_location; }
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

    // The program's own connection to the Wayland compositor, when one answers: then this is a
    // Wayland session. Opened once, on first use, and kept for the layer and gamma it serves.
    WaylandConnection* waylandSession()
    {
        if (!m_waylandAsked) {
            m_waylandAsked = true;
            const char* socket = std::getenv("WAYLAND_DISPLAY");
            if (socket != nullptr && *socket != '\0') {
                auto connection = std::make_unique<WaylandConnection>();
                if (connection->usable())
                    m_wayland = std::move(connection);
            }
        }
        return m_wayland.get();
    }

    std::optional<bool> m_gnomeOnWayland;
    WindowMenuPlacement m_menus;
    XdgAutostart m_autostart;
    GeoClueLocation m_location;
    bool m_waylandAsked = false;
    std::unique_ptr<WaylandConnection> m_wayland; // outlives the layer and gamma: see Services
};

} // namespace

std::unique_ptr<Native> makeNative()
{
    return std::make_unique<LinuxNative>();
}

std::unique_ptr<DisplayClaim> makeDisplayClaim()
{
    return std::make_unique<SelectionClaim>();
}

// A launcher or service may drop WAYLAND_DISPLAY, or pass on a stale one, while DISPLAY still
// names the session's XWayland: the compositor is then looked for where compositors listen.
std::optional<std::string> settleWaylandSession()
{
    WaylandSigns signs = waylandSignsFromEnvironment();
    if (signs.waylandDisplayAnswers) {
        g_waylandSession = true;
        return std::nullopt;
    }
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(display, &screen);
        if (xcb_connection_has_error(connection) == 0) {
            signs.xServerAnswers = true;
            signs.xServerIsXwayland = isXwayland(connection, screen);
        }
        xcb_disconnect(connection);
    }
    const WaylandVerdict verdict = judgeWaylandSession(signs);
    if (verdict.kind == WaylandVerdict::Kind::NotWayland)
        return std::nullopt;
    g_waylandSession = true;
    if (verdict.kind == WaylandVerdict::Kind::Unreachable)
        return verdict.problem;
    // Qt's platform choice, the layer's connection and the instance's name all read it later.
    if (verdict.kind == WaylandVerdict::Kind::Found)
        ::setenv("WAYLAND_DISPLAY", verdict.socket.c_str(), 1);
    return std::nullopt;
}

// Qt's platform plug-ins abort the process without their display server, so it is asked here
// first: a Wayland compositor where Qt is to speak Wayland, else an X server.
std::optional<std::string> displayProblem()
{
    const auto isSet = [](const char* value) { return value != nullptr && *value != '\0'; };
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    const std::string_view chosen = isSet(qpa) ? qpa : "";
    const bool wantsWayland = chosen.starts_with("wayland");
    // Qt tries each platform of a list in turn ("wayland;xcb").
    const bool allowsX11 = chosen.empty() || chosen.find("xcb") != std::string_view::npos;
    if (!wantsWayland && !allowsX11)
        return std::nullopt; // another platform the user chose
    if (wantsWayland && waylandReachable())
        return std::nullopt;

    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const std::string compositor = "cannot reach the Wayland compositor \"" +
                                   std::string(isSet(socket) ? socket : "wayland-0") +
                                   "\" (WAYLAND_DISPLAY)";
    const std::string fromSession = ". Start Duskwell from a desktop session.";
    const char* display = std::getenv("DISPLAY");
    if (!allowsX11 || (wantsWayland && !isSet(display)))
        return compositor + fromSession;
    if (!isSet(display))
        return "there is no display to tint (DISPLAY is not set)" + fromSession;
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (!failed)
        return std::nullopt;
    const std::string xDisplay = "the X display \"" + std::string(display) + "\"";
    if (wantsWayland)
        return compositor + ", nor open " + xDisplay + fromSession;
    return "cannot open " + xDisplay + fromSession;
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
