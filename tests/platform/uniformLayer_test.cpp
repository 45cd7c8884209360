// The colour a uniform layer is left with by the clear and fill operations drawing performs.
#include "platform/uniformLayer.h"

#include <gtest/gtest.h>

using namespace duskwell;
using platform::MakeRect;

namespace {

// Compares each channel within 1e-12 rather than exactly, because compositing divides and values
// such as 1/3 have no exact binary form.
void expectColour(const Rgba& actual, const Rgba& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-12);
    EXPECT_NEAR(actual.green, expected.green, 1e-12);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-12);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-12);
}

} // namespace

TEST(UniformLayer, ClearThenFillGivesTheFillColourAndRepeatingChangesNothing)
{
    UniformLayer layer;
    layer.resize(4320, 2970);
    const auto all = MakeRect(0, 0, 4320, 2970);
    // Two passes over the same layer: the second starts from the colour the first left, so
    // matching both times shows that clearing the whole layer resets it before the fill.
    for (int drawing = 0; drawing < 2; ++drawing) {
        SCOPED_TRACE(drawing);
        layer.clearRect(all);
        layer.setFillColor(0.5, 0.25, 0, 1 / 3.0);
        layer.fillRect(all);
        expectColour(layer.colour(), {0.5, 0.25, 0, 1 / 3.0});
    }
}

TEST(UniformLayer, FillsWithoutClearingCompositeSourceOver)
{
    UniformLayer layer;
    layer.resize(10, 10);
    const auto all = MakeRect(0, 0, 10, 10);
    layer.setFillColor(1, 0, 0, 0.5);
    // The expected result holds only if a freshly resized layer starts fully transparent, so this
    // first fill leaves red at alpha 0.5.
    layer.fillRect(all);
    layer.setFillColor(0, 0, 1, 0.5);
    layer.fillRect(all);
    // alpha 0.5 + 0.5 * 0.5; blue weighs 0.5, red 0.25, out of 0.75.
    expectColour(layer.colour(), {1 / 3.0, 0, 2 / 3.0, 0.75});
}

TEST(UniformLayer, OutOfRangeAndPartialOperationsAreHarmless)
{
    UniformLayer layer;
    layer.resize(10, 10);
    // Each channel is expected to be clamped to 0..1: red 2 becomes 1, green -1 becomes 0, alpha
    // 1.3 becomes 1.
    layer.setFillColor(2, -1, 0.5, 130 / 100.0);
    layer.fillRect(MakeRect(0, 0, 10, 10));
    expectColour(layer.colour(), {1, 0, 0.5, 1});

    layer.clearRect(MakeRect(1, 1, 5, 5)); // part of the layer only: ignored
    layer.setFillColor(0, 1, 0, 0);        // alpha 0 paints nothing
    layer.fillRect(MakeRect(0, 0, 10, 10));
    // The unchanged colour shows that neither the partial clear nor the zero-alpha fill touched
    // the layer.
    expectColour(layer.colour(), {1, 0, 0.5, 1});
}
