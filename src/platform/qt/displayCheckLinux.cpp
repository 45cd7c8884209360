// Whether there is an X display to run on; Qt's xcb plug-in aborts the process without one.
#include "platform/qt/displayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace duskwell::platform {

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

} // namespace duskwell::platform
