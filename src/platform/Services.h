// The real platform services, built and owned in one place: the program's side of what tests
// assemble in TestPlatform. The one platform header the entry point includes.
#pragma once

// Everything the entry point needs of the platform comes through here: the display claim it
// takes before the services exist, and the free functions of Native.h.
#include "platform/DisplayClaim.h"
#include "platform/Native.h"
#include "platform/Platform.h"

#include <functional>
#include <memory>

namespace duskwell::platform {

class Services {
public:
    // Call after the QApplication exists.
    Services();
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    /// The services as the program's windows and handlers take them; valid while this lives.
    Platform platform();
    /// See Native::watchQuitRequests.
    std::unique_ptr<Watch> watchQuitRequests(std::function<void()> onQuit);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace duskwell::platform
