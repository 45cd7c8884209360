// The desktop's location service: where the user is, as the desktop knows it.
#pragma once

#include "core/Schedule.h"

#include <functional>
#include <optional>

namespace duskwell::platform {

class LocationService {
public:
    virtual ~LocationService() = default;
    /// Starts asking where the user is, at city accuracy, without waiting for an answer; nothing
    /// happens when it is already asking.
    virtual void start() = 0;
    /// Stops asking; the place it gave is forgotten, without a call to the onChange listener (the
    /// caller knows).
    virtual void stop() = 0;
    /// The place the service last gave since start(); nothing before its first answer, or when
    /// it is absent or refuses.
    virtual std::optional<Place> place() const = 0;
    /// Calls changed from the event loop each time place() changes while it asks. There is one
    /// listener: a later call replaces it, an empty function removes it.
    virtual void onChange(std::function<void()> changed) = 0;
};

} // namespace duskwell::platform
