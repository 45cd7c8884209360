// The current local date and time, in the user's short formats.
#pragma once

#include <string>

namespace duskwell::platform {

// Both halves come from one moment, so they never straddle midnight.
struct LocalDate {
    std::string shortTime; // the user's short time format
    std::string shortDate; // the user's short date format
};

class Clock {
public:
    virtual ~Clock() = default;
    /// The local date and time right now.
    virtual LocalDate now() const = 0;
};

} // namespace duskwell::platform
