// The displays as the platform reports them, display 0 first.
#pragma once

#include <functional>
#include <vector>

namespace duskwell::platform {

struct Display {
    int left = 0, top = 0, width = 0, height = 0; // full geometry, global screen pixels
    int availableLeft = 0, availableTop = 0;      // area left free by panels and docks
    int availableWidth = 0, availableHeight = 0;
    double devicePixelRatio = 1; // device pixels per logical pixel
};

class Screens {
public:
    virtual ~Screens() = default;
    /// Every display, in the platform's order; display 0 is the first it reports.
    virtual std::vector<Display> displays() const = 0;
    /// Calls changed on the event loop after displays were added, removed or changed geometry,
    /// once for changes that come together; every function given is called, for as long as the
    /// screens live.
    virtual void onChange(std::function<void()> changed) = 0;
};

} // namespace duskwell::platform
