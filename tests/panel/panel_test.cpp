// The control panel's handlers and the start-up sequence, against a recording overlay.
#include "app/App.h"
#include "core/Rect.h"
#include "panel/WarmthWindow.h"
#include "panel/Window1.h"
#include "support/TestPlatform.h"
#include "tint/overlay.h"
#include "tint/tint.h"
#include "tint/warmthText.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace duskwell;

namespace {

// The panel opened over an overlay made from the given settings, as start-up does.
struct PanelFixture {
    // Holds the recording overlay, screens, dialogs, keyboard and gamma records that the
    // expectations below read back after each action.
    test::TestPlatform doubles;
    // Built from the doubles, so every platform request the panel makes ends up in their records.
    platform::Platform platform = doubles.platform();
    Module1 module1;
    PrefModule prefs;
    // Left empty until open or openOnLayer, so each test sets prefs, module1 and control first and
    // then decides when the panel is built.
    std::unique_ptr<Window1> panel;
    // Tests that want a schedule fill onAtOpen, drawnDarkness, drawnWarmth or userSwitched before
    // opening, because the panel is handed this control when it is built.
    SwitchControl control; // empty: no schedule
    // Counts calls of the save callback given to the panel; the closing test expects exactly one
    // after two closes.
    int saves = 0;

    // Prepares module1 as start-up does, makes the layer through CreateWindow, and only then
    // builds the panel, so the panel's first drawing has a layer to reach.
    void open()
    {
        // The start colour stays in place when the saved tint names no menu row, as the
        // unknown-tint test checks through the red of 127/255.
        module1.c = RGB(127, 0, 0);
        // Screen measures are set before CreateWindow, which sizes the layer from them.
        module1.UserScreenWidth = 1440;
        module1.UserScreenHeight = 990;
        CreateWindow(module1, platform);
        panel = std::make_unique<Window1>(
            module1, prefs, platform, [this] { ++saves; }, control);
    }
    // The same on the recording layer itself, without the choice between layer and gamma: what
    // the panel asks of any overlay, warmth included.
    void openOnLayer(std::optional<platform::WarmthProblem> warmthProblem = std::nullopt)
    {
        // Set before the panel is built, so the panel's first look at the layer already meets this
        // problem; later tests change the field mid-test to move between problems.
        doubles.overlay.warmthProblem = warmthProblem;
        // The recording layer goes straight into module1.w and skips CreateWindow, so no gamma
        // route can be picked in its place.
        module1.w = std::make_shared<test::RecordingOverlay>(doubles.overlay);
        module1.w->Create(0, 0, 1440, 900);
        panel = std::make_unique<Window1>(
            module1, prefs, platform, [this] { ++saves; }, control);
    }
    // A real mouse click, so the checkbox's own handler runs and counts as the user's switching,
    // unlike setSwitch, which the schedule tests use.
    void clickSwitch() { QTest::mouseClick(panel->Checkbox1, Qt::LeftButton); }
    WarmthGain shownWarmth() const
    {
        // With no warmth sent yet, this reads as the default gain, which the tests treat as
        // neutral.
        return doubles.overlay.warmths.empty() ? WarmthGain{} : doubles.overlay.warmths.back();
    }
};

} // namespace

// Starts the whole App from the doubles' defaults and checks both the panel and the layer it made.
TEST(Startup, DefaultsPaintGrayAtOneThirdAndOpenThePanelAt70And10)
{
    test::TestPlatform doubles;
    App app(doubles.platform());
    // start makes the layer, opens the panel and draws, all in one call.
    app.start();
    Window1* panel = app.window1();

    EXPECT_EQ(panel->windowTitle(), "Duskwell");
    EXPECT_EQ(panel->centralWidget()->size(), QSize(300, 115));
    EXPECT_EQ(panel->TintColor->currentText(), "Gray");
    // The default darkness of 85 is the one third in the name: 85 / 255 = 1/3.
    EXPECT_EQ(panel->DarknessSlider->value(), 85);
    EXPECT_TRUE(panel->Checkbox1->isChecked());
    // The swatch shows the default custom tint, the same RGB(125, 125, 93) that Shift-click later
    // restores.
    EXPECT_EQ(panel->Sample->fillColor(), RGB(125, 125, 93));
    // Default top 70 and left 10 become the point (10, 70), x first.
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(10, 70));

    // The screen size the layer was sized from, read back from module1.
    EXPECT_EQ(app.module1().UserScreenWidth, 1440);
    EXPECT_EQ(app.module1().UserScreenHeight, 990);
    EXPECT_EQ(doubles.overlay.createCalls, 1);
    // The layer starts one screen left of and one screen above the origin and spans three screens
    // each way: 3 × 1440 = 4320 and 3 × 990 = 2970.
    EXPECT_EQ((std::array{doubles.overlay.left, doubles.overlay.top, doubles.overlay.width,
                          doubles.overlay.height}),
              (std::array{-1440, -990, 4320, 2970}));
    EXPECT_TRUE(doubles.overlay.visible);
    // Gray is 127 in each channel, so red reads 127/255; alpha is the darkness over 255.
    EXPECT_DOUBLE_EQ(doubles.overlay.red, 127 / 255.0);
    EXPECT_DOUBLE_EQ(doubles.overlay.alpha, 85 / 255.0);
    EXPECT_EQ(app.module1().c, RGB(127, 127, 127));
    EXPECT_EQ(app.prefModule().Glasses, "On");
    // Filling the menu and setting the slider draw nothing: only the tint laid before the panel
    // and the switch's opening do, in one colour.
    EXPECT_EQ(doubles.overlay.fills, 2);
    // The first and the last fill use the same colour, so neither the menu nor the slider put a
    // different tint in between.
    EXPECT_EQ(doubles.overlay.fillColours.front(), doubles.overlay.fillColours.back());
    // A layer that was made raises no message box.
    EXPECT_TRUE(doubles.dialogs.messages.empty());
}

TEST(Panel, OpensOnSavedTintAndDarknessWithTheSwitchAlwaysOn)
{
    PanelFixture f;
    // The fields run tint, darkness, switch, top and left: a top of 200 and a left of 300 give the
    // point (300, 200) below.
    f.prefs = {"Blue", 100, "Off", 200, 300, {}};
    f.open();

    EXPECT_EQ(f.panel->TintColor->currentText(), "Blue");
    EXPECT_EQ(f.panel->DarknessSlider->value(), 100);
    EXPECT_TRUE(f.panel->Checkbox1->isChecked());
    // The saved "Off" is replaced: with no schedule the panel opens switched on and saves that.
    EXPECT_EQ(f.prefs.Glasses, "On");
    EXPECT_EQ(f.prefs.MyTint, "Blue");
    // Blue puts 127 in the blue channel only, so red stays at 0.
    EXPECT_DOUBLE_EQ(f.doubles.overlay.blue, 127 / 255.0);
    EXPECT_DOUBLE_EQ(f.doubles.overlay.red, 0);
    EXPECT_DOUBLE_EQ(f.doubles.overlay.alpha, 100 / 255.0);
    EXPECT_EQ(f.panel->geometry().topLeft(), QPoint(300, 200));
}

TEST(Panel, UnknownSavedTintSelectsNoRowAndDrawsTheStartColour)
{
    PanelFixture f;
    f.prefs = {"Mauve", 85, "On", 70, 10, {}};
    f.open();

    // An unknown name selects no row, so the index is -1.
    EXPECT_EQ(f.panel->TintColor->currentIndex(), -1);
    // The unknown name is kept in prefs, not replaced with a default.
    EXPECT_EQ(f.prefs.MyTint, "Mauve");
    EXPECT_EQ(f.module1.c, RGB(127, 0, 0));
    EXPECT_DOUBLE_EQ(f.doubles.overlay.red, 127 / 255.0);
    EXPECT_DOUBLE_EQ(f.doubles.overlay.green, 0);
}

TEST(Panel, ChangesWhileSwitchedOffShowAtTheNextSwitchingOn)
{
    PanelFixture f;
    f.prefs = {"Gray", 85, "On", 70, 10, {}};
    f.open();

    // Switching off hides the layer and saves "Off" before the slider and menu change.
    f.clickSwitch();
    EXPECT_FALSE(f.doubles.overlay.visible);
    EXPECT_EQ(f.prefs.Glasses, "Off");
    // Fill count taken while off; it must not grow until the switch comes back on.
    const int fillsWhileOff = f.doubles.overlay.fills;

    f.panel->DarknessSlider->setValue(60);
    // Row 2 is Yellow, which the switching on below draws as red and green at 127 each.
    f.panel->TintColor->setCurrentIndex(2);
    EXPECT_EQ(f.prefs.Darkness, 60);
    EXPECT_EQ(f.prefs.MyTint, "Yellow");
    EXPECT_EQ(f.doubles.overlay.fills, fillsWhileOff);
    EXPECT_FALSE(f.doubles.overlay.visible);

    // Switching on draws once, with both changes made while off: Yellow at darkness 60.
    f.clickSwitch();
    EXPECT_TRUE(f.doubles.overlay.visible);
    EXPECT_EQ(f.prefs.Glasses, "On");
    EXPECT_DOUBLE_EQ(f.doubles.overlay.red, 127 / 255.0);
    EXPECT_DOUBLE_EQ(f.doubles.overlay.green, 127 / 255.0);
    EXPECT_DOUBLE_EQ(f.doubles.overlay.blue, 0);
    EXPECT_DOUBLE_EQ(f.doubles.overlay.alpha, 60 / 255.0);
}

TEST(Panel, SliderRedrawsOnEveryStepWithAClearedLayer)
{
    PanelFixture f;
    f.prefs = {"Pink", 85, "On", 70, 10, {}};
    f.open();
    // Clears the calls made while opening, so only the two key presses are compared.
    f.doubles.overlay.calls.clear();

    f.panel->DarknessSlider->setFocus();
    // 85 moves one step right to 86, then PageUp adds ten to make 96.
    QTest::keyClick(f.panel->DarknessSlider, Qt::Key_Right);
    QTest::keyClick(f.panel->DarknessSlider, Qt::Key_PageUp);

    EXPECT_EQ(f.prefs.Darkness, 96);
    EXPECT_DOUBLE_EQ(f.doubles.overlay.alpha, 96 / 255.0);
    // Each step shows the layer, clears it, fills it and flushes it, in that order; two steps give
    // the sequence twice.
    const std::vector<std::string> oneStep = {"Show", "Clear", "Fill", "Flush"};
    std::vector<std::string> twoSteps = oneStep;
    twoSteps.insert(twoSteps.end(), oneStep.begin(), oneStep.end());
    EXPECT_EQ(f.doubles.overlay.calls, twoSteps);
}

TEST(Swatch, ShiftClickRestoresTheDefaultCustomTintWithoutThePicker)
{
    PanelFixture f;
    f.prefs = {"My Tint", 85, "On", 70, 10, {}};
    f.module1.c1 = RGB(10, 20, 30);
    f.open();
    // Fill count taken before the click, to show that a reset swatch does not redraw on its own.
    const int fills = f.doubles.overlay.fills;

    // The keyboard double reports Shift held, which the swatch reads when it is clicked.
    f.doubles.keyboard.shift = true;
    QTest::mouseClick(f.panel->Sample, Qt::LeftButton);

    // Reset to the default custom tint without any colour prompt.
    EXPECT_EQ(f.module1.c1, RGB(125, 125, 93));
    EXPECT_EQ(f.panel->Sample->fillColor(), RGB(125, 125, 93));
    EXPECT_TRUE(f.doubles.dialogs.colorPrompts.empty());
    EXPECT_EQ(f.doubles.overlay.fills, fills); // the layer changes only at the next drawing
}

TEST(Swatch, PickerChoiceIsKeptAndACancelChangesNothing)
{
    PanelFixture f;
    f.prefs = {"My Tint", 85, "On", 70, 10, {}};
    f.module1.c1 = RGB(10, 20, 30);
    f.open();

    // Without a pickedColor the dialog double returns nothing, so c1 stays RGB(10, 20, 30).
    QTest::mouseClick(f.panel->Sample, Qt::LeftButton); // cancelled
    EXPECT_EQ(f.module1.c1, RGB(10, 20, 30));
    // Each opening of the picker records its title once.
    EXPECT_EQ(f.doubles.dialogs.colorPrompts, std::vector<std::string>{"Select a Color"});

    // The next picker opening returns this colour.
    f.doubles.dialogs.pickedColor = RGB(200, 100, 50);
    QTest::mouseClick(f.panel->Sample, Qt::LeftButton);
    EXPECT_EQ(f.module1.c1, RGB(200, 100, 50));
    EXPECT_EQ(f.panel->Sample->fillColor(), RGB(200, 100, 50));

    // The saved tint is "My Tint", so the redraw set off by the slider uses c1: red 200 becomes
    // 200/255.
    f.panel->DarknessSlider->setValue(90); // the next drawing uses the new colour
    EXPECT_DOUBLE_EQ(f.doubles.overlay.red, 200 / 255.0);
}

TEST(Startup, FailedOverlayIsReportedOnceAndThePanelStillWorks)
{
    test::TestPlatform doubles;
    // A nonzero create result makes the layer's Create fail.
    doubles.overlay.createResult = 1;
    App app(doubles.platform());
    app.start();

    // The failure is reported in exactly one message box.
    EXPECT_EQ(doubles.dialogs.messages, std::vector<std::string>{"Can't create overlay window!"});
    ASSERT_NE(app.window1(), nullptr);
    // With no layer, the slider still saves the darkness.
    app.window1()->DarknessSlider->setValue(100);
    EXPECT_EQ(app.prefModule().Darkness, 100);
}

TEST(Startup, ThreeDisplaysMakeOneOverlayOverAllOfThem)
{
    test::TestPlatform doubles;
    doubles.screens.list = {{0, 0, 800, 600, 0, 0, 800, 600},
                            {800, 0, 800, 600, 800, 0, 800, 600},
                            {1600, 0, 800, 600, 1600, 0, 800, 600}};
    App app(doubles.platform());
    app.start();

    // Four times the summed measures around the first display, as for two.
    EXPECT_EQ(doubles.overlay.createCalls, 1);
    // Summed widths 3 × 800 = 2400 and heights 3 × 600 = 1800; the layer starts one sum left and
    // up, then spans four times each: 9600 by 7200.
    EXPECT_EQ((Rect{doubles.overlay.left, doubles.overlay.top, doubles.overlay.width,
                    doubles.overlay.height}),
              (Rect{-2400, -1800, 9600, 7200}));
    EXPECT_TRUE(doubles.dialogs.messages.empty());
    // Row 1 is Blue, so the menu still saves after a multi-display start.
    app.window1()->TintColor->setCurrentIndex(1);
    EXPECT_EQ(app.prefModule().MyTint, "Blue");
}

// The schedule's say: the switch at open and when it changes, and a fade's share of the darkness.
TEST(Panel, AScheduleSetsTheSwitchAndScalesTheDarknessDrawnButNotTheSavedOne)
{
    PanelFixture f;
    f.prefs = {"Gray", 80, "On", 70, 10, {}};
    int userSwitches = 0;
    // The schedule says off, so the panel opens switched off whatever prefs says.
    f.control.onAtOpen = false;
    // Halves the darkness that is drawn, as a fade partway through would.
    f.control.drawnDarkness = [](int darkness) { return darkness / 2; };
    // Counts only switchings made by the user; setSwitch must not raise it.
    f.control.userSwitched = [&] { ++userSwitches; };
    f.open();
    EXPECT_FALSE(f.panel->Checkbox1->isChecked());
    EXPECT_EQ(f.prefs.Glasses, "Off");
    EXPECT_EQ(f.doubles.overlay.fills, 0) << "nothing painted before the schedule says so";
    EXPECT_FALSE(f.doubles.overlay.visible);

    // setSwitch is the schedule's path: it ticks the box and shows the layer without counting as
    // the user's switching.
    f.panel->setSwitch(true);
    EXPECT_TRUE(f.panel->Checkbox1->isChecked());
    EXPECT_TRUE(f.doubles.overlay.visible);
    // Saved darkness 80 is drawn halved: 40/255.
    EXPECT_DOUBLE_EQ(f.doubles.overlay.alpha, 40 / 255.0);
    EXPECT_EQ(userSwitches, 0) << "the schedule's setting is not the user's";

    f.panel->DarknessSlider->setValue(100);
    // 100 is drawn as 50 while prefs keeps the unscaled 100.
    EXPECT_DOUBLE_EQ(f.doubles.overlay.alpha, 50 / 255.0);
    EXPECT_EQ(f.prefs.Darkness, 100);

    const int fills = f.doubles.overlay.fills;
    // redrawTint draws exactly once more while on, as a fade step does.
    f.panel->redrawTint();
    EXPECT_EQ(f.doubles.overlay.fills, fills + 1);

    f.clickSwitch();
    EXPECT_FALSE(f.doubles.overlay.visible);
    // The click is the user's, so userSwitched runs once.
    EXPECT_EQ(userSwitches, 1);
    // While off, redrawTint draws nothing.
    f.panel->redrawTint();
    EXPECT_EQ(f.doubles.overlay.fills, fills + 1) << "nothing painted while switched off";
}

TEST(Startup, DisplaysThatComeAndGoReachAMadeLayerOnly)
{
    const platform::Display d{0, 0, 800, 600, 0, 0, 800, 600};
    struct Row {
        const char* name;
        std::vector<platform::Display> atLaunch;
        int createResult;
        // How many CoverDisplays calls the layer should get from one plug-in and one unplug.
        int coversAfterTwoChanges;
    };
    const Row rows[] = {
        {"one display at launch", {d}, 0, 2},
        {"two displays at launch", {d, d}, 0, 2},
        {"a layer that could not be made", {d}, 1, 0},
        {"three displays at launch", {d, d, d}, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TestPlatform doubles;
        doubles.screens.list = row.atLaunch;
        // A result of 1 makes Create fail, and that row expects no CoverDisplays at all.
        doubles.overlay.createResult = row.createResult;
        App app(doubles.platform());
        app.start();
        // Clears the start-up calls so only the two display changes are counted.
        doubles.overlay.calls.clear();

        // Adds a second display and then removes it, two changes in all.
        doubles.screens.change({d, {800, 0, 1024, 768, 800, 0, 1024, 768}}); // one plugged in
        doubles.screens.change({d});                                         // and pulled out
        // A made layer is asked to cover the displays once per change, 2 in all; a layer that
        // could not be made hears nothing.
        EXPECT_EQ(
            std::count(doubles.overlay.calls.begin(), doubles.overlay.calls.end(), "CoverDisplays"),
            row.coversAfterTwoChanges);
        // Following the displays is the layer's own business: no redraw, no new window.
        EXPECT_EQ(doubles.overlay.calls.size(), std::size_t(row.coversAfterTwoChanges));
    }
}

TEST(Panel, EveryChangeOfASavedValueIsAnnounced)
{
    struct Row {
        const char* name;
        // Each row makes one change to a saved value through the panel, the way a user or the
        // schedule would.
        std::function<void(PanelFixture&)> change;
    };
    const Row rows[] = {
        {"tint menu", [](PanelFixture& f) { f.panel->TintColor->setCurrentIndex(3); }},
        {"darkness slider", [](PanelFixture& f) { f.panel->DarknessSlider->setValue(44); }},
        {"switch", [](PanelFixture& f) { f.clickSwitch(); }},
        {"My Tint picked",
         [](PanelFixture& f) {
             f.doubles.dialogs.pickedColor = RGB(1, 2, 3);
             QTest::mouseClick(f.panel->Sample, Qt::LeftButton);
         }},
        {"My Tint reset",
         [](PanelFixture& f) {
             f.doubles.keyboard.shift = true;
             QTest::mouseClick(f.panel->Sample, Qt::LeftButton);
         }},
        {"panel moved", [](PanelFixture& f) { f.panel->move(321, 123); }},
        {"warmth", [](PanelFixture& f) { f.panel->setWarmth(4000); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PanelFixture f;
        f.prefs = {"Gray", 85, "On", 70, 10, {}};
        f.open();
        f.panel->show();
        // The spy is attached after open, so anything announced while opening is not counted.
        QSignalSpy changes(f.panel.get(), &Window1::prefsChanged);
        row.change(f);
        // At least one, since some changes may announce more than once.
        EXPECT_GE(changes.count(), 1);
    }
}

TEST(Panel, TheWarmthShowsWhileTheSwitchIsOnAndIsKeptWhileItIsOff)
{
    PanelFixture f;
    f.prefs = {"Gray", 85, "On", 70, 10, {}};
    f.prefs.warmth = 3400;
    f.openOnLayer();
    // The saved 3400 is sent to the layer while opening, since the switch is on.
    EXPECT_EQ(f.shownWarmth(), warmthGain(3400)) << "the saved warmth at start-up";

    QSignalSpy changes(f.panel.get(), &Window1::prefsChanged);
    // warmthChanged is spied apart from prefsChanged; a chosen warmth must raise both.
    QSignalSpy chosen(f.panel.get(), &Window1::warmthChanged);
    const int fills = f.doubles.overlay.fills;
    f.panel->setWarmth(2700);
    EXPECT_EQ(f.prefs.warmth, 2700);
    EXPECT_EQ(f.shownWarmth(), warmthGain(2700));
    // A new warmth changes only the colours, so the fill count stays the same.
    EXPECT_EQ(f.doubles.overlay.fills, fills) << "the tint is not drawn again";
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(chosen.count(), 1);

    // Number of warmths sent so far; the tint changes below must not add to it.
    const std::size_t sent = f.doubles.overlay.warmths.size();
    f.panel->DarknessSlider->setValue(100);
    f.panel->TintColor->setCurrentIndex(1);
    EXPECT_EQ(f.doubles.overlay.warmths.size(), sent) << "the tint's redraws leave the colours";

    f.clickSwitch();
    // Switching off sends the neutral, default gain.
    EXPECT_EQ(f.shownWarmth(), WarmthGain{}) << "off is neutral";
    f.panel->setWarmth(1900);
    // Chosen while off, 1900 is saved but not sent until the switch comes back on.
    EXPECT_EQ(f.shownWarmth(), WarmthGain{}) << "chosen while off: kept, not shown";
    EXPECT_EQ(f.prefs.warmth, 1900);
    f.clickSwitch();
    EXPECT_EQ(f.shownWarmth(), warmthGain(1900));

    // 100 is below the range, so it is saved as kWarmthMin.
    f.panel->setWarmth(100);
    EXPECT_EQ(f.prefs.warmth, kWarmthMin) << "brought into the range";
    // Choosing the neutral value shows as the default gain, the same as switched off.
    f.panel->setWarmth(kWarmthNeutral);
    EXPECT_EQ(f.shownWarmth(), WarmthGain{});

    // A fade shows the warmth the schedule gives for the chosen one.
    PanelFixture fading;
    fading.prefs = {"Gray", 80, "On", 70, 10, {}};
    fading.prefs.warmth = 2700;
    // The schedule adds 1000 to whatever warmth is chosen: 2700 is shown as 3700.
    fading.control.drawnWarmth = [](int kelvin) { return kelvin + 1000; };
    fading.openOnLayer();
    EXPECT_EQ(fading.shownWarmth(), warmthGain(3700));
    EXPECT_EQ(fading.prefs.warmth, 2700) << "the saved warmth stays the chosen one";
}

TEST(Panel, AWarmthThatCannotShowIsToldOnceInThePanelWithoutABox)
{
    PanelFixture f;
    f.prefs = {"Gray", 85, "On", 70, 10, {}};
    // NoRoute says a warmth has no way to the screen on this layer.
    f.openOnLayer(platform::WarmthProblem::NoRoute);
    f.panel->show();
    // Records where every control sits before any note is shown, to compare after the notes.
    std::vector<QRect> controls;
    for (QWidget* control : f.panel->centralWidget()->findChildren<QWidget*>())
        controls.push_back(control->geometry());
    EXPECT_EQ(f.panel->note(), "") << "nothing to tell before a warmth is chosen";

    // The neutral warmth needs no route, so nothing is told.
    f.panel->setWarmth(kWarmthNeutral);
    EXPECT_EQ(f.panel->note(), "") << "neutral needs no way to the screen";
    f.panel->setWarmth(3400);
    // The expected text comes from warmthProblemNote itself, so only the choice of note is checked
    // here, not its wording.
    const QString noRoute =
        QString::fromStdString(warmthProblemNote(platform::WarmthProblem::NoRoute));
    EXPECT_EQ(f.panel->note(), noRoute);
    EXPECT_TRUE(f.doubles.dialogs.messages.empty()) << "no modal box";
    const auto* note = f.panel->findChild<QLabel*>(QStringLiteral("WarmthNote"));
    ASSERT_NE(note, nullptr);
    // Lets the layout settle before the note's size and place are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(note->isVisible());
    // The label is at least as tall as its text needs at its width, so no line is cut off.
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "every line readable";
    // The note's bottom right corner lies inside the panel, so the panel grew to hold it.
    EXPECT_TRUE(f.panel->rect().contains(note->mapTo(f.panel.get(), note->rect().bottomRight())));

    // Switching to the other problem, which should bring its own note.
    f.doubles.overlay.warmthProblem = platform::WarmthProblem::OtherNightLight;
    f.panel->setWarmth(2700);
    EXPECT_EQ(f.panel->note(),
              QString::fromStdString(warmthProblemNote(platform::WarmthProblem::OtherNightLight)));
    f.doubles.overlay.warmthProblem = platform::WarmthProblem::NoRoute;
    f.panel->setWarmth(1900);
    // NoRoute was told once before, so meeting it again does not bring back its note.
    EXPECT_NE(f.panel->note(), noRoute) << "each problem is told once";

    // The note grows the panel downwards; the controls stay where they were drawn.
    std::vector<QRect> after;
    for (QWidget* control : f.panel->centralWidget()->findChildren<QWidget*>())
        after.push_back(control->geometry());
    EXPECT_EQ(after, controls);
    // The central widget keeps the start-up size; only the window around it grows.
    EXPECT_EQ(f.panel->centralWidget()->size(), QSize(300, 115));
}

TEST(Panel, NoTintLaysNothingOnAnyRouteAndLeavesTheWarmthAlone)
{
    // Without a compositor, so the ramps would carry the tint: a tint of alpha 0 there would
    // still be a tint, and the layer a window over the screen.
    PanelFixture f;
    // Gamma ramps are usable, and the layer cannot carry warmth, so this start-up picks the gamma
    // route.
    f.doubles.gamma.usable = true;
    f.doubles.overlay.warmthProblem = platform::WarmthProblem::NoRoute;
    f.prefs = {"No Tint", 85, "On", 70, 10, {}};
    f.prefs.warmth = 3400;
    f.open();
    // The saved "No Tint" selects its own row, kNoTintRow.
    EXPECT_EQ(f.panel->TintColor->currentIndex(), kNoTintRow);
    EXPECT_EQ(f.panel->TintColor->count(), 6) << "the five tints keep their rows";
    // My Tint stays at row 4, so adding the no-tint row does not move the five tints.
    EXPECT_EQ(f.panel->TintColor->itemText(4), "My Tint");
    EXPECT_FALSE(f.doubles.overlay.visible) << "no layer shown";
    EXPECT_EQ(f.doubles.overlay.fills, 0) << "no layer drawn";
    EXPECT_FALSE(f.panel->DarknessSlider->isEnabled());
    EXPECT_FALSE(f.panel->DarknessSlider->isHidden()) << "disabled, not hidden";
    // The ramps are on to carry the warmth, even though no tint is laid.
    ASSERT_TRUE(f.doubles.gamma.on);
    EXPECT_EQ(f.doubles.gamma.applied.back()[3], 0) << "the ramps carry no tint";
    EXPECT_EQ(f.doubles.gamma.warmth.back(), warmthGain(3400)) << "only the warmth";

    // The darkness keeps its value for the next tint, and a fade or a step draws nothing.
    f.panel->DarknessSlider->setValue(100);
    // A fade or step redraw draws nothing while no tint is chosen.
    f.panel->redrawTint();
    EXPECT_EQ(f.doubles.overlay.fills, 0);
    EXPECT_EQ(f.prefs.Darkness, 100);

    // Switching off and on, as the schedule does: still nothing laid, the warmth back.
    f.clickSwitch();
    EXPECT_FALSE(f.doubles.gamma.on) << "off: the display's own colours";
    // The schedule's switching on brings back only the warmth; the layer stays hidden.
    f.panel->setSwitch(true);
    EXPECT_FALSE(f.doubles.overlay.visible);
    ASSERT_TRUE(f.doubles.gamma.on);
    EXPECT_EQ(f.doubles.gamma.applied.back()[3], 0);
    EXPECT_EQ(f.doubles.gamma.warmth.back(), warmthGain(3400));

    // Another tint brings the layer back at the kept darkness, and the slider with it.
    f.panel->TintColor->setCurrentIndex(0);
    EXPECT_TRUE(f.panel->DarknessSlider->isEnabled());
    EXPECT_TRUE(f.doubles.overlay.visible);
    EXPECT_DOUBLE_EQ(f.doubles.overlay.alpha, 100 / 255.0);
    EXPECT_EQ(f.prefs.MyTint, "Gray");
    // Going back to no tint hides the layer again.
    f.panel->TintColor->setCurrentIndex(kNoTintRow);
    EXPECT_FALSE(f.doubles.overlay.visible);
    EXPECT_EQ(f.prefs.MyTint, "No Tint") << "saved as its own name";
}

TEST(Panel, AWarmthChosenWhileOffSaysItShowsWhenSwitchedOn)
{
    PanelFixture f;
    f.prefs = {"Gray", 85, "On", 70, 10, {}};
    f.openOnLayer(std::nullopt);
    f.panel->show();
    f.clickSwitch();
    // Chosen while off, so the panel says the warmth waits for the switch.
    f.panel->setWarmth(3400);
    EXPECT_EQ(f.panel->note(), QString::fromStdString(warmthWaitsNote(3400)));
    // The waiting note names the chosen warmth in kelvin.
    EXPECT_TRUE(f.panel->note().contains("3400 K"));
    f.clickSwitch();
    // Once shown, the waiting note is cleared.
    EXPECT_EQ(f.panel->note(), "") << "shown now: nothing to say";
    EXPECT_EQ(f.shownWarmth(), warmthGain(3400));

    f.clickSwitch();
    f.panel->setWarmth(2700);
    // Neutral after 2700 clears the note, because neutral has nothing to wait for.
    f.panel->setWarmth(kWarmthNeutral);
    EXPECT_EQ(f.panel->note(), "") << "neutral waits for nothing";
}

TEST(Panel, TheWarmthNoteLinesUpWithTheControls)
{
    PanelFixture f;
    f.prefs = {"Gray", 85, "On", 70, 10, {}};
    f.openOnLayer(platform::WarmthProblem::NoRoute);
    f.panel->show();
    f.panel->setWarmth(3400);
    QCoreApplication::processEvents();
    const auto* note = f.panel->findChild<QLabel*>(QStringLiteral("WarmthNote"));
    ASSERT_NE(note, nullptr);
    // contentsRect gives where the text itself starts, inside any margin of the label.
    const int textLeft = note->mapTo(f.panel.get(), note->contentsRect().topLeft()).x();
    const int textRight = note->mapTo(f.panel.get(), note->contentsRect().topRight()).x();
    // Left edge of the tint menu in panel coordinates, which the note's text must match.
    const int menuLeft = f.panel->TintColor->mapTo(f.panel.get(), QPoint(0, 0)).x();
    // Right edge of the darkness slider in panel coordinates, which the note's text must not pass.
    const int controlsRight =
        f.panel->DarknessSlider->mapTo(f.panel.get(), QPoint(f.panel->DarknessSlider->width(), 0))
            .x();
    EXPECT_EQ(textLeft, menuLeft) << "starts where the tint menu does, not at the window's edge";
    EXPECT_LE(textRight, controlsRight);
}

TEST(WarmthWindow, TheSliderPreviewsLiveAndOnlyOkKeepsTheWarmth)
{
    PanelFixture f;
    f.prefs = {"Gray", 85, "On", 70, 10, {}};
    f.prefs.warmth = 3400;
    f.openOnLayer(std::nullopt);
    // Opened with the saved 3400; a preview must not announce a change.
    QSignalSpy changes(f.panel.get(), &Window1::prefsChanged);

    // The keyboard alone: the slider has the focus, arrows and page keys move it.
    auto* window = WarmthWindow::showInstance(*f.panel);
    EXPECT_EQ(window->Slider->value(), 3400);
    EXPECT_EQ(window->Slider->minimum(), kWarmthMin);
    EXPECT_EQ(window->Slider->maximum(), kWarmthNeutral);
    // One step left moves 3400 to 3300, shown on the layer at once.
    QTest::keyClick(window->Slider, Qt::Key_Left);
    EXPECT_EQ(window->Slider->value(), 3300);
    EXPECT_EQ(f.shownWarmth(), warmthGain(3300)) << "shown at once";
    EXPECT_EQ(window->Value->text(), "3300 K");
    // PageUp adds 500: 3300 becomes 3800, still only a preview.
    QTest::keyClick(window->Slider, Qt::Key_PageUp);
    EXPECT_EQ(f.shownWarmth(), warmthGain(3800));
    EXPECT_EQ(f.prefs.warmth, 3400) << "a preview is not a choice";
    EXPECT_EQ(changes.count(), 0) << "nothing to save while previewing";

    // Escape cancels and sends back the warmth shown before, 3400.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(f.shownWarmth(), warmthGain(3400)) << "cancelled: the warmth before";
    EXPECT_EQ(f.prefs.warmth, 3400);
    // Runs pending deletions so openInstance no longer returns the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WarmthWindow::openInstance(), nullptr);

    // A new spy, so only the OK below is counted.
    QSignalSpy chosen(f.panel.get(), &Window1::warmthChanged);
    window = WarmthWindow::showInstance(*f.panel);
    // End goes to the top of the range, the neutral 6500, shown with its name.
    QTest::keyClick(window->Slider, Qt::Key_End);
    EXPECT_EQ(window->Value->text(), "Neutral (6500 K)") << "a step says its name";
    // Two PageDown steps of 500 take 6500 to 5500.
    QTest::keyClick(window->Slider, Qt::Key_PageDown);
    QTest::keyClick(window->Slider, Qt::Key_PageDown);
    // Return is OK: the 5500 is kept, saved and announced once.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(f.prefs.warmth, 5500);
    EXPECT_EQ(chosen.count(), 1) << "kept and saved, as a menu's step";
    EXPECT_EQ(f.shownWarmth(), warmthGain(5500));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // While off, the preview cannot show; OK keeps it for the switching on.
    f.clickSwitch();
    window = WarmthWindow::showInstance(*f.panel);
    // Home goes to kWarmthMin, but nothing is shown while switched off.
    QTest::keyClick(window->Slider, Qt::Key_Home);
    EXPECT_EQ(f.shownWarmth(), WarmthGain{});
    // accept keeps kWarmthMin and leaves the panel's waiting note for it.
    window->accept();
    EXPECT_EQ(f.prefs.warmth, kWarmthMin);
    EXPECT_EQ(f.panel->note(), QString::fromStdString(warmthWaitsNote(kWarmthMin)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WarmthWindow, ReadableWithALargeFont)
{
    PanelFixture f;
    f.prefs = {"Gray", 85, "On", 70, 10, {}};
    f.prefs.warmth = 2700;
    f.openOnLayer(std::nullopt);
    // Keeps the application font so it can be restored at the end.
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(18);
    QApplication::setFont(large);
    auto* window = WarmthWindow::showInstance(*f.panel);
    QCoreApplication::processEvents();
    // Only the window's own children are checked, each against its minimum size.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden children take no room, so they are skipped.
        if (!child->isVisible())
            continue;
        SCOPED_TRACE(child->metaObject()->className());
        EXPECT_GE(child->width(), child->minimumSizeHint().width()) << "no text cut";
        EXPECT_GE(child->height(), child->minimumSizeHint().height());
        EXPECT_TRUE(window->rect().contains(child->geometry()));
    }
    // 2700 is shown with its name, as 6500 is shown as Neutral.
    EXPECT_EQ(window->Value->text(), "Incandescent (2700 K)");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Puts the old font back so later tests keep their layout.
    QApplication::setFont(before);
}

TEST(Panel, AnotherNightLightIsSaidFromLaunchForAsLongAsItHoldsTheColours)
{
    PanelFixture f;
    f.prefs = {"Gray", 85, "On", 70, 10, {}};
    f.prefs.warmth = 3400;
    f.openOnLayer(platform::WarmthProblem::OtherNightLight);
    const QString other =
        QString::fromStdString(warmthProblemNote(platform::WarmthProblem::OtherNightLight));
    // Each time the program hears that it changed, as at launch.
    f.panel->warmthProblemChanged();
    EXPECT_EQ(f.panel->note(), other) << "said at launch";
    // The other night light lets go, so the note goes with it.
    f.doubles.overlay.warmthProblem = std::nullopt;
    f.panel->warmthProblemChanged();
    EXPECT_EQ(f.panel->note(), "") << "gone once it lets go";
    f.doubles.overlay.warmthProblem = platform::WarmthProblem::OtherNightLight;
    f.panel->warmthProblemChanged();
    EXPECT_EQ(f.panel->note(), other) << "said again when it takes them again";
    // Neutral asks the display for nothing, so no problem is told even while the other night light
    // holds the colours.
    f.panel->setWarmth(kWarmthNeutral);
    f.panel->warmthProblemChanged();
    EXPECT_EQ(f.panel->note(), "") << "nothing is kept from showing at 6500 K";
}

TEST(Panel, MovingRecordsThePositionAndClosingSavesOnce)
{
    PanelFixture f;
    f.prefs = {"Gray", 85, "On", 70, 10, {}};
    f.open();
    f.panel->show();
    // What is kept is the inside's top left, below any frame, which is where the panel reopens.
    f.panel->move(123, 45);
    // Both values follow the geometry after the move, which is where the panel reopens.
    EXPECT_EQ(f.prefs.Window1Left, f.panel->geometry().left());
    EXPECT_EQ(f.prefs.Window1Top, f.panel->geometry().top());

    f.panel->close();
    // A second close does not save again.
    f.panel->close();
    EXPECT_EQ(f.saves, 1);
}

TEST(Panel, DarknessOutsideTheSliderRangeIsDrawnAndSavedAsTheSliderShowsIt)
{
    struct Row {
        const char* name;
        int saved;
        int shown;
    };
    // The rows show the slider's range, 30 to 130: 0 rises to 30 and 500 falls to 130.
    const std::vector<Row> rows = {
        {"missing from the file", 0, 30},
        {"above the range", 500, 130},
        {"in range", 85, 85},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PanelFixture f;
        f.prefs = {"Gray", row.saved, "On", 70, 10, {}};
        f.open();
        EXPECT_EQ(f.panel->DarknessSlider->value(), row.shown);
        // The clamped value is saved back, so prefs matches the slider.
        EXPECT_EQ(f.prefs.Darkness, row.shown);
        // And drawn at the same value: alpha is shown / 255.
        EXPECT_DOUBLE_EQ(f.doubles.overlay.alpha, row.shown / 255.0);
    }
}

TEST(Panel, APositionOffEveryDisplayOpensAtTheDefaultOneAPartlyVisibleOneIsKept)
{
    PanelFixture offScreen;
    // Top 5000 and left -9000 lie off every display, so the panel opens at the default (10, 70).
    offScreen.prefs = {"Gray", 85, "On", 5000, -9000, {}};
    offScreen.open();
    EXPECT_EQ(offScreen.panel->geometry().topLeft(), QPoint(10, 70));

    PanelFixture partly;
    // Top 40 and left -100 are partly on a display, so they are kept as (-100, 40).
    partly.prefs = {"Gray", 85, "On", 40, -100, {}};
    partly.open();
    EXPECT_EQ(partly.panel->geometry().topLeft(), QPoint(-100, 40));
}

// What a screen reader hears and what a pointer's rest tells, through Qt's accessibility layer.
TEST(Panel, EveryControlHasANameARoleAndATooltip)
{
    PanelFixture f;
    f.prefs = {"Gray", 85, "On", 70, 10, {}};
    // The swatch colour whose description below reads red 125, green 125, blue 93.
    f.module1.c1 = RGB(125, 125, 93);
    f.open();
    f.panel->show();
    struct Row {
        QWidget* control;
        QString name;
        QAccessible::Role role;
    };
    const Row rows[] = {
        {f.panel->Checkbox1, "Duskwell On", QAccessible::CheckBox},
        {f.panel->TintColor, "Tint Color", QAccessible::ComboBox},
        {f.panel->DarknessSlider, "Tint Darkness", QAccessible::Slider},
        {f.panel->Sample, "My Tint", QAccessible::Button},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // Each control is asked through Qt's accessibility layer, as a screen reader would.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(row.control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), row.name);
        EXPECT_EQ(accessible->role(), row.role);
        EXPECT_FALSE(row.control->toolTip().isEmpty());
    }
    // The slider also reports its value, 85, through the value interface.
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(f.panel->DarknessSlider);
    ASSERT_NE(slider->valueInterface(), nullptr);
    EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 85);
    QAccessibleInterface* swatch = QAccessible::queryAccessibleInterface(f.panel->Sample);
    EXPECT_EQ(swatch->text(QAccessible::Description), "Red 125, green 125, blue 93");
    EXPECT_TRUE(f.panel->Sample->toolTip().contains("Shift-click"));

    f.doubles.dialogs.pickedColor = RGB(200, 100, 50);
    // Presses the swatch as an assistive tool would, which opens the picker and gets RGB(200, 100,
    // 50).
    swatch->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A press is shown as a short click animation before it acts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.module1.c1 == RGB(200, 100, 50); }));
    // The description follows the new colour.
    EXPECT_EQ(swatch->text(QAccessible::Description), "Red 200, green 100, blue 50");
}

// Tab goes menu, slider, switch, swatch; on the swatch Space and Return open the picker and
// Shift+Return brings the original tint back without it.
TEST(Swatch, TheKeyboardReachesItAndChoosesAsTheMouseDoes)
{
    PanelFixture f;
    f.prefs = {"My Tint", 85, "On", 70, 10, {}};
    f.module1.c1 = RGB(10, 20, 30);
    f.open();
    f.panel->show();
    // The panel must be the active window before Tab moves focus.
    f.panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.panel.get()));

    // Starts from the focused widget; four Tabs go round and end back at the tint menu.
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited,
              (std::vector<QWidget*>{f.panel->TintColor, f.panel->DarknessSlider,
                                     f.panel->Checkbox1, f.panel->Sample, f.panel->TintColor}));

    f.panel->Sample->setFocus();
    f.doubles.dialogs.pickedColor = RGB(200, 100, 50);
    // Return on the swatch opens the picker and keeps its choice.
    QTest::keyClick(f.panel->Sample, Qt::Key_Return);
    EXPECT_EQ(f.module1.c1, RGB(200, 100, 50));
    f.doubles.dialogs.pickedColor = RGB(1, 2, 3);
    // Space does the same as Return.
    QTest::keyClick(f.panel->Sample, Qt::Key_Space);
    EXPECT_EQ(f.module1.c1, RGB(1, 2, 3));
    // Two prompts, one for each key.
    EXPECT_EQ(f.doubles.dialogs.colorPrompts.size(), 2U);

    // Shift+Return brings back RGB(125, 125, 93) without opening the picker.
    QTest::keyClick(f.panel->Sample, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(f.module1.c1, RGB(125, 125, 93));
    EXPECT_EQ(f.panel->Sample->fillColor(), RGB(125, 125, 93));
    EXPECT_EQ(f.doubles.dialogs.colorPrompts.size(), 2U) << "no picker for Shift+Return";
}
