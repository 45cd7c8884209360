// The limit on re-raising the tint layer above a window that keeps covering it.
#include "platform/raiseLimiter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace duskwell;

namespace {

// The times, in milliseconds, at which the limiter let the layer climb above a window that
// covers it again `reactionMs` after each raise (and, while refused, keeps trying every
// `retryMs`), over `spanMs`.
std::vector<std::int64_t> fight(RaiseLimiter& limiter, std::uint32_t window, std::int64_t startMs,
                                std::int64_t spanMs, std::int64_t reactionMs, std::int64_t retryMs)
{
    std::vector<std::int64_t> raises;
    for (std::int64_t now = startMs; now < startMs + spanMs;) {
        if (limiter.allow(window, now)) {
            raises.push_back(now);
            now += reactionMs;
        } else {
            now += retryMs;
        }
    }
    return raises;
}

} // namespace

TEST(RaiseLimiter, WindowsThatCoverTheLayerNowAndThenAreAlwaysAnswered)
{
    struct Row {
        const char* name;
        std::int64_t everyMs;
    };
    const Row rows[] = {
        {"a menu opening every few seconds", 3000},
        {"a window raised once a second", 1000},
        {"four times a second, the most allowed", 250},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RaiseLimiter limiter;
        for (std::int64_t now = 0; now < 60000; now += row.everyMs)
            ASSERT_TRUE(limiter.allow(7, now)) << "at " << now << " ms";
    }
}

TEST(RaiseLimiter, AWindowThatFightsBackIsLeftOnTopForDoublingPauses)
{
    RaiseLimiter limiter;
    // Another always-on-top window answering each raise within a millisecond.
    const std::vector<std::int64_t> raises = fight(limiter, 9, 0, 20000, 1, 1);
    ASSERT_GE(raises.size(), 8u);
    // Four raises, then the window stays on top for a second, then four, then two seconds...
    const std::vector<std::int64_t> firstBurst(raises.begin(), raises.begin() + 4);
    EXPECT_EQ(firstBurst, (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(raises[4], 1004);
    EXPECT_EQ(raises[8], 1004 + 4 + 2000);
    // Over twenty seconds: a handful of bursts, not the thousands an unlimited layer makes.
    EXPECT_LE(raises.size(), 4u * 5);
}

TEST(RaiseLimiter, TheFightStaysBoundedOverALongRunAndThePauseStopsGrowing)
{
    RaiseLimiter limiter;
    const std::int64_t tenMinutes = 600000;
    const std::vector<std::int64_t> raises = fight(limiter, 9, 0, tenMinutes, 1, 1);
    // Pauses of 1, 2, 4 ... 64 s, then 64 s each: about twelve bursts of four.
    EXPECT_LE(raises.size(), 60u);
    // The pause is capped: the layer still gets back on top about once a minute.
    for (std::size_t i = 1; i < raises.size(); ++i)
        EXPECT_LE(raises[i] - raises[i - 1], RaiseLimiter::kLongestPauseMs + 1);
    EXPECT_GE(raises.back(), tenMinutes - RaiseLimiter::kLongestPauseMs - 8);
}

TEST(RaiseLimiter, WindowsHaveBudgetsOfTheirOwnAndAQuietWindowIsForgiven)
{
    RaiseLimiter limiter;
    fight(limiter, 1, 0, 30000, 1, 1); // window 1 has earned long pauses
    // Another window is unaffected by window 1's pauses.
    EXPECT_TRUE(limiter.allow(2, 30000));

    // Window 1 keeps still long enough to be forgotten: its next fight starts at the first pause.
    const std::int64_t later = 30000 + RaiseLimiter::kForgetMs + RaiseLimiter::kLongestPauseMs;
    const std::vector<std::int64_t> raises = fight(limiter, 1, later, 3000, 1, 1);
    ASSERT_GE(raises.size(), 5u);
    EXPECT_EQ(raises[4] - raises[3], 1 + RaiseLimiter::kFirstPauseMs);
}

TEST(RaiseLimiter, RemembersOnlyTheWindowsSeenLately)
{
    RaiseLimiter limiter;
    // A new window every 100 ms for an hour, as menus and tooltips come and go.
    std::uint32_t window = 100;
    for (std::int64_t now = 0; now < 3600000; now += 100)
        limiter.allow(window++, now);
    EXPECT_LE(limiter.remembered(), std::size_t(RaiseLimiter::kForgetMs / 100 + 20));
}
