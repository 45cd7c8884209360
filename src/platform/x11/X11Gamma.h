// Display gamma on Qt's X11 connection, through RandR.
#pragma once

#include "platform/DisplayGamma.h"
#include "platform/x11/RandrGamma.h"

#include <memory>

namespace duskwell::platform {

class Screens;

// Tints the CRTCs under the overlay's bounds; its crash record lives on the X screen's root
// window.
class X11Gamma : public DisplayGamma {
public:
    // screens must outlive this object.
    explicit X11Gamma(Screens& screens) : m_screens(screens) {}
    bool start(int left, int top, int width, int height) override;
    void apply(double red, double green, double blue, double alpha,
               const WarmthGain& warmth) override;
    void restore() override;
    bool coverDisplays() override;
    // Another program's ramps are kept on a CRTC, as RandrGamma last judged them.
    bool anotherNightLight() const override;
    void lookAgain() override;
    // RandR is part of every X server this program runs on.
    bool offered() const override { return true; }

private:
    Screens& m_screens;
    std::unique_ptr<RandrGamma> m_gamma; // made by start(); restores when destroyed
};

} // namespace duskwell::platform
