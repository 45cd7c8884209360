// The system's time zone: how far local time runs ahead of UTC at a given instant.
#pragma once

#include <cstdint>
#include <string>

namespace duskwell::platform {

class TimeZone {
public:
    virtual ~TimeZone() = default;
    /// Seconds local time is ahead of UTC at the instant (seconds since 1970 UTC); west is
    /// negative.
    virtual int utcOffsetSeconds(std::int64_t utcSeconds) const = 0;
    /// Reads the system's zone again, so a zone changed while the program runs takes effect.
    virtual void reload() = 0;
    /// The zone's name in the tz database ("Europe/Berlin"), as of the last reload; empty when the
    /// system gives none.
    virtual std::string name() const { return {}; }
};

} // namespace duskwell::platform
