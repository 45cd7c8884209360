// Who sets the switch: the schedule at launch and at its changes, the user in between.
#include "schedule/ScheduleMachine.h"
#include "schedule/civilTime.h"
#include "support/ZoneDoubles.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace duskwell;

namespace {

std::int64_t at(int day, int hour, int minute)
{
    // Wall-clock times in January 2025 on UTC+1, written as day of the month and time.
    return daysFromCivil({2025, 1, day}) * kMsPerDay + ((hour - 1) * 60 + minute) * kMsPerMinute;
}

// One step of a scenario: the user sets the switch, or the program looks at the schedule.
struct Step {
    std::int64_t time;
    std::optional<bool> userSets;     // the user ticks (true) or unticks (false) the switch
    std::optional<bool> expectSwitch; // after a look: where the switch must be
};

Step user(std::int64_t time, bool on)
{
    return {time, on, std::nullopt};
}
Step look(std::int64_t time, bool expected)
{
    return {time, std::nullopt, expected};
}

} // namespace

TEST(ScheduleMachine, TheUserWinsUntilTheNextChange)
{
    struct Row {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Row> rows = {
        {"launch inside the period: on", {look(at(15, 21, 0), true)}},
        {"launch outside the period: off", {look(at(15, 12, 0), false)}},
        {"switched off in the evening: stays off until the morning, on again at night",
         {look(at(15, 20, 0), true), user(at(15, 21, 0), false), look(at(15, 23, 0), false),
          look(at(16, 6, 59), false), look(at(16, 7, 0), false), look(at(16, 20, 0), true)}},
        {"switched on by day: stays on through the evening's change, off in the morning",
         {look(at(15, 10, 0), false), user(at(15, 10, 0), true), look(at(15, 19, 0), true),
          look(at(15, 20, 0), true), look(at(16, 7, 0), false)}},
        {"switched off, then on again, in one night",
         {look(at(15, 20, 0), true), user(at(15, 21, 0), false), user(at(15, 22, 0), true),
          look(at(15, 23, 0), true), look(at(16, 7, 0), false)}},
        {"asleep through the morning: off at resume",
         {look(at(15, 21, 0), true), user(at(15, 21, 30), true), look(at(16, 9, 0), false)}},
        {"asleep for a day: the user's choice has lapsed",
         {look(at(15, 21, 0), true), user(at(15, 21, 30), false), look(at(16, 21, 30), true)}},
        {"clock set back within the night: the user's choice stands",
         {look(at(15, 22, 0), true), user(at(15, 22, 0), false), look(at(15, 21, 0), false),
          look(at(15, 23, 0), false)}},
        {"clock set back past the evening's start: the schedule decides again",
         {look(at(15, 22, 0), true), user(at(15, 22, 0), false), look(at(15, 19, 0), false),
          look(at(15, 20, 0), true)}},
    };
    const test::FixedZone zone(3600);
    const Schedule schedule = parseSchedule("20:00-07:00");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScheduleMachine machine;
        bool switchOn = true; // ticked at creation
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = row.steps[i];
            const ScheduleState state = scheduleStateAt(schedule, zone, step.time);
            if (step.userSets) {
                switchOn = *step.userSets;
                machine.userSwitched(state);
                continue;
            }
            const ScheduleMachine::Decision decision = machine.update(state);
            if (decision.decides)
                switchOn = decision.switchOn;
            EXPECT_EQ(switchOn, *step.expectSwitch);
        }
    }
}

TEST(ScheduleMachine, EditingTheScheduleDecidesAgainUnlessItsNextChangeStays)
{
    const test::FixedZone zone(3600);
    const std::int64_t evening = at(15, 21, 0);
    ScheduleMachine machine;
    machine.update(scheduleStateAt(parseSchedule("20:00-07:00"), zone, evening));
    machine.userSwitched(scheduleStateAt(parseSchedule("20:00-07:00"), zone, evening));

    // Another start, same end: the user's choice stands.
    EXPECT_FALSE(
        machine.update(scheduleStateAt(parseSchedule("19:00-07:00"), zone, evening)).decides);
    // Another end: the schedule decides.
    const auto decision =
        machine.update(scheduleStateAt(parseSchedule("20:00-06:00"), zone, evening));
    EXPECT_TRUE(decision.decides);
    EXPECT_TRUE(decision.switchOn);

    // Off: the schedule leaves the switch alone, and forgets the user's choice.
    machine.userSwitched(scheduleStateAt(parseSchedule("20:00-06:00"), zone, evening));
    EXPECT_FALSE(machine.update(scheduleStateAt({}, zone, evening)).decides);
    EXPECT_TRUE(
        machine.update(scheduleStateAt(parseSchedule("20:00-06:00"), zone, evening)).decides);
}

TEST(ScheduleMachine, AZoneChangeHandsTheSwitchBack)
{
    test::FixedZone zone(3600);
    const Schedule schedule = parseSchedule("20:00-07:00");
    const std::int64_t now = at(15, 21, 0);
    ScheduleMachine machine;
    machine.update(scheduleStateAt(schedule, zone, now));
    machine.userSwitched(scheduleStateAt(schedule, zone, now));
    zone.set(-5 * 3600); // travelled west: it is 15:00 there, before the period
    const auto decision = machine.update(scheduleStateAt(schedule, zone, now));
    EXPECT_TRUE(decision.decides);
    EXPECT_FALSE(decision.switchOn);
}
