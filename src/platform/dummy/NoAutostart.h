// Starting at login where the desktop offers no way to: never on, and nothing to change.
#pragma once

#include "platform/Autostart.h"

namespace duskwell::platform {

class NoAutostart : public Autostart {
public:
    bool offered() const override { return false; }
    bool enabled(const std::string&) const override { return false; }
    std::optional<std::string> enable(const std::string&) override
    {
        return "this desktop offers no way to start programs at login";
    }
    std::optional<std::string> disable() override { return std::nullopt; }
};

} // namespace duskwell::platform
