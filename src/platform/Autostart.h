// Starting the program when the user logs in to the desktop.
#pragma once

#include <optional>
#include <string>

namespace duskwell::platform {

class Autostart {
public:
    virtual ~Autostart() = default;
    /// Whether this desktop offers starting programs at login at all.
    virtual bool offered() const = 0;
    /// Whether the desktop will start program (an absolute path) at the next login: that very
    /// file, not another copy of Duskwell.
    virtual bool enabled(const std::string& program) const = 0;
    /// Has the desktop start program (an absolute path) at each login; what failed, if anything.
    virtual std::optional<std::string> enable(const std::string& program) = 0;
    /// Has the desktop no longer start the program; what failed, if anything.
    virtual std::optional<std::string> disable() = 0;
};

} // namespace duskwell::platform
