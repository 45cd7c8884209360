// The schedule running the panel's switch and a fade's darkness, on an injected clock, and the
// Schedule window editing it.
#include "schedule/ScheduleDriver.h"
#include "schedule/ScheduleWindow.h"
#include "schedule/civilTime.h"
#include "support/PrintDoubles.h"
#include "support/ZoneDoubles.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace duskwell;

namespace {

// Local wall-clock times in January 2025 on UTC+1, as day of the month and time.
std::int64_t at(int day, int hour, int minute, int second = 0)
{
    return daysFromCivil({2025, 1, day}) * kMsPerDay +
           (((hour - 1) * 60 + minute) * 60 + second) * kMsPerSecond;
}

// A driver over a stand-in panel that records what the driver does to it.
struct DriverFixture {
    test::FixedClock clock;
    test::FixedZone zone{3600};
    PrefModule prefs;
    bool switchOn = true;
    std::vector<bool> switchSets; // what the schedule set the switch to, in order
    int redraws = 0;
    std::vector<int> drawn;          // the darkness of every drawing
    std::vector<int> warmthSets;     // what the schedule set the warmth to, in order
    std::vector<bool> onAtWarmthSet; // the switch as each was set
    std::unique_ptr<ScheduleDriver> driver;

    DriverFixture(const char* schedule, int fade)
    {
        prefs.schedule = parseSchedule(schedule);
        prefs.fadeMinutes = fade;
        prefs.Darkness = 100;
    }

    // What App does: the panel opens on the schedule's switch, then the driver takes over.
    void launch(std::int64_t time)
    {
        clock.ms = time;
        driver = std::make_unique<ScheduleDriver>(prefs, clock, zone);
        switchOn = driver->switchAtLaunch();
        if (switchOn)
            draw();
        driver->attach({[this] { return switchOn; },
                        [this](bool on) {
                            switchSets.push_back(on);
                            switchOn = on;
                            if (on)
                                draw();
                        },
                        [this] {
                            ++redraws;
                            draw();
                        },
                        [this](int kelvin) {
                            warmthSets.push_back(kelvin);
                            onAtWarmthSet.push_back(switchOn);
                            prefs.warmth = kelvin;
                        }});
    }
    void draw() { drawn.push_back(driver->drawnDarkness(prefs.Darkness)); }
    // The clock reads `time` and the timer fires, or the machine wakes from sleep.
    void lookAt(std::int64_t time)
    {
        clock.ms = time;
        driver->update();
    }
    // Lets the timer fire at each instant it asks for, up to `end`.
    int runUntil(std::int64_t end)
    {
        int wakes = 0;
        while (driver->wakeAt() <= end) {
            EXPECT_GT(driver->wakeAt(), clock.ms) << "a timer that fires at once";
            EXPECT_LE(driver->wakeAt() - clock.ms, 60'000) << "asleep longer than a minute";
            if (driver->wakeAt() <= clock.ms)
                break;
            lookAt(driver->wakeAt());
            ++wakes;
        }
        return wakes;
    }
    void userSets(bool on)
    {
        switchOn = on;
        if (on)
            draw();
        driver->userSwitched();
    }
};

} // namespace

TEST(ScheduleDriver, DecidesTheSwitchAtLaunch)
{
    struct Row {
        const char* name;
        const char* schedule;
        std::int64_t time;
        bool expected;
    };
    const std::vector<Row> rows = {
        {"no schedule: ticked, as always", "Off", at(15, 12, 0), true},
        {"inside the period", "20:00-07:00", at(15, 21, 0), true},
        {"after midnight, inside", "20:00-07:00", at(16, 3, 0), true},
        {"outside the period", "20:00-07:00", at(15, 12, 0), false},
        {"Tromso in midwinter: no sunrise, on all day", "Sun 69.65,18.96", at(5, 12, 0), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DriverFixture f(row.schedule, 0);
        f.launch(row.time);
        EXPECT_EQ(f.switchOn, row.expected);
        EXPECT_TRUE(f.switchSets.empty()) << "set again after the launch's own decision";
    }
}

TEST(ScheduleDriver, ArmsOneTimerForTheNextChangeTheFadesNextStepOrAMinute)
{
    DriverFixture off("Off", 20);
    off.launch(at(15, 12, 0));
    EXPECT_EQ(off.driver->wakeAt(), kNever) << "no schedule, no timer";

    DriverFixture day("20:00-07:00", 20);
    day.launch(at(15, 12, 0));
    EXPECT_EQ(day.driver->wakeAt(), at(15, 12, 1)) << "a look each minute";
    day.lookAt(at(15, 19, 59, 30));
    EXPECT_EQ(day.driver->wakeAt(), at(15, 20, 0)) << "the change itself";

    DriverFixture fading("20:00-07:00", 20);
    fading.launch(at(15, 20, 10));
    EXPECT_EQ(fading.drawn.back(), 50);
    // Darkness 100 over 20 minutes: a step every 12 s, the next one to 51 at 20:10:06.
    EXPECT_EQ(fading.driver->wakeAt(), at(15, 20, 10, 6));

    DriverFixture switchedOff("20:00-07:00", 20);
    switchedOff.launch(at(15, 20, 10));
    switchedOff.userSets(false);
    EXPECT_EQ(switchedOff.driver->wakeAt(), at(15, 20, 11)) << "no steps while the switch is off";
}

// Through one night: on at 20:00, a 20-minute fade in, a 20-minute fade out ending at 07:00,
// one drawing per step of darkness and never a wait longer than a minute.
TEST(ScheduleDriver, FollowsTheScheduleThroughANightWithOneDrawingPerDarknessStep)
{
    DriverFixture f("20:00-07:00", 20);
    f.launch(at(15, 19, 0));
    ASSERT_FALSE(f.switchOn);
    f.runUntil(at(16, 8, 0));
    EXPECT_EQ(f.switchSets, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.redraws, 200);
    ASSERT_EQ(f.drawn.size(), 201u); // the first at 20:00, at darkness 0
    EXPECT_EQ(f.drawn.front(), 0);
    EXPECT_EQ(f.drawn[100], 100);
    EXPECT_EQ(f.drawn.back(), 0);
    for (std::size_t i = 1; i < f.drawn.size(); ++i)
        ASSERT_EQ(std::abs(f.drawn[i] - f.drawn[i - 1]), 1) << "drawing " << i;
    EXPECT_EQ(f.prefs.Darkness, 100) << "the saved darkness stays the slider's";
}

TEST(ScheduleDriver, EachDarkPeriodBeginsWithTheNightWarmthAndTheUsersChoiceStandsMeanwhile)
{
    DriverFixture f("20:00-07:00", 0);
    f.prefs.nightWarmth = 2700;
    f.launch(at(15, 19, 0));
    f.runUntil(at(15, 20, 0));
    EXPECT_EQ(f.warmthSets, std::vector<int>{2700});
    EXPECT_EQ(f.onAtWarmthSet, std::vector<bool>{false}) << "set before the switch draws";
    EXPECT_TRUE(f.switchOn);

    f.lookAt(at(15, 21, 0));
    f.prefs.warmth = 4000; // the user's choice in the night
    f.runUntil(at(16, 19, 59));
    EXPECT_EQ(f.prefs.warmth, 4000);
    EXPECT_EQ(f.warmthSets.size(), 1u);
    f.runUntil(at(16, 20, 0));
    EXPECT_EQ(f.warmthSets, (std::vector<int>{2700, 2700})) << "the next night begins warm again";

    // An edit of the night warmth inside a dark period shows at once.
    f.prefs.nightWarmth = 1900;
    f.driver->nightWarmthChanged();
    EXPECT_EQ(f.prefs.warmth, 1900);

    // A launch inside a dark period opens with it: there is no panel to tell yet.
    DriverFixture night("20:00-07:00", 0);
    night.prefs.nightWarmth = 3400;
    night.launch(at(15, 23, 0));
    EXPECT_EQ(night.prefs.warmth, 3400);
    EXPECT_TRUE(night.warmthSets.empty());

    // Without a night warmth the schedule leaves the warmth alone.
    DriverFixture plain("20:00-07:00", 0);
    plain.prefs.warmth = 4500;
    plain.launch(at(15, 19, 0));
    plain.runUntil(at(16, 21, 0));
    EXPECT_TRUE(plain.warmthSets.empty());
    EXPECT_EQ(plain.prefs.warmth, 4500);
}

TEST(ScheduleDriver, TheUsersSwitchWinsUntilTheNextChange)
{
    DriverFixture f("20:00-07:00", 0);
    f.launch(at(15, 21, 0));
    f.userSets(false);
    f.runUntil(at(16, 6, 59));
    EXPECT_FALSE(f.switchOn);
    EXPECT_TRUE(f.switchSets.empty());
    f.runUntil(at(16, 19, 0));
    EXPECT_FALSE(f.switchOn) << "off in the morning as the schedule says";
    f.runUntil(at(16, 20, 0));
    EXPECT_TRUE(f.switchOn) << "and on again at night";

    f.lookAt(at(17, 10, 0));
    f.userSets(true); // on by day
    f.runUntil(at(17, 21, 0));
    EXPECT_TRUE(f.switchOn);
    f.runUntil(at(18, 7, 0));
    EXPECT_FALSE(f.switchOn);
}

TEST(ScheduleDriver, RightAfterResumingFromHoursAsleep)
{
    struct Row {
        const char* name;
        std::int64_t asleep;
        std::int64_t awake;
        bool userOn; // the switch as the user left it
        bool expected;
    };
    const std::vector<Row> rows = {
        {"slept through the morning", at(15, 21, 0), at(16, 9, 0), true, false},
        {"slept into the evening", at(15, 18, 0), at(15, 23, 0), false, true},
        {"slept a whole day: the user's choice lapsed", at(15, 21, 0), at(16, 21, 30), false, true},
        {"a nap inside the night: the user's choice stands", at(15, 21, 0), at(15, 23, 0), false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DriverFixture f("20:00-07:00", 0);
        f.launch(row.asleep);
        f.userSets(row.userOn);
        // The timer was armed for at most a minute later; on waking it fires at once.
        f.lookAt(row.awake);
        EXPECT_EQ(f.switchOn, row.expected);
        EXPECT_LE(f.driver->wakeAt() - row.awake, 60'000);
    }
}

TEST(ScheduleDriver, TheFadeScalesWhateverTheSliderSays)
{
    DriverFixture f("20:00-07:00", 20);
    f.launch(at(15, 20, 10));
    EXPECT_EQ(f.drawn.back(), 50);
    f.prefs.Darkness = 60; // the slider moved, the panel draws
    f.draw();
    EXPECT_EQ(f.drawn.back(), 30);
    EXPECT_EQ(f.prefs.Darkness, 60);
    // Darkness 60 over 20 minutes: 20 s a step, the next one to 31 at 20:10:10.
    EXPECT_EQ(f.driver->wakeAt(), at(15, 20, 10, 10));
    EXPECT_EQ(f.driver->drawnWarmth(2700), 4600) << "half way, as the darkness";
}

TEST(ScheduleDriver, AnEditedScheduleDecidesAtOnce)
{
    DriverFixture f("Off", 0);
    f.launch(at(15, 12, 0));
    EXPECT_TRUE(f.switchOn);
    f.prefs.schedule = parseSchedule("20:00-07:00");
    f.driver->scheduleChanged();
    EXPECT_FALSE(f.switchOn);
    EXPECT_EQ(f.driver->nextChangeText(), "Next: on at 20:00");
    f.prefs.schedule = {};
    f.driver->scheduleChanged();
    EXPECT_FALSE(f.switchOn) << "without a schedule the switch stays where it is";
    EXPECT_EQ(f.driver->wakeAt(), kNever);
}

TEST(ScheduleWindow, ShowsTheScheduleAndAppliesEditsAtOnce)
{
    DriverFixture f("Sun 52.52345,13.4", 20);
    f.launch(at(15, 12, 0));
    ScheduleWindow* window = ScheduleWindow::showInstance(f.prefs, *f.driver);
    EXPECT_EQ(ScheduleWindow::showInstance(f.prefs, *f.driver), window) << "one window";
    EXPECT_TRUE(window->SunButton->isChecked());
    EXPECT_FALSE(window->OnTime->isEnabled());
    EXPECT_TRUE(window->Latitude->isEnabled());
    EXPECT_EQ(window->FadeSlider->value(), 20);
    EXPECT_EQ(f.prefs.schedule, parseSchedule("Sun 52.52345,13.4"))
        << "showing rounds nothing into the settings";
    EXPECT_TRUE(window->NextLabel->text().startsWith("Next: on at 16:"))
        << window->NextLabel->text().toStdString();

    window->FixedButton->setChecked(true);
    EXPECT_EQ(scheduleText(f.prefs.schedule), "20:00-07:00");
    EXPECT_FALSE(f.switchOn);
    window->OnTime->setTime(QTime(11, 50));
    EXPECT_EQ(scheduleText(f.prefs.schedule), "11:50-07:00");
    EXPECT_TRUE(f.switchOn) << "inside the new period";
    EXPECT_EQ(f.drawn.back(), 50) << "ten minutes into a twenty-minute fade";
    window->FadeSlider->setValue(0);
    EXPECT_EQ(f.prefs.fadeMinutes, 0);
    EXPECT_EQ(f.drawn.back(), 100);
    EXPECT_EQ(window->NextLabel->text(), "Next: off at 07:00 tomorrow");

    // The night warmth: "No change" until one is chosen, then kept and shown in this night.
    EXPECT_EQ(window->NightWarmth->currentData().toInt(), kWarmthNeutral);
    EXPECT_EQ(window->NightWarmth->currentText(), "No change");
    window->NightWarmth->setFocus();
    window->NightWarmth->setCurrentIndex(window->NightWarmth->findData(3400));
    QTest::keyClick(window->NightWarmth, Qt::Key_Down);
    EXPECT_EQ(window->NightWarmth->currentText(), "Incandescent (2700 K)");
    EXPECT_EQ(f.prefs.nightWarmth, 2700);
    EXPECT_EQ(f.prefs.warmth, 2700);

    window->OffButton->setChecked(true);
    EXPECT_EQ(f.prefs.schedule, Schedule{});
    EXPECT_EQ(window->NextLabel->text(), "No schedule.");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ScheduleWindow::openInstance(), nullptr);
}

// Edits apply at once, so the Close button and Escape only close; the schedule stays as set.
TEST(ScheduleWindow, TheCloseButtonAndEscapeCloseIt)
{
    DriverFixture f("20:00-07:00", 20);
    f.launch(at(15, 12, 0));
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Close");
        ScheduleWindow* window = ScheduleWindow::showInstance(f.prefs, *f.driver);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (escape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            QTest::mouseClick(window->CloseButton, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ScheduleWindow::openInstance(), nullptr);
        EXPECT_EQ(scheduleText(f.prefs.schedule), "20:00-07:00");
    }
}

TEST(ScheduleDriver, APauseEndsAtItsEndOrAtTheSchedulesNextChangeIfThatComesFirst)
{
    struct Row {
        const char* name;
        const char* schedule;
        std::int64_t time;
        int minutes;
        std::int64_t end;
        bool after; // the switch once the pause is over
    };
    const std::vector<Row> rows = {
        {"no schedule: back after the hour", "Off", at(15, 12, 0), 60, at(15, 13, 0), true},
        {"inside a period: back after the hour", "20:00-07:00", at(15, 21, 0), 60, at(15, 22, 0),
         true},
        {"the morning's change comes first: it stays off", "20:00-07:00", at(16, 6, 30), 60,
         at(16, 7, 0), false},
        {"the evening's change comes first: on with it", "20:00-07:00", at(15, 19, 30), 60,
         at(15, 20, 0), true},
        {"a whole day without a schedule", "Off", at(15, 12, 0), 1440, at(16, 12, 0), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DriverFixture f(row.schedule, 0);
        f.launch(row.time);
        f.driver->pause(row.minutes);
        EXPECT_FALSE(f.switchOn);
        EXPECT_EQ(f.driver->pausedUntil(), row.end);
        EXPECT_EQ(f.prefs.pausedUntil, row.end) << "kept where the settings file reads it";
        f.runUntil(row.end - 1);
        EXPECT_FALSE(f.switchOn) << "back before the end";
        f.runUntil(row.end);
        EXPECT_EQ(f.clock.ms, row.end) << "the timer woke at the end";
        EXPECT_EQ(f.switchOn, row.after);
        EXPECT_FALSE(f.driver->paused());
    }
}

TEST(ScheduleDriver, ASwitchChangeEndsThePauseAndARestartKeepsIt)
{
    DriverFixture clicked("Off", 0);
    clicked.launch(at(15, 12, 0));
    clicked.driver->pause(60);
    clicked.userSets(true);
    EXPECT_FALSE(clicked.driver->paused());
    EXPECT_EQ(clicked.driver->wakeAt(), kNever) << "nothing left to wait for";
    clicked.userSets(false);
    clicked.runUntil(at(15, 14, 0));
    EXPECT_FALSE(clicked.switchOn) << "an ended pause does not come back";

    // A restart during the pause: the panel opens off and the tint comes back at the saved end,
    // though the schedule says on.
    DriverFixture restarted("20:00-07:00", 0);
    restarted.prefs.pausedUntil = at(15, 22, 0);
    restarted.launch(at(15, 21, 30));
    EXPECT_FALSE(restarted.switchOn);
    EXPECT_TRUE(restarted.driver->paused());
    restarted.runUntil(at(15, 21, 59));
    EXPECT_FALSE(restarted.switchOn);
    restarted.runUntil(at(15, 22, 0));
    EXPECT_TRUE(restarted.switchOn);

    // A pause that ended while Duskwell was not running is over.
    DriverFixture late("Off", 0);
    late.prefs.pausedUntil = at(15, 13, 0);
    late.launch(at(15, 13, 30));
    EXPECT_TRUE(late.switchOn);
    EXPECT_FALSE(late.driver->paused());
    EXPECT_EQ(late.prefs.pausedUntil, 0);
}

TEST(ScheduleDriver, APauseEndsWithinADayWhateverTheFileOrTheClockSay)
{
    const std::int64_t noon = at(15, 12, 0);
    const std::int64_t day = 1440 * kMsPerMinute;
    const struct {
        const char* name;
        std::int64_t saved;
        bool paused;
    } saved[] = {
        {"the year 9999", 253402300799 * kMsPerSecond, false},
        {"a minute more than a day ahead", noon + day + kMsPerMinute, false},
        {"a day ahead", noon + day, true},
    };
    for (const auto& row : saved) {
        SCOPED_TRACE(row.name);
        DriverFixture f("Off", 0);
        f.prefs.pausedUntil = row.saved;
        f.launch(noon);
        EXPECT_EQ(f.switchOn, !row.paused);
        EXPECT_EQ(f.driver->paused(), row.paused);
        EXPECT_EQ(f.prefs.pausedUntil, row.paused ? row.saved : 0);
    }

    // The clock set back three hours ten minutes into an hour's pause: fifty minutes are left, as
    // before the step.
    DriverFixture back("Off", 0);
    back.launch(noon);
    back.driver->pause(60);
    back.runUntil(noon + 10 * kMsPerMinute);
    back.clock.step(-180 * kMsPerMinute);
    back.driver->update();
    const std::int64_t end = back.clock.ms + 50 * kMsPerMinute;
    EXPECT_EQ(back.driver->pausedUntil(), end);
    back.runUntil(end - 1);
    EXPECT_FALSE(back.switchOn);
    back.runUntil(end);
    EXPECT_TRUE(back.switchOn);

    // Set forward past the end (as after sleeping that long): the tint is back at once.
    DriverFixture forward("Off", 0);
    forward.launch(noon);
    forward.driver->pause(60);
    forward.runUntil(noon + 10 * kMsPerMinute);
    forward.clock.step(60 * kMsPerMinute);
    forward.driver->update();
    EXPECT_TRUE(forward.switchOn);
    EXPECT_FALSE(forward.driver->paused());
}

// Two guards keep a pause within a day: the length asked for, and every look at the clock after.
TEST(ScheduleDriver, APauseLastsADayAtMostFromTheStartAndAtEveryLook)
{
    const std::int64_t noon = at(15, 12, 0);
    const std::int64_t day = 1440 * kMsPerMinute;

    // Asked for three days (the options refuse it, the menu and the file go through here too): a
    // day from the start, so the end saved at once is one a restart keeps.
    DriverFixture asked("Off", 0);
    asked.launch(noon);
    asked.driver->pause(3 * 1440);
    EXPECT_EQ(asked.prefs.pausedUntil, noon + day);

    // A steady clock that ran back (a restored snapshot of the machine) while the wall clock ran
    // back further reads as time left over: still no more than a day.
    DriverFixture stretched("Off", 0);
    stretched.launch(noon);
    stretched.driver->pause(60);
    stretched.clock.ms -= 3 * day;    // both clocks three days back...
    stretched.clock.step(-3 * day);   // ...and the wall clock three more
    stretched.driver->update();
    EXPECT_LE(stretched.driver->pausedUntil() - stretched.clock.ms, day);
}
