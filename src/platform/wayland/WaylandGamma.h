// Display gamma on wlroots compositors, through their gamma-control protocol.
#pragma once

#include "platform/DisplayGamma.h"

#include <cstdint>
#include <memory>
#include <vector>

struct zwlr_gamma_control_v1;

namespace duskwell::platform {

class WaylandConnection;

// Tints every output. The compositor lets one client at a time set an output's ramps and puts
// the output's own back when that client lets go or dies, so nothing is recorded for a crash:
// the controls are held only while our ramps are on, and released by restore().
class WaylandGamma : public DisplayGamma {
public:
    // connection must outlive this object.
    explicit WaylandGamma(WaylandConnection& connection) : m_connection(connection) {}
    ~WaylandGamma() override;
    WaylandGamma(const WaylandGamma&) = delete;
    WaylandGamma& operator=(const WaylandGamma&) = delete;

    // True when an output lets us set its ramps now (another program may hold them); the
    // bounds are not needed: every output is tinted.
    bool start(int left, int top, int width, int height) override;
    void apply(double red, double green, double blue, double alpha,
               const WarmthGain& warmth) override;
    void restore() override;
    bool coverDisplays() override;
    // An output refused us its ramps when last asked while a night light runs in this session.
    bool anotherNightLight() const override;
    // While refused and not holding any output's ramps: asks for them again, and lets go.
    void lookAgain() override;
    // The compositor announces gamma-control.
    bool offered() const override;

    // For the protocol listener.
    struct Control {
        zwlr_gamma_control_v1* control = nullptr;
        std::uint32_t size = 0; // entries per channel; 0 until told
        bool failed = false;    // another client holds the output's ramps, or it is gone
    };

private:
    // Takes the outputs' controls and learns their ramp sizes; true when one is usable.
    bool takeControls();

    WaylandConnection& m_connection;
    std::vector<std::unique_ptr<Control>> m_controls;
    bool m_refused = false;
};

} // namespace duskwell::platform
