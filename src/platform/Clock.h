// The current time: the local date and time in the user's short formats, and the instant.
#pragma once

#include <cstdint>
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
    /// The instant right now, in milliseconds since 1970 UTC, as the system clock reads it.
    virtual std::int64_t msSinceEpoch() const = 0;
    /// Milliseconds on a clock no one sets: it only moves forward, from an arbitrary start (it
    /// may stand still while the machine sleeps).
    virtual std::int64_t steadyMs() const = 0;
};

} // namespace duskwell::platform
