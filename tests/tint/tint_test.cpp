// Tint choice by name and the fill colour it is drawn with.
#include "tint/tint.h"

#include <gtest/gtest.h>

using namespace duskwell;

// Each row gives a tint's text and the colour tintColor should return for it, with the custom
// colour standing for "My Tint"; text that matches no row, even by a trailing space, yields no
// colour.
TEST(TintColor, ChoosesFirstMatchingRowIgnoringCase)
{
    // Passed to tintColor as its second argument, so both "My Tint" rows expect exactly this value
    // back.
    const Color custom = RGB(125, 125, 93);
    struct Row {
        const char* name;
        const char* text;
        std::optional<Color> expected;
    };
    const Row rows[] = {
        {"gray", "Gray", RGB(127, 127, 127)},
        {"blue", "Blue", RGB(0, 0, 127)},
        {"yellow", "Yellow", RGB(127, 127, 0)},
        {"pink", "Pink", RGB(127, 0, 0)},
        {"custom", "My Tint", custom},
        {"case ignored", "bLUE", RGB(0, 0, 127)},
        {"custom any case", "MY TINT", custom},
        {"no row shown", "", std::nullopt},
        {"unknown name", "Green", std::nullopt},
        {"trailing blank is another name", "Gray ", std::nullopt},
        // Warmth alone: no colour, so nothing is drawn.
        {"no tint", "No Tint", std::nullopt},
        {"no tint any case", "no tint", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An expected std::nullopt means tintColor must return an empty optional, not some default
        // colour.
        EXPECT_EQ(tintColor(row.text, custom), row.expected);
    }
    // The five rows keep their places; the sixth is the only one without a colour.
    EXPECT_EQ(tintIndex("My Tint"), 4);
    // Case is ignored here as in tintColor, so "NO TINT" finds the sixth row.
    EXPECT_EQ(tintIndex("NO TINT"), kNoTintRow);
    EXPECT_TRUE(isNoTint("no tint"));
    EXPECT_FALSE(isNoTint("none")) << "the command line's word, not a row's name";
    EXPECT_FALSE(isNoTint(""));
}

// fillColor divides each 0–255 component by 255 and takes alpha as darkness / 255, so darkness 85
// gives 85 / 255 = 1/3 and 510 gives 2.
TEST(FillColor, ComponentsFromBitsAndAlphaFromDarkness)
{
    struct Row {
        const char* name;
        Color colour;
        int darkness;
        FillColor expected;
    };
    const Row rows[] = {
        {"default gray", RGB(127, 127, 127), 85, {127 / 255.0, 127 / 255.0, 127 / 255.0, 1 / 3.0}},
        {"pink darkest", RGB(127, 0, 0), 130, {127 / 255.0, 0, 0, 130 / 255.0}},
        {"custom", RGB(125, 125, 93), 30, {125 / 255.0, 125 / 255.0, 93 / 255.0, 30 / 255.0}},
        {"darkness 0 paints nothing", RGB(0, 0, 127), 0, {0, 0, 127 / 255.0, 0}},
        {"darkness is not clamped", RGB(255, 255, 255), 510, {1, 1, 1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FillColor f = fillColor(row.colour, row.darkness);
        // EXPECT_DOUBLE_EQ allows a few ULPs, so quotients like 127 / 255.0 compare equal however
        // they are reckoned.
        EXPECT_DOUBLE_EQ(f.red, row.expected.red);
        EXPECT_DOUBLE_EQ(f.green, row.expected.green);
        EXPECT_DOUBLE_EQ(f.blue, row.expected.blue);
        EXPECT_DOUBLE_EQ(f.alpha, row.expected.alpha);
    }
}
