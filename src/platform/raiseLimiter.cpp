// How often an always-on-top layer may climb back above the same window.
#include "platform/raiseLimiter.h"

#include <algorithm>

namespace duskwell {

bool RaiseLimiter::allow(std::uint32_t window, std::int64_t nowMs)
{
    forgetIdle(nowMs);
    const auto [entry, added] = m_windows.try_emplace(window);
    Record& r = entry->second;
    if (added)
        r.secondStart = nowMs;
    r.lastSeen = nowMs;
    if (nowMs < r.pausedUntil)
        return false;
    if (nowMs - r.secondStart >= 1000) {
        r.secondStart = nowMs;
        r.raises = 0;
    }
    if (++r.raises <= kRaisesPerSecond)
        return true;
    r.pauseMs = r.pauseMs == 0 ? kFirstPauseMs : std::min(2 * r.pauseMs, kLongestPauseMs);
    r.pausedUntil = nowMs + r.pauseMs;
    r.secondStart = r.pausedUntil;
    r.raises = 0;
    return false;
}

void RaiseLimiter::forgetIdle(std::int64_t nowMs)
{
    // Swept at most once a second: the map holds the few windows that covered the layer lately.
    if (nowMs - m_lastSweep < 1000)
        return;
    m_lastSweep = nowMs;
    std::erase_if(m_windows, [nowMs](const auto& entry) {
        const Record& r = entry.second;
        return nowMs - r.lastSeen >= kForgetMs && nowMs >= r.pausedUntil;
    });
}

} // namespace duskwell
