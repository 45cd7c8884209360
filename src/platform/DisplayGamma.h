// Display gamma: tinting the screen through the displays' colour ramps instead of a layer.
#pragma once

#include "core/warmth.h"

namespace duskwell::platform {

// Works where a translucent layer cannot show (X11 without a compositing manager), and carries
// warmth wherever the layer carries none. The ramps found at start come back on restore() and
// when the object is destroyed.
class DisplayGamma {
public:
    virtual ~DisplayGamma() = default;
    /// Saves the ramps of the displays showing the area (global pixels, as the overlay's bounds),
    /// after undoing what a killed run left on them; true when one of them takes a ramp.
    virtual bool start(int left, int top, int width, int height) = 0;
    /// Makes those displays show what a layer of this straight colour at this alpha (each 0 to 1)
    /// would show over the picture, each channel then multiplied by the warmth's gain.
    virtual void apply(double red, double green, double blue, double alpha,
                       const WarmthGain& warmth) = 0;
    /// Puts back the ramps found at start; harmless when none of ours are set.
    virtual void restore() = 0;
    /// After displays came or went: puts back what it found, then starts again on the displays
    /// there are now, each whole; true when one of them takes a ramp. Apply again to tint them.
    virtual bool coverDisplays() = 0;
    /// Whether another program (a night light such as gammastep or redshift) holds these
    /// displays' colours now, as last seen: its ramps are kept on them, so that ours would be
    /// fought over or refused. Cheap: it asks nothing of the system.
    virtual bool anotherNightLight() const { return false; }
    /// Looks again whether another program holds the colours: it may have taken them or let go
    /// since, and the system does not always say so. Then anotherNightLight() tells.
    virtual void lookAgain() {}
    /// Whether this session has a way for a program to set ramps at all (RandR, gamma-control),
    /// whether or not a display takes them now.
    virtual bool offered() const { return false; }
};

} // namespace duskwell::platform
