// The schedule's state at an instant: periods, the nights the clocks change, sun and fades.
#include "schedule/civilTime.h"
#include "schedule/scheduleState.h"
#include "support/ZoneDoubles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace duskwell;

namespace {

// Builds an instant from a date and a UTC clock reading, with no zone involved. The rows for the
// clock-change nights use it because there the expected instants are easier to state in UTC than
// on the Berlin wall clock.
std::int64_t utc(CivilDate date, int hour, int minute)
{
    return daysFromCivil(date) * kMsPerDay + (hour * 60 + minute) * kMsPerMinute;
}

// The instant a Berlin wall clock first shows the time.
std::int64_t berlinTime(CivilDate date, int hour, int minute)
{
    // Uses instantOfLocal, so a time in the spring's skipped hour gives the instant of the jump,
    // and a time in the autumn's repeated hour gives its first pass. For example,
    // berlinTime(kJan15, 20, 0) is 19:00 UTC, because the winter offset is one hour.
    return instantOfLocal(test::EuropeanZone(), daysFromCivil(date), (hour * 60 + minute) * 60);
}

constexpr CivilDate kJan15{2025, 1, 15};
constexpr CivilDate kJan16{2025, 1, 16};
constexpr CivilDate kSpring{2025, 3, 30};  // 02:00 CET -> 03:00 CEST
constexpr CivilDate kAutumn{2025, 10, 26}; // 03:00 CEST -> 02:00 CET

} // namespace

// Each row parses a schedule, asks for the state at one instant, and checks whether it is dark,
// when that state began and when it next changes.
TEST(ScheduleStateAt, FixedPeriodsAndTheNightsTheClocksChange)
{
    const test::EuropeanZone berlin;
    struct Row {
        const char* name;
        const char* schedule;
        std::int64_t at;
        bool dark;
        std::int64_t since; // kLongAgo: not checked
        std::int64_t next;
    };
    // Worked case for "spring night, inside": 20:00 CET on the 29th is 19:00 UTC and 07:00 CEST on
    // the 30th is 05:00 UTC, so that night lasts ten hours instead of eleven. In autumn, 20:00
    // CEST is 18:00 UTC and 07:00 CET is 06:00 UTC, so the night lasts twelve hours.
    const std::vector<Row> rows = {
        // A period crossing midnight.
        {"evening, inside", "20:00-07:00", berlinTime(kJan15, 21, 0), true,
         berlinTime(kJan15, 20, 0), berlinTime(kJan16, 7, 0)},
        {"after midnight, inside", "20:00-07:00", berlinTime(kJan16, 3, 0), true,
         berlinTime(kJan15, 20, 0), berlinTime(kJan16, 7, 0)},
        {"at the on minute: on", "20:00-07:00", berlinTime(kJan15, 20, 0), true,
         berlinTime(kJan15, 20, 0), berlinTime(kJan16, 7, 0)},
        {"at the off minute: off", "20:00-07:00", berlinTime(kJan16, 7, 0), false,
         berlinTime(kJan16, 7, 0), berlinTime(kJan16, 20, 0)},
        {"a minute before on", "20:00-07:00", berlinTime(kJan15, 19, 59), false,
         berlinTime(kJan15, 7, 0), berlinTime(kJan15, 20, 0)},
        // A period by day.
        {"by day, inside", "08:00-17:00", berlinTime(kJan15, 12, 0), true, berlinTime(kJan15, 8, 0),
         berlinTime(kJan15, 17, 0)},
        {"by day, evening", "08:00-17:00", berlinTime(kJan15, 18, 0), false,
         berlinTime(kJan15, 17, 0), berlinTime(kJan16, 8, 0)},
        {"equal times: never on", "20:00-20:00", berlinTime(kJan15, 20, 0), false, kLongAgo,
         kNever},
        // The shortest period kept is one minute; only a shorter one (a sun edge) is dropped.
        {"a one-minute period: on", "20:00-20:01", berlinTime(kJan15, 20, 0), true,
         berlinTime(kJan15, 20, 0), berlinTime(kJan15, 20, 1)},
        {"a one-minute period: off after it", "20:00-20:01", berlinTime(kJan15, 20, 1), false,
         berlinTime(kJan15, 20, 1), berlinTime(kJan16, 20, 0)},
        // Spring: 02:00 to 03:00 does not exist.
        {"spring night, inside, the off time an hour closer", "20:00-07:00", utc(kSpring, 0, 30),
         true, utc({2025, 3, 29}, 19, 0), utc(kSpring, 5, 0)},
        {"spring night, an on time the clocks skip: on at the jump", "02:30-06:00",
         utc(kSpring, 0, 30), false, kLongAgo, utc(kSpring, 1, 0)},
        {"spring night, just after the jump", "02:30-06:00", utc(kSpring, 1, 5), true,
         utc(kSpring, 1, 0), utc(kSpring, 4, 0)},
        {"spring night, a period entirely skipped", "02:10-02:40", utc(kSpring, 0, 30), false,
         kLongAgo, utc({2025, 3, 31}, 0, 10)},
        // Autumn: 02:00 to 03:00 happens twice.
        {"autumn night, an on time repeated: on at its first pass", "02:30-06:00",
         utc(kAutumn, 0, 45), true, utc(kAutumn, 0, 30), utc(kAutumn, 5, 0)},
        {"autumn night, the second pass changes nothing", "02:30-06:00", utc(kAutumn, 1, 45), true,
         utc(kAutumn, 0, 30), utc(kAutumn, 5, 0)},
        {"autumn night, an off time repeated: off at its first pass", "20:00-02:30",
         utc(kAutumn, 1, 45), false, utc(kAutumn, 0, 30), utc(kAutumn, 19, 0)},
        {"autumn night, the period an hour longer", "20:00-07:00", utc(kAutumn, 3, 0), true,
         utc({2025, 10, 25}, 18, 0), utc(kAutumn, 6, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScheduleState state = scheduleStateAt(parseSchedule(row.schedule), berlin, row.at);
        // Every row parses as a period, so the state is always active. Only the
        // default-constructed Schedule below is expected to be inactive.
        EXPECT_TRUE(state.active);
        EXPECT_EQ(state.dark, row.dark);
        // kLongAgo marks rows whose start lies too far back to state, such as a period that never
        // comes on.
        if (row.since != kLongAgo) {
            EXPECT_EQ(state.since, row.since);
        }
        EXPECT_EQ(state.next, row.next);
    }
    // A default Schedule yields no active state, whatever the instant.
    EXPECT_FALSE(scheduleStateAt({}, berlin, berlinTime(kJan15, 21, 0)).active);
}

// Walks minute by minute over three days around the nights the clocks change and the edges of the
// polar day and night: the state may change only at the instant announced as next, and no change
// is skipped or doubled.
TEST(ScheduleStateAt, NoChangeSkippedOrDoubledAroundTheClockChanges)
{
    const test::EuropeanZone berlin;
    struct Row {
        const char* name;
        const char* schedule;
        CivilDate from; // from noon, for three days
        int ons;
        int offs;
    };
    // Over three nights, each kept period gives one on and one off. Fewer ons or offs mean that a
    // night lost a change. "spring, times in the skipped hour" loses the 30th's 02:30–02:45
    // entirely, so it counts two of each. "the midnight sun begins" counts two of each, so one
    // night has no sunset. "the polar night begins" counts three ons but two offs, so the last
    // sunset in the window has no sunrise after it.
    const std::vector<Row> rows = {
        {"spring, crossing midnight", "20:00-07:00", {2025, 3, 29}, 3, 3},
        // A period the spring night skips entirely does not happen that night.
        {"spring, times in the skipped hour", "02:30-02:45", {2025, 3, 29}, 2, 2},
        {"spring, sunset to sunrise", "Sun 52.52,13.41", {2025, 3, 29}, 3, 3},
        {"autumn, crossing midnight", "20:00-07:00", {2025, 10, 25}, 3, 3},
        {"autumn, times in the repeated hour", "02:15-02:45", {2025, 10, 25}, 3, 3},
        {"autumn, sunset to sunrise", "Sun 52.52,13.41", {2025, 10, 25}, 3, 3},
        {"the midnight sun begins", "Sun 69.65,18.96", {2025, 5, 15}, 2, 2},
        {"the polar night begins", "Sun 69.65,18.96", {2025, 11, 24}, 3, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Schedule schedule = parseSchedule(row.schedule);
        // The walk starts at Berlin noon and compares each state with the one a minute earlier.
        // The first state is only the baseline, and its own start is not counted.
        const std::int64_t start = berlinTime(row.from, 12, 0);
        ScheduleState previous = scheduleStateAt(schedule, berlin, start);
        int ons = 0;
        int offs = 0;
        for (std::int64_t t = start + kMsPerMinute; t < start + 3 * kMsPerDay; t += kMsPerMinute) {
            const ScheduleState state = scheduleStateAt(schedule, berlin, t);
            // A change is seen at the first whole minute at or after the announced instant. So
            // previous.next must fall in (t − 1 minute, t]. An earlier value means the state
            // changed before it said it would, and a later one means it changed after.
            if (state.dark != previous.dark) {
                ASSERT_LE(previous.next, t) << "changed before the announced instant";
                ASSERT_GT(previous.next, t - kMsPerMinute) << "changed after it";
                (state.dark ? ons : offs) += 1;
            } else {
                // When nothing changed, the announced instant must still lie ahead. An
                // announcement at or before t would be a change that never happened.
                ASSERT_GT(previous.next, t) << "an announced change did not happen";
            }
            // Carrying the state forward makes every check compare neighbouring minutes, so one
            // change cannot be counted twice.
            previous = state;
        }
        EXPECT_EQ(ons, row.ons);
        EXPECT_EQ(offs, row.offs);
    }
}

// The 22:00 state must start within two minutes of the published sunset and end within two minutes
// of the next morning's published sunrise. The comparison is done on the millisecond difference.
TEST(ScheduleStateAt, SunsetToSunriseWithPolarDaysAndNights)
{
    const test::EuropeanZone berlin;
    const Schedule berlinSun = parseSchedule("Sun 52.52,13.41");
    // 1 July: sunset 21:33, sunrise next day 04:49 (CEST), published.
    const ScheduleState evening =
        scheduleStateAt(berlinSun, berlin, berlinTime({2025, 7, 1}, 22, 0));
    EXPECT_TRUE(evening.dark);
    EXPECT_NEAR(static_cast<double>(evening.since - berlinTime({2025, 7, 1}, 21, 33)), 0,
                2 * kMsPerMinute);
    EXPECT_NEAR(static_cast<double>(evening.next - berlinTime({2025, 7, 2}, 4, 49)), 0,
                2 * kMsPerMinute);
    EXPECT_FALSE(scheduleStateAt(berlinSun, berlin, berlinTime({2025, 7, 1}, 12, 0)).dark);

    // A fixed one-hour zone is used for both seasons. A polar day or night has no sun edge for an
    // offset to move.
    const test::FixedZone tromsoWinter(3600);
    const Schedule tromso = parseSchedule("Sun 69.65,18.96");
    // The sampled hours span the UTC day, so neither the polar day nor the polar night may show a
    // single change at any of them.
    for (int hour : {0, 6, 12, 18, 23}) {
        SCOPED_TRACE(hour);
        const ScheduleState midsummer =
            scheduleStateAt(tromso, tromsoWinter, utc({2025, 6, 21}, hour, 0));
        EXPECT_FALSE(midsummer.dark) << "no sunset: never on";
        const ScheduleState midwinter =
            scheduleStateAt(tromso, tromsoWinter, utc({2025, 12, 21}, hour, 0));
        EXPECT_TRUE(midwinter.dark) << "no sunrise: on all day";
        // The polar night ends in mid-January with the first sunrise.
        const CivilDate end = civilFromDays(localTimeAt(tromsoWinter, midwinter.next).day);
        EXPECT_EQ(end.year, 2026);
        EXPECT_EQ(end.month, 1);
        EXPECT_GE(end.day, 10);
        EXPECT_LE(end.day, 20);
    }
}

TEST(FadedDarkness, AtTheStartMiddleAndEndOfFadesWithTheWarmthAlongside)
{
    const test::EuropeanZone berlin;
    struct Row {
        const char* name;
        const char* schedule;
        int fade;
        std::int64_t at;
        // Worked values: with a 20-minute fade, 20:10 is halfway in, so 50. 06:59 is one minute
        // before off, so 100 × 1/20 = 5. The 20:00–20:30 period with a 20-minute fade never
        // reaches full: at 20:15 it is 15/20 of the way in, so 75. In the autumn row, 01:00 UTC is
        // 30 real minutes after the first pass of 02:30 (00:30 UTC), which gives 50 of a 60-minute
        // fade.
        int expected; // drawn darkness for a slider at 100
    };
    const std::vector<Row> rows = {
        {"fade in: start", "20:00-07:00", 20, berlinTime(kJan15, 20, 0), 0},
        {"fade in: middle", "20:00-07:00", 20, berlinTime(kJan15, 20, 10), 50},
        {"fade in: end", "20:00-07:00", 20, berlinTime(kJan15, 20, 20), 100},
        {"night", "20:00-07:00", 20, berlinTime(kJan16, 1, 0), 100},
        {"fade out: start", "20:00-07:00", 20, berlinTime(kJan16, 6, 40), 100},
        {"fade out: middle", "20:00-07:00", 20, berlinTime(kJan16, 6, 50), 50},
        {"fade out: a minute before off", "20:00-07:00", 20, berlinTime(kJan16, 6, 59), 5},
        {"no fade: full at once", "20:00-07:00", 0, berlinTime(kJan15, 20, 0), 100},
        {"longest fade, middle", "20:00-07:00", 120, berlinTime(kJan15, 21, 0), 50},
        {"outside the period: the slider as it is", "20:00-07:00", 20, berlinTime(kJan15, 12, 0),
         100},
        {"period shorter than two fades: peaks at its middle", "20:00-20:30", 20,
         berlinTime(kJan15, 20, 15), 75},
        {"fade in across the autumn repeated hour", "02:30-06:00", 60, utc(kAutumn, 1, 0), 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScheduleState state = scheduleStateAt(parseSchedule(row.schedule), berlin, row.at);
        EXPECT_EQ(fadedDarkness(state, row.fade, 100, row.at), row.expected);
        // The warmth moves with it, by the same share of the way from neutral to 2700 K.
        EXPECT_EQ(fadedWarmth(state, row.fade, 2700, row.at), 6500 - 38 * row.expected);
    }
}

// Following nextDarknessChange through a whole period: each wake-up finds the drawn darkness one
// step further, and no step happens between wake-ups.
TEST(NextDarknessChange, OneWakeUpPerDarknessStep)
{
    const test::EuropeanZone berlin;
    struct Row {
        const char* name;
        const char* schedule;
        int fade;
        int darkness;
        // Each unit of drawn darkness is one step up while fading in and one step down while
        // fading out. So slider 100 gives 200 steps, slider 30 gives 60, slider 130 gives 260, and
        // the short period that peaks at 75 gives 150. With no fade the darkness jumps at once, so
        // no wake-up falls before off.
        int steps; // wake-ups from on to off
    };
    const std::vector<Row> rows = {
        {"default fade", "20:00-07:00", 20, 100, 200},
        {"slow fade, faint slider", "20:00-07:00", 120, 30, 60},
        {"one-minute fade, darkest slider", "20:00-07:00", 1, 130, 260},
        {"short period peaking at 75", "20:00-20:30", 20, 100, 150},
        {"no fade", "20:00-07:00", 0, 100, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Schedule schedule = parseSchedule(row.schedule);
        const std::int64_t on = berlinTime(kJan15, 20, 0);
        // The next change announced at the on instant is the end of the period, and it bounds the
        // walk.
        const std::int64_t off = scheduleStateAt(schedule, berlin, on).next;
        // Recomputes the state at every instant, so the drawn value never depends on a stale
        // state.
        const auto drawn = [&](std::int64_t t) {
            return fadedDarkness(scheduleStateAt(schedule, berlin, t), row.fade, row.darkness, t);
        };
        int steps = 0;
        std::int64_t t = on;
        int value = drawn(t);
        // The final drop at off is not counted, because the loop stops at the first wake-up at or
        // after off.
        while (true) {
            const std::int64_t wake =
                nextDarknessChange(scheduleStateAt(schedule, berlin, t), row.fade, row.darkness, t);
            if (wake >= off)
                break;
            // A wake-up must lie strictly ahead. One millisecond before it the value must be
            // unchanged, and at it the value must have moved by exactly one. Together these prove
            // no step was missed between wake-ups.
            ASSERT_GT(wake, t);
            ASSERT_EQ(drawn(wake - 1), value) << "a step before the wake-up";
            const int now = drawn(wake);
            ASSERT_EQ(std::abs(now - value), 1) << "a wake-up without exactly one step";
            value = now;
            t = wake;
            ++steps;
        }
        EXPECT_EQ(steps, row.steps);
    }
}

// Times on a later local day than the current instant are marked "tomorrow". The "in the night"
// row at 01:00 shows 07:00 without it. An Off schedule gives empty text, and a period that never
// comes on says there is no change within a year.
TEST(NextChangeText, SaysTheNextChangeInWords)
{
    const test::EuropeanZone berlin;
    struct Row {
        const char* name;
        const char* schedule;
        int fade;
        std::int64_t at;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"off", "Off", 20, berlinTime(kJan15, 12, 0), ""},
        {"before the period", "16:12-07:00", 20, berlinTime(kJan15, 12, 0),
         "Next: on at 16:12, fading in until 16:32"},
        {"before the period, no fade", "16:12-07:00", 0, berlinTime(kJan15, 12, 0),
         "Next: on at 16:12"},
        {"fading in", "16:12-07:00", 20, berlinTime(kJan15, 16, 20),
         "Fading in until 16:32. Next: fading out from 06:40 tomorrow, off at 07:00 tomorrow"},
        {"in the night", "20:00-07:00", 20, berlinTime(kJan16, 1, 0),
         "Next: fading out from 06:40, off at 07:00"},
        {"fading out", "20:00-07:00", 20, berlinTime(kJan16, 6, 50), "Next: off at 07:00"},
        {"in the evening: the morning fade ahead", "20:00-07:00", 20, berlinTime(kJan15, 20, 30),
         "Next: fading out from 06:40 tomorrow, off at 07:00 tomorrow"},
        {"never on", "20:00-20:00", 20, berlinTime(kJan15, 12, 0),
         "Off, with no change within a year"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(nextChangeText(parseSchedule(row.schedule), row.fade, berlin, row.at),
                  row.expected);
    }
    // From midwinter noon at the Tromsø coordinates, the next change is the fade-out before the
    // January sunrise. Because that is weeks away, the text names the date instead of "tomorrow".
    const test::FixedZone tromsoWinter(3600);
    const std::string polar = nextChangeText(parseSchedule("Sun 69.65,18.96"), 20, tromsoWinter,
                                             utc({2025, 12, 21}, 12, 0));
    EXPECT_EQ(polar.rfind("Next: fading out from ", 0), 0u) << polar;
    EXPECT_NE(polar.find(" on 2026-01-"), std::string::npos) << polar;
}
