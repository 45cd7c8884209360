// The tray icon's menu, the pause and a launch without the panel, on the application as main()
// starts it, over doubles.
#include "app/App.h"
#include "app/MenuBar1.h"
#include "panel/Window1.h"
#include "schedule/ScheduleDriver.h"
#include "schedule/civilTime.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "tint/TintOutput.h"
#include "tint/warmthText.h"
#include "tray/TrayIcon.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace duskwell;
using test::readFile;

namespace {

// 2025-01-15 21:10 UTC, the doubles' zone.
constexpr std::int64_t kEvening = (20103 * 86400 + 21 * 3600 + 10 * 60) * 1000LL;

// The relative luminance of a colour, as WCAG reckons it.
double luminance(QColor c)
{
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// How far the item's words stand out from its background as the menu draws them: the pixel of
// the item most unlike its commonest colour, against that colour.
double textContrast(QMenu& menu, QAction& item)
{
    menu.ensurePolished();
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const QRect area = menu.actionGeometry(&item);
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    const double back = luminance(QColor(background));
    double best = 1;
    for (const auto& [colour, count] : counts) {
        const double l = luminance(QColor(colour));
        best = std::max(best, (std::max(l, back) + 0.05) / (std::min(l, back) + 0.05));
    }
    return best;
}

} // namespace

TEST(Tray, EachItemRunsWhatThePanelRunsAndTheIconFollowsThePanel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    test::TestPlatform doubles;
    App app(doubles.platform(), path);
    app.start();
    Window1* panel = app.window1();
    TrayIcon* tray = app.tray();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->toolTip(), "Duskwell: On, Gray, 85");
    EXPECT_TRUE(tray->On->isChecked());
    EXPECT_TRUE(tray->Tints[0]->isChecked());
    // Menus draw radio marks (and trays' exported menus name them) for an exclusive group only.
    ASSERT_NE(tray->Tints[0]->actionGroup(), nullptr);
    EXPECT_TRUE(tray->Tints[0]->actionGroup()->isExclusive());
    EXPECT_EQ(tray->Tints[0]->actionGroup()->actions().size(), tray->Tints.size());

    tray->On->trigger();
    EXPECT_FALSE(panel->Checkbox1->isChecked());
    EXPECT_FALSE(doubles.overlay.visible);
    EXPECT_EQ(app.prefModule().Glasses, "Off");
    EXPECT_EQ(tray->toolTip(), "Duskwell: Off, Gray, 85");

    // The panel's own switch: the tray's tick follows.
    panel->Checkbox1->click();
    EXPECT_TRUE(tray->On->isChecked());
    EXPECT_TRUE(doubles.overlay.visible);

    tray->Tints[1]->trigger();
    EXPECT_EQ(panel->TintColor->currentText(), "Blue");
    EXPECT_TRUE(tray->Tints[1]->isChecked());
    EXPECT_FALSE(tray->Tints[0]->isChecked());
    tray->Darker->trigger();
    tray->Darker->trigger();
    EXPECT_EQ(panel->DarknessSlider->value(), 105);
    EXPECT_DOUBLE_EQ(doubles.overlay.alpha, 105 / 255.0);
    tray->Brighter->trigger();
    EXPECT_EQ(tray->toolTip(), "Duskwell: On, Blue, 95");

    tray->Quit->trigger();
    EXPECT_EQ(readFile(path), "#Window1Position 70,10\n#MyTint Blue\n#Darkness 95\n#Glasses On\n"
                              "#MyColor 125,125,93\n");
}

TEST(Tray, TheStatusAndTheIconSayWhileTheScreenDoesNotShowTheTint)
{
    test::TestPlatform doubles;
    doubles.overlay.warmthProblem.reset(); // as GNOME's extension, the layer carries the warmth
    App app(doubles.platform());
    app.start();
    TrayIcon* tray = app.tray();
    app.answer({InstanceRequest::Kind::Command, {"--warmth=2700"}});
    ASSERT_EQ(app.statusLine(), "On Gray 85 2700K");

    // Another program has the desktop's tint layer: it is said at once, without asking.
    doubles.overlay.problem = platform::LayerProblem::ExtensionTaken;
    ASSERT_TRUE(doubles.overlay.problemChanged);
    doubles.overlay.problemChanged();
    const std::string why = notShownText(platform::LayerProblem::ExtensionTaken);
    EXPECT_EQ(app.statusLine(), "On Gray 85 2700K (not shown: " + why + ")");
    EXPECT_EQ(tray->toolTip().toStdString(),
              "Duskwell: On, Gray, 85, 2700 K (not shown: " + why + ")");
    // Switched off, there is nothing to miss.
    app.window1()->Checkbox1->click();
    EXPECT_EQ(app.statusLine(), "Off Gray 85 2700K");
    app.window1()->Checkbox1->click();

    doubles.overlay.problem.reset();
    doubles.overlay.problemChanged();
    EXPECT_EQ(app.statusLine(), "On Gray 85 2700K");
    EXPECT_EQ(tray->toolTip(), "Duskwell: On, Gray, 85, 2700 K");
}

TEST(Tray, TheWarmthMenuChoosesAsThePanelDoesWithOneRadioMark)
{
    test::TestPlatform doubles;
    App app(doubles.platform());
    app.start();
    doubles.overlay.warmthProblem = std::nullopt; // the layer takes warmth itself
    app.module1().w = std::make_shared<test::RecordingOverlay>(doubles.overlay);
    TrayIcon* tray = app.tray();
    emit tray->menu()->aboutToShow(); // the menu asks the new layer whether warmth can show
    ASSERT_EQ(tray->WarmthSteps.size(), kWarmthSteps.size());
    EXPECT_TRUE(tray->WarmthSteps.front()->isChecked()) << "neutral to begin with";

    tray->WarmthSteps[4]->trigger();
    EXPECT_EQ(app.prefModule().warmth, 3400);
    EXPECT_EQ(doubles.overlay.warmths.back(), warmthGain(3400));
    EXPECT_EQ(tray->toolTip(), "Duskwell: On, Gray, 85, 3400 K");
    for (std::size_t i = 0; i < tray->WarmthSteps.size(); ++i)
        EXPECT_EQ(tray->WarmthSteps[i]->isChecked(), i == 4) << i;
    EXPECT_TRUE(tray->WarmthSteps[4]->actionGroup()->isExclusive());

    // A warmth between the steps, from the command line, ticks none.
    app.answer({InstanceRequest::Kind::Command, {"--warmth=5000"}});
    for (QAction* step : tray->WarmthSteps)
        EXPECT_FALSE(step->isChecked()) << step->text().toStdString();
    EXPECT_EQ(tray->toolTip(), "Duskwell: On, Gray, 85, 5000 K");

    // No way to the screen: the reason at the top, the steps shown but not chosen.
    doubles.overlay.warmthProblem = platform::WarmthProblem::NoRoute;
    emit tray->menu()->aboutToShow();
    EXPECT_TRUE(tray->WarmthProblem->isVisible());
    EXPECT_EQ(tray->WarmthProblem->text().toStdString(),
              warmthProblemLine(platform::WarmthProblem::NoRoute));
    EXPECT_FALSE(tray->WarmthSteps[2]->isEnabled());
    EXPECT_EQ(tray->toolTip(), "Duskwell: On, Gray, 85, 5000 K (not available on this desktop)");
    // Drawn as an enabled item, in the menu's full text colour; chosen, it opens the panel.
    EXPECT_TRUE(tray->WarmthProblem->isEnabled());
    EXPECT_GE(textContrast(*tray->WarmthMenu, *tray->WarmthProblem), 4.5);
    app.window1()->hide();
    tray->WarmthProblem->trigger();
    EXPECT_TRUE(app.window1()->isVisible());
}

TEST(Tray, NoTintIsTheSixthTintAndLeavesTheDarknessAlone)
{
    test::TestPlatform doubles;
    App app(doubles.platform());
    app.start();
    TrayIcon* tray = app.tray();
    ASSERT_EQ(tray->Tints.size(), 6u);
    EXPECT_EQ(tray->Tints[4]->text(), "My Tint");
    EXPECT_EQ(tray->Tints[5]->text(), "No Tint");
    EXPECT_TRUE(tray->Darker->isEnabled());

    tray->Tints[5]->trigger();
    EXPECT_EQ(app.window1()->TintColor->currentIndex(), 5);
    EXPECT_FALSE(doubles.overlay.visible) << "no layer";
    EXPECT_TRUE(tray->Tints[5]->isChecked());
    EXPECT_FALSE(tray->Darker->isEnabled());
    EXPECT_FALSE(tray->Brighter->isEnabled());
    EXPECT_EQ(tray->toolTip(), "Duskwell: On, No Tint, 85");
    EXPECT_EQ(app.statusLine(), "On No Tint 85");

    tray->Tints[1]->trigger();
    EXPECT_TRUE(doubles.overlay.visible);
    EXPECT_TRUE(tray->Darker->isEnabled());
}

TEST(Tray, TheStatusAndTheTooltipTellTheWarmthOnTheScreen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    test::writeFile(path, "#Window1Position 70,10\n#MyTint Gray\n#Darkness 100\n#Glasses On\n"
                          "#MyColor 125,125,93\n#Schedule 21:00-07:00\n#Fade 20\n#Warmth 2700\n");
    test::TestPlatform doubles;
    doubles.overlay.warmthProblem = std::nullopt; // the layer takes warmth itself
    doubles.clock.ms = kEvening;                  // ten minutes into a twenty-minute fade
    App app(doubles.platform(), path);
    app.start();
    // Half way: the warmth reached so far, not the chosen 2700 K; the darkness is the slider's.
    EXPECT_EQ(app.statusLine(), "On Gray 100 4600K");
    EXPECT_EQ(app.tray()->toolTip(), "Duskwell: On, Gray, 100, 4600 K");
    EXPECT_EQ(doubles.overlay.warmths.back(), warmthGain(4600));
    // The Warmth menus tick the chosen warmth and say how far the fade has come.
    EXPECT_EQ(app.menuBar1()->WarmthProblem->text(), "Now 4600 K, fading");
    EXPECT_TRUE(app.menuBar1()->WarmthProblem->isVisible());
    EXPECT_TRUE(app.menuBar1()->item("Warmth2700")->isChecked());
    EXPECT_EQ(app.tray()->WarmthProblem->text(), "Now 4600 K, fading");

    // Something keeps it away: said, not a bare number.
    doubles.overlay.warmthProblem = platform::WarmthProblem::OtherNightLight;
    emit app.tray()->menu()->aboutToShow();
    EXPECT_EQ(app.statusLine(), "On Gray 100 4600K (not shown: another night light is on)");
    EXPECT_EQ(app.tray()->toolTip(),
              "Duskwell: On, Gray, 100, 4600 K (not shown: another night light is on)");

    // Off: the chosen warmth, waiting for the switch; nothing is said to be kept away.
    app.window1()->Checkbox1->click();
    EXPECT_EQ(app.statusLine(), "Off Gray 100 2700K");
    EXPECT_EQ(app.tray()->toolTip(), "Duskwell: Off, Gray, 100, 2700 K");
}

TEST(Tray, APauseGoesOffComesBackAtItsEndAndOutlivesARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    test::TestPlatform doubles;
    doubles.clock.ms = kEvening;
    {
        App app(doubles.platform(), path);
        app.start();
        app.tray()->Pause->trigger();
        EXPECT_FALSE(app.window1()->Checkbox1->isChecked());
        EXPECT_FALSE(doubles.overlay.visible);
        EXPECT_EQ(app.statusLine(), "Paused Gray 85 until 22:10");
        EXPECT_EQ(app.tray()->toolTip(), "Duskwell: Paused until 22:10, Gray, 85");
        EXPECT_EQ(app.tray()->Pause->text(), "Resume");
        EXPECT_EQ(app.menuBar1()->FilePause->text(), "Resume");
        app.tray()->Quit->trigger();
    }
    EXPECT_TRUE(readFile(path).contains("\n#PausedUntil "));

    // Started again half-way: still paused, the tint never shown, back at the saved end.
    doubles.clock.ms = kEvening + 30 * kMsPerMinute;
    doubles.overlay = {};
    App again(doubles.platform(), path);
    again.start();
    EXPECT_FALSE(again.window1()->Checkbox1->isChecked());
    EXPECT_EQ(doubles.overlay.fills, 0);
    EXPECT_EQ(again.statusLine(), "Paused Gray 85 until 22:10");
    doubles.clock.ms = kEvening + 60 * kMsPerMinute;
    again.schedule()->update();
    EXPECT_TRUE(again.window1()->Checkbox1->isChecked());
    EXPECT_TRUE(doubles.overlay.visible);
    EXPECT_EQ(again.statusLine(), "On Gray 85");
    EXPECT_EQ(again.tray()->Pause->text(), "Pause for 1 Hour");

    // From the command line, and ended early by the menu's Resume.
    EXPECT_EQ(again.answer({InstanceRequest::Kind::Command, {"--pause=5", "--status"}}),
              (InstanceReply{InstanceReply::Kind::Status, "Paused Gray 85 until 22:15"}));
    again.menuBar1()->FilePause->trigger();
    EXPECT_TRUE(again.window1()->Checkbox1->isChecked());
    EXPECT_EQ(again.statusLine(), "On Gray 85");
}

TEST(Tray, AHiddenLaunchShowsTheTintButNoPanelUntilAPlainLaunch)
{
    test::TestPlatform doubles;
    App app(doubles.platform());
    Command launch;
    launch.hidden = true;
    app.start(launch);
    EXPECT_FALSE(app.window1()->isVisible());
    EXPECT_TRUE(doubles.overlay.visible);

    EXPECT_EQ(app.answer({InstanceRequest::Kind::Command, {"--hidden"}}).kind,
              InstanceReply::Kind::Applied);
    EXPECT_FALSE(app.window1()->isVisible());
    EXPECT_EQ(app.answer({}).kind, InstanceReply::Kind::Raised);
    EXPECT_TRUE(app.window1()->isVisible());
}
