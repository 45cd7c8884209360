// No location service: systems and sessions that offer none.
#pragma once

#include "platform/LocationService.h"

namespace duskwell::platform {

class NoLocationService : public LocationService {
public:
    void start() override {}
    void stop() override {}
    std::optional<Place> place() const override { return std::nullopt; }
    void onChange(std::function<void()>) override {}
};

} // namespace duskwell::platform
