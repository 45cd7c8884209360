// The gamma ramps that stand in for the tint layer, exact to the last unit.
#include "platform/gammaRamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using namespace duskwell::platform;
using duskwell::WarmthGain;

namespace {

// Test ramp shapes: Unset is all zeros, Identity rises evenly to 65535, and Square is a curve far
// below the identity in its middle.
enum class Found { Unset, Identity, Square };

// Builds one channel of n entries. Identity and Square divide by last, so they need n of at least
// 2; every call here passes 256 or 1024. With n = 256, Identity entry i is i * 257, because 65535
// / 255 = 257. Square at 128 is 128 * 128 * 65535 / 65025, truncated to 16512.
std::vector<std::uint16_t> channel(Found kind, std::size_t n)
{
    std::vector<std::uint16_t> ramp(n);
    // Kept 64-bit so that i * i * 65535 in the Square case cannot overflow: at i = 1023 it is
    // about 6.9e10.
    const std::uint64_t last = n - 1;
    for (std::uint64_t i = 0; i < n; ++i) {
        switch (kind) {
        case Found::Unset:
            break;
        case Found::Identity:
            ramp[i] = static_cast<std::uint16_t>(i * 65535 / last);
            break;
        case Found::Square: // a calibration-like curve, far from the identity
            ramp[i] = static_cast<std::uint16_t>(i * i * 65535 / (last * last));
            break;
        }
    }
    return ramp;
}

// The three channels are identical, so a grey tint gives the same number on every channel; the
// all-zero row probes r, g and b and expects the identity row's values.
GammaRamps ramps(Found kind, std::size_t n)
{
    return {channel(kind, n), channel(kind, n), channel(kind, n)};
}

// The tint as draw() hands it to the layer: 8-bit components over 255, darkness over 255.
RampTint tint(int red, int green, int blue, int darkness)
{
    // Components and darkness are divided by 255.0 with no clamping. That lets the out-of-range
    // rows pass 510 or -40 and leave the clamping to composeRamps.
    return {red / 255.0, green / 255.0, blue / 255.0, darkness / 255.0};
}

struct Probe {
    char channel; // 'r', 'g' or 'b'
    std::size_t index;
    std::uint16_t expected;
};

const std::vector<std::uint16_t>& pick(const GammaRamps& r, char c)
{
    // Any letter other than 'r' or 'g' picks blue.
    return c == 'r' ? r.red : c == 'g' ? r.green : r.blue;
}

} // namespace

// Expected entries are round((found at (1 - a) i + a t (n - 1)) ), worked out in exact fractions.
TEST(ComposeRamps, MatchesTheLayerEntryByEntry)
{
    struct Row {
        const char* name;
        Found found;
        std::size_t size;
        RampTint tint;
        std::vector<Probe> probes;
    };
    // First row: a = 85/255 = 1/3 and t = 127/255. Entry 0 then reads the identity at 127/3 ≈
    // 42.33, and 42.33 * 257 ≈ 10879.67 rounds to 10880. Entry 255 reads it at 170 + 42.33, which
    // gives 54570. With darkness 255, a = 1, so every entry reads position 127, and 127 * 257 =
    // 32639.
    const Row rows[] = {
        {"identity ramp, gray at the default darkness",
         Found::Identity,
         256,
         tint(127, 127, 127, 85),
         {{'r', 0, 10880}, {'r', 1, 11051}, {'r', 128, 32810}, {'r', 255, 54570}}},
        {"all-zero ramp reads as identity",
         Found::Unset,
         256,
         tint(127, 127, 127, 85),
         {{'r', 0, 10880}, {'g', 1, 11051}, {'b', 128, 32810}, {'b', 255, 54570}}},
        {"darkness 255 gives the tint alone",
         Found::Identity,
         256,
         tint(127, 127, 0, 255),
         {{'r', 0, 32639}, {'r', 255, 32639}, {'b', 0, 0}, {'b', 255, 0}}},
        {"gray at the darkest slider",
         Found::Unset,
         256,
         tint(127, 127, 127, 130),
         {{'g', 0, 16639}, {'g', 64, 24702}, {'g', 255, 48764}}},
        {"blue",
         Found::Unset,
         256,
         tint(0, 0, 127, 130),
         {{'r', 0, 0}, {'r', 255, 32125}, {'b', 0, 16639}, {'b', 200, 41836}, {'b', 255, 48764}}},
        {"yellow",
         Found::Unset,
         256,
         tint(127, 127, 0, 130),
         {{'r', 0, 16639}, {'r', 255, 48764}, {'g', 77, 26340}, {'b', 0, 0}, {'b', 255, 32125}}},
        {"pink",
         Found::Unset,
         256,
         tint(127, 0, 0, 130),
         {{'r', 0, 16639}, {'r', 255, 48764}, {'g', 255, 32125}, {'b', 99, 12472}}},
        {"custom colour",
         Found::Unset,
         256,
         tint(125, 125, 93, 30),
         {{'r', 0, 3779}, {'r', 255, 61604}, {'b', 0, 2812}, {'b', 181, 43856}, {'b', 255, 60637}}},
        {"found ramp that is not identity",
         Found::Square,
         256,
         tint(127, 127, 127, 85),
         {{'r', 0, 1806}, {'r', 1, 1863}, {'r', 128, 16426}, {'r', 255, 45439}}},
        {"not identity, darkness 255 reads the found ramp at the tint",
         Found::Square,
         256,
         tint(0, 0, 127, 255),
         {{'r', 0, 0}, {'r', 255, 0}, {'b', 0, 16255}, {'b', 255, 16255}}},
        {"1024 entries, all zero",
         Found::Unset,
         1024,
         tint(127, 127, 127, 85),
         {{'r', 0, 10880}, {'r', 1, 10922}, {'r', 512, 32746}, {'r', 1023, 54570}}},
        {"1024 entries, not identity, custom colour",
         Found::Square,
         1024,
         tint(125, 125, 93, 30),
         {{'r', 0, 217}, {'g', 700, 28671}, {'b', 1, 125}, {'b', 1023, 56104}}},
    };
    // Each row's sizes are asserted before its probes, so a wrong size stops that row before any
    // index reads out of range. The nested SCOPED_TRACE names both the row and the probe on
    // failure.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GammaRamps out = composeRamps(ramps(row.found, row.size), row.tint);
        ASSERT_EQ(out.red.size(), row.size);
        ASSERT_EQ(out.green.size(), row.size);
        ASSERT_EQ(out.blue.size(), row.size);
        for (const Probe& p : row.probes) {
            SCOPED_TRACE(std::string(1, p.channel) + "[" + std::to_string(p.index) + "]");
            EXPECT_EQ(pick(out, p.channel)[p.index], p.expected);
        }
    }
}

// The tint off in effect (darkness 0) must leave the screen exactly as it was found, so
// switching between modes never shifts a calibration by a unit.
TEST(ComposeRamps, DarknessZeroGivesTheFoundRampBack)
{
    struct Row {
        const char* name;
        Found found;
        std::size_t size;
        Found expected;
    };
    const Row rows[] = {
        {"identity", Found::Identity, 256, Found::Identity},
        {"not identity, 256", Found::Square, 256, Found::Square},
        {"not identity, 1024", Found::Square, 1024, Found::Square},
        {"all zero becomes identity", Found::Unset, 256, Found::Identity},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The tint is red here, yet darkness 0 gives the found ramp back unchanged, so the tint
        // colour plays no part at zero darkness. An all-zero found ramp comes back as the identity
        // rather than as zeros.
        EXPECT_EQ(composeRamps(ramps(row.found, row.size), tint(127, 0, 0, 0)),
                  ramps(row.expected, row.size));
    }
}

TEST(ComposeRamps, OutOfRangeInputsAreClamped)
{
    const GammaRamps found = ramps(Found::Square, 256);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        RampTint tint;
        RampTint same;
    };
    const Row rows[] = {
        {"darkness above 255 is the tint alone", tint(127, 0, 0, 510), tint(127, 0, 0, 255)},
        {"negative darkness tints nothing", tint(127, 0, 0, -40), tint(127, 0, 0, 0)},
        {"components beyond 0..1", {2.0, -1.0, 0.5, 0.4}, {1.0, 0.0, 0.5, 0.4}},
        {"not a number counts as 0", {nan, nan, nan, nan}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row is compared with the same call on in-range values rather than with fixed
        // numbers, so the test holds whatever the clamped result is. A NaN tint behaves as all
        // zeros.
        EXPECT_EQ(composeRamps(found, row.tint), composeRamps(found, row.same));
    }
}

TEST(ComposeRamp, RampsTooShortToTintAreKept)
{
    // With zero or one entry there is no span of n - 1 to read the found ramp across, so both come
    // back unchanged.
    EXPECT_TRUE(composeRamp({}, 0.5, 0.5).empty());
    const std::vector<std::uint16_t> one = {1234};
    EXPECT_EQ(composeRamp(one, 0.5, 0.5), one);
}

TEST(IsUnsetRamp, OnlyAllZeros)
{
    EXPECT_TRUE(isUnsetRamp(channel(Found::Unset, 256)));
    EXPECT_FALSE(isUnsetRamp(channel(Found::Identity, 256)));
    // Only the last entry is nonzero, so isUnsetRamp must look at every entry, not just the first.
    std::vector<std::uint16_t> last(256, 0);
    last.back() = 1;
    EXPECT_FALSE(isUnsetRamp(last));
}

// Ramps a record may hold: only rising ones are ever put back on a display.
TEST(IsRestorable, OnlyRampsThatRiseToAReadableWhite)
{
    const GammaRamps identity = ramps(Found::Identity, 256);
    GammaRamps falling = identity;
    std::reverse(falling.green.begin(), falling.green.end());
    GammaRamps constant = identity;
    constant.blue.assign(256, 40000);
    GammaRamps dip = identity; // one entry below its neighbour
    // With the identity, red[99] is 25443, so red[100] becomes 25442: a single step down.
    dip.red[100] = dip.red[99] - 1;
    GammaRamps dark = identity;
    GammaRamps warm = identity;
    GammaRamps justUnder = identity;
    // dark tops at 600 on all three channels. warm's blue tops at 9000 while red and green reach
    // 65535. justUnder stops at kRestorableTop - 1 on all three. Only warm is accepted.
    for (std::size_t i = 0; i < 256; ++i) {
        dark.red[i] = dark.green[i] = dark.blue[i] = static_cast<std::uint16_t>(i * 600 / 255);
        warm.blue[i] = static_cast<std::uint16_t>(i * 9000 / 255);
        justUnder.red[i] = justUnder.green[i] = justUnder.blue[i] =
            static_cast<std::uint16_t>(i * (kRestorableTop - 1) / 255);
    }
    GammaRamps clipped = identity; // a calibration that tops out early still rises
    // Entries 200 onwards are flat at 65535: a run of equal entries at the top passes, while a
    // wholly constant channel does not.
    std::fill(clipped.red.begin() + 200, clipped.red.end(), 65535);
    const struct {
        const char* name;
        GammaRamps ramps;
        bool restorable;
    } cases[] = {
        {"identity", identity, true},
        {"calibration curve", ramps(Found::Square, 256), true},
        {"clipped at the top", clipped, true},
        {"all zero", ramps(Found::Unset, 256), false},
        {"one channel constant", constant, false},
        {"one channel falling", falling, false},
        {"one entry falling", dip, false},
        {"too short to judge", GammaRamps{{7}, {7}, {7}}, true},
        {"rising but dark: white at 600 of 65535", dark, false},
        {"a warm night light's: blue low, red at full", warm, true},
        {"just under half at the top", justUnder, false},
    };
    // A single entry per channel counts as restorable, since it can neither rise nor fall.
    for (const auto& c : cases)
        EXPECT_EQ(isRestorable(c.ramps), c.restorable) << c.name;
}

TEST(IdentityRamps, RiseEvenlyFromZeroToFull)
{
    const GammaRamps identity = identityRamps(256);
    EXPECT_EQ(identity.red, channel(Found::Identity, 256));
    EXPECT_EQ(identity.green, identity.red);
    EXPECT_EQ(identity.blue, identity.red);
    // The last entry of a 1024-entry identity is exactly 65535, because 1023 * 65535 / 1023 has no
    // remainder.
    EXPECT_EQ(identityRamps(1024).red[1023], 65535);
    EXPECT_EQ(identityRamps(1024).red[511], 32735); // 511 * 65535 / 1023 = 32735.47
}

// Warmth multiplies the picture, tint and all, before the found ramp: a calibration stays the
// last step, and a neutral gain leaves every ramp as the tint alone makes it.
TEST(ComposeRamps, WarmthMultipliesBeforeTheFoundRamp)
{
    // Used as the red gain in the last row. There r[128] stays at the identity's 128 * 257 =
    // 32896, so a NaN gain acts as a neutral 1, whereas a NaN tint component counts as 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        Found found;
        RampTint tint;
        WarmthGain warmth;
        std::vector<Probe> probes;
    };
    // On the identity, green gain 0.5 reads entry 255 at position 127.5, between 32639 and 32896.
    // That gives 32767.5, rounded to 32768. Blue gain 0.25 gives position 63.75 and so 16384. In
    // the second row, green's 5440 and 27285 are half of the grey tint's 10880 and 54570, so the
    // gain scales the already tinted level.
    const Row rows[] = {
        {"identity, warmth alone",
         Found::Identity,
         tint(0, 0, 0, 0),
         {1, 0.5, 0.25},
         {{'r', 255, 65535}, {'g', 255, 32768}, {'b', 255, 16384}, {'b', 0, 0}}},
        {"the tint is warmed too",
         Found::Identity,
         tint(127, 127, 127, 85),
         {1, 0.5, 1},
         {{'r', 0, 10880}, {'g', 0, 5440}, {'b', 0, 10880}, {'g', 255, 27285}}},
        {"calibration read at the warmed level",
         Found::Square,
         tint(0, 0, 0, 0),
         {1, 0.5, 0.25},
         {{'r', 255, 65535}, {'g', 255, 16384}, {'b', 255, 4096}, {'r', 128, 16512}}},
        {"gains beyond 0..1, and not a number, are clamped or ignored",
         Found::Identity,
         tint(0, 0, 0, 0),
         {nan, 2.0, -1.0},
         {{'r', 255, 65535}, {'g', 255, 65535}, {'b', 255, 0}, {'r', 128, 32896}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The found ramp is read at the warmed position. Square with green gain 0.5 reads between
        // its entries 127 (16255) and 128 (16512), and 16383.5 rounds to the expected 16384.
        const GammaRamps out = composeRamps(ramps(row.found, 256), row.tint, row.warmth);
        for (const Probe& p : row.probes)
            EXPECT_EQ(pick(out, p.channel)[p.index], p.expected) << p.channel << p.index;
    }
    const GammaRamps calibrated = ramps(Found::Square, 1024);
    // A default WarmthGain must match the overload without warmth exactly; this is checked on a
    // 1024-entry calibrated ramp under a coloured tint.
    EXPECT_EQ(composeRamps(calibrated, tint(40, 80, 120, 60), WarmthGain{}),
              composeRamps(calibrated, tint(40, 80, 120, 60)));
}
