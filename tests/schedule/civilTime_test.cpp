// Dates and wall-clock times through a time zone, around the nights the clocks change.
#include "schedule/civilTime.h"
#include "support/ZoneDoubles.h"

#include <gtest/gtest.h>

#include <vector>

using namespace duskwell;

namespace {

std::int64_t utc(CivilDate date, int hour, int minute)
{
    return daysFromCivil(date) * kMsPerDay + (hour * 60 + minute) * kMsPerMinute;
}

} // namespace

TEST(CivilTime, DaysRoundTripAcrossCenturiesAndLeapDays)
{
    for (std::int64_t day = -800000; day <= 800000; day += 97) {
        const CivilDate date = civilFromDays(day);
        ASSERT_EQ(daysFromCivil(date), day);
    }
    EXPECT_EQ(daysFromCivil({1970, 1, 1}), 0);
    EXPECT_EQ(civilFromDays(daysFromCivil({2024, 2, 29}) + 1), (CivilDate{2024, 3, 1}));
    EXPECT_EQ(civilFromDays(-1), (CivilDate{1969, 12, 31}));
}

TEST(CivilTime, LocalTimesOnTheNightsTheClocksChange)
{
    const test::EuropeanZone berlin;
    struct Row {
        const char* name;
        CivilDate date;
        int hour, minute;      // local wall clock
        std::int64_t expected; // the first instant the wall clock reads it
    };
    const std::vector<Row> rows = {
        {"winter", {2025, 1, 15}, 21, 0, utc({2025, 1, 15}, 20, 0)},
        {"summer", {2025, 7, 15}, 21, 0, utc({2025, 7, 15}, 19, 0)},
        {"before the spring jump", {2025, 3, 30}, 1, 59, utc({2025, 3, 30}, 0, 59)},
        {"skipped by the spring jump: the jump", {2025, 3, 30}, 2, 30, utc({2025, 3, 30}, 1, 0)},
        {"after the spring jump", {2025, 3, 30}, 3, 0, utc({2025, 3, 30}, 1, 0)},
        {"repeated in autumn: its first pass", {2025, 10, 26}, 2, 30, utc({2025, 10, 26}, 0, 30)},
        {"after the repeated hour", {2025, 10, 26}, 3, 0, utc({2025, 10, 26}, 2, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            instantOfLocal(berlin, daysFromCivil(row.date), (row.hour * 60 + row.minute) * 60),
            row.expected);
    }
    // Both passes of the repeated hour read the same wall clock.
    const LocalTime first = localTimeAt(berlin, utc({2025, 10, 26}, 0, 30));
    const LocalTime second = localTimeAt(berlin, utc({2025, 10, 26}, 1, 30));
    EXPECT_EQ(first.secondOfDay, second.secondOfDay);
    EXPECT_EQ(first.day, second.day);
    // West of Greenwich, the first instant of 1970 is still the last evening of 1969.
    const LocalTime evening = localTimeAt(test::FixedZone(-3600), 500);
    EXPECT_EQ(evening.day, -1);
    EXPECT_EQ(evening.secondOfDay, 23 * 3600);
}
