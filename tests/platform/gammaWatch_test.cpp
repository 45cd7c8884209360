// Whose ramps a display shows, judged from what is read back each time.
#include "platform/gammaWatch.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace duskwell::platform;

namespace {

constexpr std::size_t kSize = 256;

// Every channel i / (n - 1) of full scale, times that channel's gain: 1, 1, 1 is the identity,
// a night light's 4500 K about 1, 0.87, 0.75.
GammaRamps scaled(double red, double green, double blue)
{
    GammaRamps r;
    for (std::size_t i = 0; i < kSize; ++i) {
        const double level = 65535.0 * static_cast<double>(i) / (kSize - 1);
        r.red.push_back(static_cast<std::uint16_t>(level * red));
        r.green.push_back(static_cast<std::uint16_t>(level * green));
        r.blue.push_back(static_cast<std::uint16_t>(level * blue));
    }
    return r;
}

const GammaRamps kIdentity = scaled(1, 1, 1);
const GammaRamps kCalibrated = scaled(0.99, 0.98, 0.96);   // towards D65, a few hundredths
const GammaRamps kTheirs = scaled(1, 0.87, 0.75);          // another night light's 4500 K
const GammaRamps kTheirsOverOurs = scaled(0.8, 0.62, 0.4); // the same over our warmth
const GammaRamps kOurs = scaled(0.8, 0.71, 0.54);          // our warmth over the identity

} // namespace

TEST(GammaWatch, WarmedRampsAreTheOnesClearlyShortOfBlue)
{
    struct Case {
        GammaRamps ramps;
        bool warmed;
    } cases[] = {
        {kIdentity, false},
        {kCalibrated, false},
        {GammaRamps{std::vector<std::uint16_t>(kSize), std::vector<std::uint16_t>(kSize),
                    std::vector<std::uint16_t>(kSize)},
         false}, // never set: the identity
        {scaled(0.85, 0.9, 1), false}, // bluer than neutral
        {scaled(1, 0.93, 0.87), true}, // about 5500 K
        {kTheirs, true},
        {GammaRamps{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looksWarmed(c.ramps), c.warmed) << c.ramps.blue.size();
}

TEST(GammaWatch, ANightLightThatRanFirstHoldsUntilItPutsTheDisplaysOwnBack)
{
    // Launched while gammastep warms the screen; it ends and puts back the identity.
    GammaWatch watch;
    watch.begin(kTheirs);
    EXPECT_TRUE(watch.held());
    watch.seen(kTheirs);
    EXPECT_TRUE(watch.held());
    watch.seen(kIdentity);
    EXPECT_FALSE(watch.held());
    EXPECT_EQ(watch.found(), kIdentity); // ours compose over, and go back to, the identity
    watch.applied(kOurs);
    watch.seen(kOurs);
    EXPECT_TRUE(watch.ours());
    EXPECT_FALSE(watch.held());
}

TEST(GammaWatch, ANightLightThatCameOverOursGivesThemBackWhenItEnds)
{
    GammaWatch watch;
    watch.begin(kIdentity);
    watch.applied(kOurs);
    // gammastep starts, keeps ours as its base, and warms over them.
    watch.seen(kTheirsOverOurs);
    EXPECT_TRUE(watch.held());
    EXPECT_FALSE(watch.ours()); // not ours to take off: they are under its own now
    // It fades or takes turns: still its own.
    watch.seen(scaled(0.78, 0.6, 0.38));
    EXPECT_TRUE(watch.held());
    // It ends and puts back what it kept: ours, over the identity they were made over.
    watch.seen(kOurs);
    EXPECT_FALSE(watch.held());
    EXPECT_TRUE(watch.ours());
    EXPECT_EQ(watch.set(), kOurs);
    EXPECT_EQ(watch.found(), kIdentity);
}

TEST(GammaWatch, RampsChangedWhileOursWereOffAreTheDisplaysOwn)
{
    GammaWatch watch;
    watch.begin(kIdentity);
    watch.applied(kOurs);
    watch.restored();
    watch.seen(kIdentity);
    watch.seen(kCalibrated); // a calibration loaded since
    EXPECT_FALSE(watch.held());
    EXPECT_EQ(watch.found(), kCalibrated);
    watch.seen(kTheirs); // a night light started while ours were off
    EXPECT_TRUE(watch.held());
    EXPECT_EQ(watch.found(), kTheirs); // a tint on the ramps goes over its warmth, as the layer's
}

TEST(GammaWatch, NeutralRampsOverOursAreTheirsOnlyWhenTheyComeBackOverOurs)
{
    GammaWatch watch;
    watch.begin(kIdentity);
    watch.applied(kOurs);
    // Once: a calibration loaded, taken for the display's own.
    watch.seen(kCalibrated);
    EXPECT_FALSE(watch.held());
    EXPECT_EQ(watch.found(), kCalibrated);
    // Ours again over it, and the same neutral ramps over ours again: kept there by another
    // program (a night light by day), no longer fought.
    watch.applied(kOurs);
    watch.seen(kCalibrated);
    EXPECT_TRUE(watch.held());
    watch.seen(kCalibrated);
    EXPECT_TRUE(watch.held());
}

TEST(GammaWatch, ANightLightSwitchedOffFadesBackToTheDisplaysOwn)
{
    // Switched off, a night light goes back to the ramps it found, and sets none after.
    GammaWatch watch;
    watch.begin(kIdentity);
    watch.applied(kOurs);
    watch.restored();
    watch.seen(kTheirs);
    EXPECT_TRUE(watch.held());
    watch.seen(scaled(1, 0.95, 0.9));
    watch.seen(kIdentity);
    EXPECT_FALSE(watch.held());
    EXPECT_EQ(watch.found(), kIdentity);
}
