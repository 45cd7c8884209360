// Display gamma where the platform has none: nothing to save, set or restore.
#pragma once

#include "platform/DisplayGamma.h"

namespace duskwell::platform {

class InertGamma : public DisplayGamma {
public:
    bool start(int, int, int, int) override { return false; }
    void apply(double, double, double, double, const WarmthGain&) override {}
    void restore() override {}
    bool coverDisplays() override { return false; }
};

} // namespace duskwell::platform
