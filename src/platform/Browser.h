// Hands addresses to the system's web browser or mail program.
#pragma once

#include <string>

namespace duskwell::platform {

class Browser {
public:
    virtual ~Browser() = default;
    /// Asks the system to open the address; a failure is silent.
    virtual void openUrl(const std::string& url) = 0;
};

} // namespace duskwell::platform
