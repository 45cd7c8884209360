// Which desktop the program was built for: what its help may tell the user to click and expect.
#pragma once

namespace duskwell::platform {

// Reported by the platform folder src/platform/CMakeLists.txt picks, so the choice of text
// follows the one choice of platform and every text builds and is tested everywhere.
enum class Desktop {
    Mac,   // macOS: the Dock, the application menu, the window's coloured buttons
    Linux, // an X11 desktop, or a Wayland one through XWayland
    Other, // any other system: what Qt's portable windows do, nothing more
};

} // namespace duskwell::platform
