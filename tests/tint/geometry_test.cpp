// The overlay's requested bounds and the parts of them that lie on the displays.
#include "tint/geometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace duskwell;

TEST(ScaledScreenHeight, MultipliesByOnePointOneAndTruncates)
{
    struct Row {
        int available, expected;
    };
    // Each expected height is the available height times 1.1 with the fraction dropped, as in 878
    // * 1.1 = 965.8 giving 965. The int maximum row expects saturation at the maximum rather than
    // overflow.
    for (const Row& row : {Row{900, 990}, Row{800, 880}, Row{1200, 1320}, Row{878, 965}, Row{0, 0},
                           Row{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}}) {
        SCOPED_TRACE(row.available);
        EXPECT_EQ(scaledScreenHeight(row.available), row.expected);
    }
}

TEST(RequestedOverlayBounds, ByDisplayCount)
{
    const DisplayMeasure main{0, 0, 1440, 900};
    const DisplayMeasure second{1440, 0, 1280, 1000};
    struct Row {
        const char* name;
        std::vector<DisplayMeasure> displays;
        int userWidth, userHeight;
        std::optional<Rect> expected;
    };
    // With one display, the expected rect is three times the user's width and height, shifted left
    // and up by one of each: 1440 x 990 at x 0 gives left -1440 and width 4320, while 1920 gives
    // 1920 - 1440 = 480. With more displays, the sums of their widths and heights are used four
    // times over: 1440 + 1280 = 2720 and 900 + 1000 = 1900 give {-2720, -1900, 10880, 7600}. A
    // display lying outside that rect widens it: top -30000 and bottom 8100 give height 38100.
    const Row rows[] = {
        {"none", {}, 0, 0, std::nullopt},
        {"one display, three times around it", {main}, 1440, 990, Rect{-1440, -990, 4320, 2970}},
        {"one display off the origin",
         {{1920, 100, 1440, 900}},
         1440,
         990,
         Rect{480, -890, 4320, 2970}},
        {"two displays, four times the sums, no factor 1.1",
         {main, second},
         1440,
         990,
         Rect{-2720, -1900, 10880, 7600}},
        {"second display's position is not used",
         {main, {-5000, -5000, 1280, 1000}},
         1440,
         990,
         Rect{-2720, -1900, 10880, 7600}},
        {"three displays: four times the three sums",
         {main, second, {0, 900, 1000, 800}},
         1440,
         990,
         Rect{-3720, -2700, 14880, 10800}},
        {"three displays, one beyond those bounds: grown to hold it",
         {main, second, {20000, -30000, 1000, 800}},
         1440,
         990,
         Rect{-3720, -30000, 24720, 38100}},
        {"huge sizes saturate instead of overflowing",
         {main, {0, 0, std::numeric_limits<int>::max(), 10}},
         0,
         0,
         Rect{std::numeric_limits<int>::min(), -910, std::numeric_limits<int>::max(), 3640}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(requestedOverlayBounds(row.displays, row.userWidth, row.userHeight),
                  row.expected);
    }
}

TEST(VisibleParts, ClipsRequestedBoundsToEachDisplay)
{
    struct Row {
        const char* name;
        Rect requested;
        std::vector<Rect> displays;
        std::vector<Rect> expected;
    };
    // Each display is intersected with the requested rect: {50, 50, 100, 100} against {0, 0, 100,
    // 100} leaves {50, 50, 50, 50}. A display that only touches the edge, such as one starting at
    // x = 100, leaves no part at all.
    const Row rows[] = {
        {"one display inside the bounds",
         {-1440, -990, 4320, 2970},
         {{0, 0, 1440, 900}},
         {{0, 0, 1440, 900}}},
        {"two displays side by side",
         {-2720, -1900, 10880, 7600},
         {{0, 0, 1440, 900}, {1440, 0, 1280, 1000}},
         {{0, 0, 1440, 900}, {1440, 0, 1280, 1000}}},
        {"display partly outside", {0, 0, 100, 100}, {{50, 50, 100, 100}}, {{50, 50, 50, 50}}},
        {"display entirely outside", {0, 0, 100, 100}, {{100, 0, 100, 100}}, {}},
        {"display left of and above the origin",
         {-2720, -1900, 10880, 7600},
         {{0, 0, 1440, 900}, {-1280, -1000, 1280, 1000}},
         {{0, 0, 1440, 900}, {-1280, -1000, 1280, 1000}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(visibleParts(row.requested, row.displays), row.expected);
    }
}
