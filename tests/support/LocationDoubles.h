// The desktop's location service as a test scripts it.
#pragma once

#include "platform/LocationService.h"

#include <functional>
#include <optional>

namespace duskwell::test {

// The desktop's location service as a test scripts it: whether it is asked, and its place.
class FakeLocation : public platform::LocationService {
public:
    bool started = false;
    std::optional<Place> given; // what the service would answer while asked
    void start() override { started = true; }
    void stop() override { started = false; }
    std::optional<Place> place() const override { return started ? given : std::nullopt; }
    void onChange(std::function<void()> changed) override { listener = std::move(changed); }
    // The service answers, moves or goes quiet.
    void give(std::optional<Place> place)
    {
        given = place;
        tell();
    }
    void tell()
    {
        if (listener)
            listener();
    }
    std::function<void()> listener;
};

} // namespace duskwell::test
