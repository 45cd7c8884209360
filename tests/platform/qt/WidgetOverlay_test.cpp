// The portable tint layer: Qt windows over the displays, following the displays as they change.
#include "platform/qt/WidgetOverlay.h"
#include "support/TestPlatform.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace duskwell;

namespace {

struct Shown {
    QRect geometry;
    bool visible;
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::vector<Shown> tintWindows()
{
    std::vector<Shown> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == QLatin1String("Duskwell tint"))
            found.push_back({widget->geometry(), widget->isVisible()});
    }
    std::sort(found.begin(), found.end(),
              [](const Shown& a, const Shown& b) { return a.geometry.x() < b.geometry.x(); });
    return found;
}

} // namespace

TEST(WidgetOverlay, CoversExactlyTheDisplaysThereAreAfterAChange)
{
    test::FakeScreens screens;
    const platform::Display left{0, 0, 800, 600, 0, 0, 800, 600};
    const platform::Display right{800, 0, 1024, 768, 800, 0, 1024, 768};
    screens.list = {left};
    {
        platform::WidgetOverlay overlay(screens);
        ASSERT_EQ(overlay.Create(-800, -660, 2400, 1980), 0);
        overlay.Show();
        EXPECT_EQ(tintWindows(), (std::vector<Shown>{{QRect(0, 0, 800, 600), true}}));

        // Plugged in while shown: tinted at once, each display whole.
        screens.list = {left, right};
        overlay.coverDisplays();
        EXPECT_EQ(tintWindows(), (std::vector<Shown>{{QRect(0, 0, 800, 600), true},
                                                     {QRect(800, 0, 1024, 768), true}}));

        // Pulled out while hidden: its window goes, and nothing shows until the switch is on.
        overlay.Hide();
        screens.list = {right};
        overlay.coverDisplays();
        EXPECT_EQ(tintWindows(), (std::vector<Shown>{{QRect(800, 0, 1024, 768), false}}));
    }
    EXPECT_TRUE(tintWindows().empty());
}

TEST(WidgetOverlay, ALayerNeverMadeStaysWithoutWindows)
{
    test::FakeScreens screens;
    platform::WidgetOverlay overlay(screens);
    overlay.coverDisplays();
    EXPECT_TRUE(tintWindows().empty());
}
