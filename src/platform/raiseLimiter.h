// How often an always-on-top layer may climb back above the same window.
#pragma once

#include <cstdint>
#include <map>

namespace duskwell {

// A layer that re-raises itself whenever another window covers it would fight forever with a
// window that does the same (another always-on-top program, or a second tint): each raise makes
// the other raise again, thousands of times a second. The limiter lets the layer re-raise above
// one window a few times a second; a window that covers it more often is left on top for an
// interval that doubles each time it does so again, and is forgiven once it has kept still.
class RaiseLimiter {
public:
    static constexpr int kRaisesPerSecond = 4;
    static constexpr std::int64_t kFirstPauseMs = 1000;
    static constexpr std::int64_t kLongestPauseMs = 64000;
    // A window that covered the layer this long ago is forgotten, with its pause.
    static constexpr std::int64_t kForgetMs = 2 * kLongestPauseMs;

    // Whether to raise the layer above `window`, which has just covered it, at `nowMs` (a
    // monotonic clock, milliseconds; the calls come in time order).
    bool allow(std::uint32_t window, std::int64_t nowMs);

    // How many windows are remembered: stays bounded however many come and go.
    std::size_t remembered() const { return m_windows.size(); }

private:
    struct Record {
        std::int64_t secondStart = 0; // start of the current one-second span
        int raises = 0;               // raises within that span
        std::int64_t pauseMs = 0;     // the last pause given; 0: none yet
        std::int64_t pausedUntil = 0;
        std::int64_t lastSeen = 0;
    };

    void forgetIdle(std::int64_t nowMs);

    std::map<std::uint32_t, Record> m_windows;
    std::int64_t m_lastSweep = 0;
};

} // namespace duskwell
