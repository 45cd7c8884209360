// What an operating system adds to Qt's portable services. Exactly one platform folder defines
// makeNative() (src/platform/CMakeLists.txt picks it): x11/, mac/, or dummy/ where neither fits.
#pragma once

#include "platform/Desktop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace duskwell::platform {

class Autostart;
class LocationService;
class DisplayGamma;
class MenuPlacement;
class OverlayWindow;
class Screens;

// Keeps doing its work while it lives; destroying it stops it.
class Watch {
public:
    virtual ~Watch() = default;
};

class Native {
public:
    virtual ~Native() = default;
    /// The desktop this build is for.
    virtual Desktop desktop() const = 0;
    /// A new tint layer of the best kind this desktop offers, with no window yet.
    virtual std::unique_ptr<OverlayWindow> makeOverlay(Screens& screens) = 0;
    /// Display gamma for where the layer cannot show; an inert one where the desktop has none.
    virtual std::unique_ptr<DisplayGamma> makeGamma(Screens& screens) = 0;
    /// Where this desktop's users look for the menu bar and its Quit item.
    virtual MenuPlacement& menus() = 0;
    /// How this desktop starts programs at login; an inert one where it offers no such thing.
    virtual Autostart& autostart() = 0;
    /// The desktop's location service; an inert one where the system offers none.
    virtual LocationService& location() = 0;
    /// Calls onQuit on the event loop each time the session asks the program to end (a signal);
    /// an inert watch where the system has no such request.
    virtual std::unique_ptr<Watch> watchQuitRequests(std::function<void()> onQuit) = 0;
};

/// In a Wayland session that does not say where its compositor listens (WAYLAND_DISPLAY unset, or
/// naming no socket), finds the compositor and sets WAYLAND_DISPLAY for all that follows; what is
/// missing when none can be found, as sentences to tell the user (then nothing may be laid).
/// Asked first, before anything reads WAYLAND_DISPLAY.
std::optional<std::string> settleWaylandSession();

/// What keeps the program from reaching a display it can tint, asked before Qt starts (Qt aborts
/// without one), as sentences to tell the user; nothing when it can run.
std::optional<std::string> displayProblem();

/// The folder for the user's configuration files, by the system's convention; nothing when the
/// system names none, and then nothing is saved.
std::optional<std::string> configFolder();

/// The user's private folder for the single-instance lock and socket: never one another user
/// could have made first; nothing when none can be had.
std::optional<std::string> runtimeFolder();

/// The services of the system this program was built for. Call after the QApplication exists.
std::unique_ptr<Native> makeNative();

} // namespace duskwell::platform
