// The colour temperature curve and the steps between temperatures.
#include "core/warmth.h"

#include <gtest/gtest.h>

#include <vector>

using namespace duskwell;

// Reference white points, worked by hand from the published formulas rather than taken from the
// code under test:
//   CCT -> CIE xy by Kang et al. (2002):
//     3400 K: x = 0.41101, y = 0.39364        1900 K: x = 0.53814, y = 0.41111
//     6500 K: x = 0.31349, y = 0.32366
//   xy -> XYZ at Y = 1 (X = x/y, Z = (1-x-y)/y), then the sRGB standard's matrix to linear RGB:
//     3400 K: 1.5989, 0.8846, 0.3787         1900 K: 2.6430, 0.6124, -0.0007
//     6500 K: 1.0426, 0.9838, 1.0351
//   each channel over 6500 K's (so 6500 K is exactly white), the largest scaled to 1, negative
//   light cut to 0, then the sRGB transfer curve because ramps hold encoded values:
//     3400 K: 1, 0.7896, 0.5257               1900 K: 1, 0.5327, 0
// Cross-checked with gammastep 2.0.9 (`gammastep -m randr -O K -P` on Xvfb, the CRTC ramps read
// back through RandR, each over its top entry), from its own black-body table:
//     5500 K: 1, 0.9385, 0.8813   4500 K: 1, 0.8686, 0.7369   3400 K: 1, 0.7689, 0.5243
//     2700 K: 1, 0.6765, 0.3479   1900 K: 1, 0.5194, 0
// Blue agrees within 0.5 % and green within 3 % (its table and this fit part a little there).
TEST(WarmthGain, FollowsTheLocusFromNeutralToWarmest)
{
    struct Row {
        int kelvin;
        WarmthGain expected;
    };
    const std::vector<Row> rows = {
        {6500, {1, 1, 1}},
        {5500, {1, 0.9549, 0.8861}},
        {4500, {1, 0.8916, 0.7394}},
        {3400, {1, 0.7896, 0.5257}},
        {2700, {1, 0.6959, 0.3504}},
        {1900, {1, 0.5327, 0}},
        // Out of range is clamped, never extrapolated into nonsense.
        {10000, {1, 1, 1}},
        {1000, {1, 0.5327, 0}},
        {-5, {1, 0.5327, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kelvin);
        const WarmthGain g = warmthGain(row.kelvin);
        EXPECT_NEAR(g.red, row.expected.red, 0.01);
        EXPECT_NEAR(g.green, row.expected.green, 0.01);
        EXPECT_NEAR(g.blue, row.expected.blue, 0.01);
    }
}

TEST(WarmthGain, WarmsSteadilyAcrossEveryKelvin)
{
    // No jump where the fit changes pieces (2222 K, 4000 K), and every channel stays in 0..1
    // with red, then green, then blue.
    WarmthGain previous = warmthGain(kWarmthNeutral);
    EXPECT_EQ(previous, WarmthGain{});
    for (int k = kWarmthNeutral - 1; k >= kWarmthMin; --k) {
        const WarmthGain g = warmthGain(k);
        ASSERT_DOUBLE_EQ(g.red, 1.0) << k;
        ASSERT_LE(g.green, previous.green + 1e-9) << k;
        ASSERT_LE(g.blue, previous.blue + 1e-9) << k;
        ASSERT_GT(previous.green - g.green, -1e-9) << k;
        ASSERT_LT(previous.green - g.green, 0.005) << k;
        ASSERT_LT(previous.blue - g.blue, 0.005) << k;
        ASSERT_GE(g.green, g.blue) << k;
        ASSERT_GE(g.blue, 0.0) << k;
        previous = g;
    }
}

TEST(WarmthSteps, MoveOneStepAndStopAtTheEnds)
{
    struct Row {
        int kelvin, warmer, cooler;
    };
    const std::vector<Row> rows = {
        {6500, 5500, 6500},
        {5500, 4500, 6500},
        {3400, 2700, 4000},
        {1900, 1900, 2700},
        // Between steps: to the neighbouring step either way.
        {3000, 2700, 3400},
        {6000, 5500, 6500},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(warmerStep(row.kelvin), row.warmer) << row.kelvin;
        EXPECT_EQ(coolerStep(row.kelvin), row.cooler) << row.kelvin;
    }
    EXPECT_TRUE(isWarmth(1900));
    EXPECT_TRUE(isWarmth(6500));
    EXPECT_FALSE(isWarmth(1899));
    EXPECT_FALSE(isWarmth(6501));
}
