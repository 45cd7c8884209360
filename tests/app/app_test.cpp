// The application object: the settings file at start, after changes and at close, commands from
// other launches, and Start at Login.
#include "app/App.h"
#include "app/MenuBar1.h"
#include "panel/Window1.h"
#include "schedule/ScheduleDriver.h"
#include "schedule/ScheduleWindow.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"
#include "tint/warmthText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace duskwell;
using test::readFile;
using test::writeFile;

TEST(App, LoadsTheFileAtStartAndThePanelsCloseBoxSavesItOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    writeFile(path, "#Window1Position 200,300\n#MyTint blue\n#Darkness 100\n#Glasses Off\n"
                    "#MyColor 1,2,3\n");
    test::TestPlatform doubles;
    App app(doubles.platform(), path);
    app.start();
    Window1* panel = app.window1();
    EXPECT_EQ(panel->TintColor->currentText(), "Blue");
    EXPECT_EQ(panel->DarknessSlider->value(), 100);
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(300, 200));
    EXPECT_DOUBLE_EQ(doubles.overlay.alpha, 100 / 255.0);

    panel->DarknessSlider->setValue(60);
    panel->close();
    EXPECT_EQ(readFile(path), "#Window1Position 200,300\n#MyTint blue\n#Darkness 60\n"
                              "#Glasses On\n#MyColor 1,2,3\n");

    QFile::remove(path);
    panel->close(); // a second close request while quitting saves nothing more
    EXPECT_FALSE(QFile::exists(path));
}

namespace {

// The program started over doubles, as main() starts it, without a settings file.
struct Started {
    test::TestPlatform doubles;
    App app{doubles.platform()};
    Window1* panel = nullptr;
    Started()
    {
        app.start();
        panel = app.window1();
    }

    InstanceReply send(std::vector<std::string> arguments)
    {
        return app.answer({InstanceRequest::Kind::Command, std::move(arguments)});
    }
};

} // namespace

TEST(AppCommand, EachOptionMovesItsControlAndTheControlsHandlerDraws)
{
    Started s;
    test::OverlayLog& overlay = s.doubles.overlay;
    ASSERT_EQ(s.app.statusLine(), "On Gray 85");

    EXPECT_EQ(s.send({"--darkness=60"}), (InstanceReply{InstanceReply::Kind::Applied, {}}));
    EXPECT_EQ(s.panel->DarknessSlider->value(), 60);
    EXPECT_EQ(s.app.prefModule().Darkness, 60);
    EXPECT_DOUBLE_EQ(overlay.alpha, 60 / 255.0);

    s.send({"--tint=Blue"});
    EXPECT_EQ(s.panel->TintColor->currentText(), "Blue");
    EXPECT_EQ(s.app.prefModule().MyTint, "Blue");
    EXPECT_DOUBLE_EQ(overlay.blue, 127 / 255.0);
    EXPECT_DOUBLE_EQ(overlay.red, 0);

    s.send({"--off"});
    EXPECT_FALSE(s.panel->Checkbox1->isChecked());
    EXPECT_EQ(s.app.prefModule().Glasses, "Off");
    EXPECT_FALSE(overlay.visible);

    // Changes while off are stored and drawn at the next switching on, as on the panel.
    const int fills = overlay.fills;
    s.send({"--darker", "--darker"});
    EXPECT_EQ(s.panel->DarknessSlider->value(), 80);
    EXPECT_EQ(overlay.fills, fills);
    s.send({"--toggle"});
    EXPECT_TRUE(s.panel->Checkbox1->isChecked());
    EXPECT_TRUE(overlay.visible);
    EXPECT_DOUBLE_EQ(overlay.alpha, 80 / 255.0);

    s.send({"--brighter"});
    EXPECT_EQ(s.panel->DarknessSlider->value(), 70);
    EXPECT_EQ(s.send({"--status"}), (InstanceReply{InstanceReply::Kind::Status, "On Blue 70"}));
}

// The warmth from the command line and the Warmth menu, on the recording layer itself.
TEST(AppCommand, TheWarmthIsSetByOptionAndMenuShownWhileOnAndSavedAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    test::TestPlatform doubles;
    App app(doubles.platform(), path);
    app.start();
    doubles.overlay.warmthProblem = std::nullopt; // the layer takes warmth itself
    app.module1().w = std::make_shared<test::RecordingOverlay>(doubles.overlay);
    const auto send = [&app](std::vector<std::string> arguments) {
        return app.answer({InstanceRequest::Kind::Command, std::move(arguments)});
    };
    const auto shown = [&doubles] { return doubles.overlay.warmths.back(); };

    EXPECT_EQ(send({"--warmth=3400", "--status"}),
              (InstanceReply{InstanceReply::Kind::Status, "On Gray 85 3400K"}));
    EXPECT_EQ(shown(), warmthGain(3400));
    EXPECT_TRUE(readFile(path).contains("\n#Warmth 3400\n"))
        << "written at once, without waiting for the quiet second";

    send({"--cooler"});
    EXPECT_EQ(app.prefModule().warmth, 4000);
    send({"--warmer", "--warmer"});
    EXPECT_EQ(app.prefModule().warmth, 2700);

    // Off is neutral, on brings the warmth back; --status keeps the first three words.
    EXPECT_EQ(send({"--off", "--status"}),
              (InstanceReply{InstanceReply::Kind::Status, "Off Gray 85 2700K"}));
    EXPECT_EQ(shown(), WarmthGain{});
    send({"--pause=30"});
    EXPECT_EQ(shown(), WarmthGain{});
    send({"--on"});
    EXPECT_EQ(shown(), warmthGain(2700));

    // The menu bar's Warmth menu: the chosen step ticked, the others not.
    MenuBar1* bar = app.menuBar1();
    bar->item("Warmth1900")->trigger();
    EXPECT_EQ(app.prefModule().warmth, 1900);
    EXPECT_EQ(shown(), warmthGain(1900));
    EXPECT_TRUE(bar->item("Warmth1900")->isChecked());
    EXPECT_FALSE(bar->item("Warmth2700")->isChecked());
    EXPECT_FALSE(bar->WarmthProblem->isVisible());
    bar->item("Warmth6500")->trigger();
    EXPECT_EQ(send({"--status"}), (InstanceReply{InstanceReply::Kind::Status, "On Gray 85"}));
    EXPECT_FALSE(readFile(path).contains("#Warmth")) << "neutral is not written";

    EXPECT_EQ(send({"--warmth=7000"}).kind, InstanceReply::Kind::Refused);
    EXPECT_EQ(app.prefModule().warmth, kWarmthNeutral);
}

TEST(AppCommand, OffDuringAPauseEndsItAndTheTintStaysOff)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    test::TestPlatform doubles;
    App app(doubles.platform(), path);
    app.start();
    doubles.overlay.warmthProblem = std::nullopt;
    app.module1().w = std::make_shared<test::RecordingOverlay>(doubles.overlay);
    const auto send = [&app](std::vector<std::string> arguments) {
        return app.answer({InstanceRequest::Kind::Command, std::move(arguments)});
    };
    const InstanceReply off{InstanceReply::Kind::Status, "Off Gray 85 3400K"};

    send({"--on", "--warmth=3400"});
    send({"--pause=1"});
    EXPECT_TRUE(readFile(path).contains("#PausedUntil"));
    EXPECT_EQ(send({"--off", "--status"}), off);
    EXPECT_FALSE(readFile(path).contains("#PausedUntil")) << "a restart would end the pause again";

    // Past the pause's end nothing comes back: neither the switch, nor the tint, nor the warmth.
    doubles.clock.ms += 2 * 60 * 1000;
    app.schedule()->update();
    EXPECT_EQ(send({"--status"}), off);
    EXPECT_FALSE(doubles.overlay.visible);
    EXPECT_EQ(doubles.overlay.warmths.back(), WarmthGain{});
}

TEST(App, WhereWarmthCannotShowTheMenusSayWhyAndOnlyANoRouteDisablesThem)
{
    struct Row {
        const char* name;
        std::optional<platform::WarmthProblem> problem;
        bool enabled;
    };
    const Row rows[] = {
        {"a way to the screen", std::nullopt, true},
        {"none on this desktop", platform::WarmthProblem::NoRoute, false},
        {"another night light, which may stop", platform::WarmthProblem::OtherNightLight, true},
        {"withdrawn, which may come back", platform::WarmthProblem::Withdrawn, true},
        {"no ramps on this output, which another may have", platform::WarmthProblem::NoRamps, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TestPlatform doubles;
        App app(doubles.platform());
        app.start();
        app.module1().w = std::make_shared<test::RecordingOverlay>(doubles.overlay);
        doubles.overlay.warmthProblem = row.problem;
        // Asked afresh as the menu opens.
        MenuBar1* bar = app.menuBar1();
        emit bar->WarmthMenu->aboutToShow();
        EXPECT_EQ(bar->WarmthProblem->isVisible(), row.problem.has_value());
        EXPECT_EQ(bar->WarmthProblem->text().toStdString(),
                  row.problem ? warmthProblemLine(*row.problem) : "");
        // Shown, it is drawn in the menu's full text colour (Qt disables a hidden action).
        EXPECT_EQ(bar->WarmthProblem->isEnabled(), row.problem.has_value());
        for (QAction* step : bar->WarmthSteps)
            EXPECT_EQ(step->isEnabled(), row.enabled) << step->text().toStdString();
        EXPECT_EQ(bar->WarmthCustom->isEnabled(), row.enabled);
    }
}

TEST(AppCommand, TheSwitchTurnsOnOnceWithEverythingElseAlreadySet)
{
    Started s;
    s.send({"--off"});
    s.doubles.overlay.calls.clear();
    const InstanceReply reply =
        s.send({"--on", "--tint=pink", "--darkness=100", "--color=10,20,30", "--status"});
    EXPECT_EQ(reply, (InstanceReply{InstanceReply::Kind::Status, "On Pink 100"}));
    // Tint and darkness changed while off: nothing drawn until the switch, which draws once.
    const std::vector<std::string>& calls = s.doubles.overlay.calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Fill"), 1);
    EXPECT_EQ(calls.front(), "Show");
    EXPECT_DOUBLE_EQ(s.doubles.overlay.alpha, 100 / 255.0);
    EXPECT_DOUBLE_EQ(s.doubles.overlay.red, 127 / 255.0);
}

TEST(AppCommand, MyTintsColourIsSetAsTheSwatchSetsIt)
{
    Started s;
    s.send({"--tint=My Tint"});
    const int fills = s.doubles.overlay.fills;
    s.send({"--color=200,100,0"});
    EXPECT_EQ(s.app.module1().c1, RGB(200, 100, 0));
    EXPECT_EQ(s.panel->Sample->fillColor(), RGB(200, 100, 0));
    // Like a choice on the swatch: the tint layer takes it at its next drawing.
    EXPECT_EQ(s.doubles.overlay.fills, fills);
    s.send({"--darker"});
    EXPECT_DOUBLE_EQ(s.doubles.overlay.red, 200 / 255.0);
    EXPECT_DOUBLE_EQ(s.doubles.overlay.green, 100 / 255.0);
    // A colour and the tint in one call: the tint change draws with the new colour.
    s.send({"--tint=Gray"});
    s.send({"--tint=my tint", "--color=0,0,255"});
    EXPECT_DOUBLE_EQ(s.doubles.overlay.blue, 1.0);
    EXPECT_DOUBLE_EQ(s.doubles.overlay.red, 0);
}

TEST(AppCommand, WhatIsNotACommandChangesNothing)
{
    Started s;
    const std::vector<std::vector<std::string>> refused = {
        {"--darkness=500"}, {"--tint=red"}, {"--on", "--off"}, {"--frobnicate"},
        {"--help"},         {"--version"},  {"stray"},
    };
    for (const auto& arguments : refused) {
        SCOPED_TRACE(arguments.front());
        s.doubles.overlay.calls.clear();
        const InstanceReply reply = s.send(arguments);
        EXPECT_EQ(reply.kind, InstanceReply::Kind::Refused);
        EXPECT_FALSE(reply.text.empty());
        EXPECT_EQ(reply.text.find('\n'), std::string::npos);
        EXPECT_TRUE(s.doubles.overlay.calls.empty());
        EXPECT_EQ(s.app.statusLine(), "On Gray 85");
    }
    EXPECT_EQ(s.app.answer({}), (InstanceReply{InstanceReply::Kind::Raised, {}}));
}

TEST(AppCommand, BeforeThePanelExistsNothingIsApplied)
{
    test::TestPlatform doubles;
    App app(doubles.platform());
    Command command;
    command.darkness = 60;
    app.applyCommand(command);
    EXPECT_EQ(app.answer({InstanceRequest::Kind::Command, {"--darkness=60"}}).kind,
              InstanceReply::Kind::Refused);
    EXPECT_EQ(app.answer({}).kind, InstanceReply::Kind::Refused);
}

TEST(StartAtLogin, TheTickFollowsTheEntryAndTheItemTogglesIt)
{
    Started s;
    test::FakeAutostart& autostart = s.doubles.autostart;
    MenuBar1& bar = *s.app.menuBar1();
    EXPECT_TRUE(bar.FileStartatLogin->isVisible());
    EXPECT_FALSE(bar.FileStartatLogin->isChecked());

    bar.FileStartatLogin->trigger();
    EXPECT_TRUE(autostart.isEnabled);
    ASSERT_EQ(autostart.enabledWith.size(), 1u);
    EXPECT_EQ(autostart.enabledWith[0], QCoreApplication::applicationFilePath().toStdString());
    EXPECT_TRUE(bar.FileStartatLogin->isChecked());

    bar.FileStartatLogin->trigger();
    EXPECT_FALSE(autostart.isEnabled);
    EXPECT_FALSE(bar.FileStartatLogin->isChecked());

    // The entry made or removed behind the program's back shows when the menu opens.
    autostart.isEnabled = true;
    emit bar.FileMenu->aboutToShow();
    EXPECT_TRUE(bar.FileStartatLogin->isChecked());
    autostart.isEnabled = false;
    emit bar.FileMenu->aboutToShow();
    EXPECT_FALSE(bar.FileStartatLogin->isChecked());
    EXPECT_TRUE(s.doubles.dialogs.messages.empty());
}

TEST(StartAtLogin, AFailureIsToldAndTheTickStaysTrue)
{
    Started s;
    test::FakeAutostart& autostart = s.doubles.autostart;
    MenuBar1& bar = *s.app.menuBar1();
    autostart.failure = "cannot write /x/autostart/duskwell.desktop: Permission denied";
    bar.FileStartatLogin->trigger();
    EXPECT_FALSE(bar.FileStartatLogin->isChecked());
    ASSERT_EQ(s.doubles.dialogs.messages.size(), 1u);
    EXPECT_EQ(s.doubles.dialogs.messages[0],
              "Duskwell cannot start at login: cannot write /x/autostart/duskwell.desktop: "
              "Permission denied.");

    autostart.isEnabled = true;
    autostart.failure = "cannot remove it";
    bar.FileStartatLogin->trigger();
    EXPECT_TRUE(bar.FileStartatLogin->isChecked());
    ASSERT_EQ(s.doubles.dialogs.messages.size(), 2u);
    EXPECT_EQ(s.doubles.dialogs.messages[1],
              "Duskwell will still start at login: cannot remove it.");
}

TEST(StartAtLogin, HiddenWhereTheDesktopOffersNoWay)
{
    test::TestPlatform doubles;
    doubles.autostart.isOffered = false;
    App app(doubles.platform());
    app.start();
    emit app.menuBar1()->FileMenu->aboutToShow();
    EXPECT_FALSE(app.menuBar1()->FileStartatLogin->isVisible());
}

// A schedule whose period excludes the moment of launch: the switch opens off and nothing is
// painted; the File menu's Schedule item opens its window; the file keeps the schedule.
// The tint is laid before the panel is built; the panel's own first drawing then paints the same
// colour, so a launch never flashes another one, whatever the file holds.
TEST(App, TheTintLaidBeforeThePanelIsThePanelsOwn)
{
    struct Row {
        const char* name;
        const char* file;
    };
    const Row rows[] = {
        {"a tint named in another case", "#MyTint pink\n#Darkness 100\n#Glasses On\n"},
        {"a darkness beyond the slider", "#MyTint Blue\n#Darkness 500\n#Glasses On\n"},
        {"no darkness at all", "#MyTint Yellow\n#Glasses On\n"},
        {"a tint the menu does not list", "#MyTint Purple\n#Darkness 60\n#Glasses On\n"},
        {"My Tint", "#MyTint My Tint\n#Darkness 90\n#Glasses On\n#MyColor 200,10,20\n"},
        {"a warmth", "#MyTint Gray\n#Darkness 85\n#Glasses On\n#Warmth 3400\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
        writeFile(path, row.file);
        test::TestPlatform doubles;
        App app(doubles.platform(), path);
        app.start();
        const auto& colours = doubles.overlay.fillColours;
        ASSERT_GE(colours.size(), 2u) << "drawn before the panel and by it";
        for (const auto& colour : colours)
            EXPECT_EQ(colour, colours.back());
        EXPECT_DOUBLE_EQ(colours.back()[3], app.window1()->DarknessSlider->value() / 255.0);
        // The screens' white too: never the tint without the warmth the panel puts.
        const auto& warmths = doubles.overlay.warmths;
        for (const auto& warmth : warmths)
            EXPECT_EQ(warmth, warmths.back());
        if (std::string(row.name) == "a warmth") {
            ASSERT_FALSE(warmths.empty());
            EXPECT_EQ(warmths.back(), warmthGain(3400));
        }
        app.window1()->close();
    }
}

TEST(App, AScheduleDecidesTheSwitchAtLaunchAndIsSavedAfterTheFiveLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    writeFile(path, "#Window1Position 200,300\n#MyTint Gray\n#Darkness 85\n#Glasses On\n"
                    "#MyColor 1,2,3\n#Schedule 08:00-17:00\n#Fade 0\n");
    test::TestPlatform doubles;
    doubles.clock.ms = 3 * 3600 * 1000; // 03:00, the zone is UTC
    App app(doubles.platform(), path);
    app.start();
    Window1* panel = app.window1();
    EXPECT_FALSE(panel->Checkbox1->isChecked());
    EXPECT_EQ(doubles.overlay.fills, 0);
    EXPECT_FALSE(doubles.overlay.visible);

    ASSERT_TRUE(app.menuBar1()->dispatch(QStringLiteral("FileSchedule")));
    ScheduleWindow* window = ScheduleWindow::openInstance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->FixedButton->isChecked());

    panel->close();
    EXPECT_EQ(readFile(path), "#Window1Position 200,300\n#MyTint Gray\n#Darkness 85\n"
                              "#Glasses Off\n#MyColor 1,2,3\n#Schedule 08:00-17:00\n#Fade 0\n");
}

TEST(App, AChangeIsSavedAtOnceADragOnceItSettlesAndNothingIsWrittenTwice)
{
    // The display server dying ends the program without the close path: a change must be in the
    // file at once, without a write for every step of a drag.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    writeFile(path, "#Window1Position 200,300\n#MyTint Gray\n#Darkness 85\n#Glasses On\n"
                    "#MyColor 1,2,3\n");
    test::TestPlatform doubles;
    App app(doubles.platform(), path);
    app.start();
    Window1* panel = app.window1();
    const int quietMs = 2500; // more than the program waits for a drag to settle
    const auto file = [](int darkness, const char* position = "200,300") {
        return QByteArray("#Window1Position ") + position + "\n#MyTint Gray\n#Darkness " +
               QByteArray::number(darkness) + "\n#Glasses On\n#MyColor 1,2,3\n";
    };

    // Opening the panel changes nothing: the file is not touched (a removed file stays removed).
    QFile::remove(path);
    QTest::qWait(quietMs);
    EXPECT_FALSE(QFile::exists(path));

    // A change that is no drag (a key, the command line, the tray): in the file before anything
    // else runs.
    panel->DarknessSlider->setValue(90);
    EXPECT_EQ(readFile(path), file(90));

    // A drag: nothing while the slider is held, the last step once it is let go.
    panel->DarknessSlider->setSliderDown(true);
    for (int value = 91; value <= 110; ++value)
        panel->DarknessSlider->setValue(value);
    EXPECT_EQ(readFile(path), file(90));
    panel->DarknessSlider->setSliderDown(false);
    EXPECT_EQ(readFile(path), file(110));

    // Written once: nothing more while nothing changes, nor for a drag that came back.
    QFile::remove(path);
    panel->DarknessSlider->setSliderDown(true);
    panel->DarknessSlider->setValue(50);
    panel->DarknessSlider->setValue(110);
    panel->DarknessSlider->setSliderDown(false);
    QTest::qWait(quietMs);
    EXPECT_FALSE(QFile::exists(path));

    // The panel dragged about: written once it settles, or at once when the display connection
    // breaks, which Qt says just before it ends the process.
    panel->move(321, 123);
    const QByteArray moved = file(110, "123,321");
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path), moved, 10000);
    panel->move(300, 100);
    QTRY_COMPARE(app.prefModule().Window1Left, 300);
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    EXPECT_EQ(readFile(path), file(110, "100,300"));

    // Nor at the close, which would write the same.
    QFile::remove(path);
    panel->close();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(App, TheCloseStillSavesWhenTheLastChangeWasNotWrittenYet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    test::TestPlatform doubles;
    App app(doubles.platform(), path);
    app.start();
    app.window1()->TintColor->setCurrentIndex(1);
    app.window1()->close();
    EXPECT_EQ(readFile(path), "#Window1Position 70,10\n#MyTint Blue\n#Darkness 85\n#Glasses On\n"
                              "#MyColor 125,125,93\n");
}

// Started with a switch or pause option, the panel opens that way: a tint that is to be off is
// never painted, not even for a moment, and one that is to be on shows at once.
TEST(App, ALaunchSwitchOptionOpensThePanelThatWay)
{
    struct Row {
        const char* name;
        Command launch;
        bool on;
    };
    const auto with = [](auto set) {
        Command command;
        set(command);
        return command;
    };
    const std::vector<Row> rows = {
        {"off", with([](Command& c) { c.switchTo = SwitchChange::Off; }), false},
        {"toggle", with([](Command& c) { c.switchTo = SwitchChange::Toggle; }), false},
        {"on", with([](Command& c) { c.switchTo = SwitchChange::On; }), true},
        {"pause", with([](Command& c) { c.pauseMinutes = 30; }), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TestPlatform doubles;
        App app(doubles.platform());
        app.start(row.launch);
        EXPECT_EQ(app.window1()->Checkbox1->isChecked(), row.on);
        EXPECT_EQ(doubles.overlay.fills > 0, row.on);
        EXPECT_EQ(doubles.overlay.visible, row.on);
    }

    // Inside a scheduled period the option still wins: the schedule's first look after the panel
    // opens must not switch the tint back on.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duskwell.txt"));
    writeFile(path, "#Schedule 20:00-07:00\n#Fade 0\n");
    test::TestPlatform doubles; // midnight, UTC: inside the period
    App app(doubles.platform(), path);
    app.start(rows[0].launch);
    EXPECT_FALSE(app.window1()->Checkbox1->isChecked());
    EXPECT_EQ(doubles.overlay.fills, 0);
    EXPECT_FALSE(doubles.overlay.visible);
}
