// Sunrise and sunset against published times for places around the world.
#include "schedule/civilTime.h"
#include "schedule/sunTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace duskwell;

namespace {

// Degrees with north and east positive, as the Sydney and Apia rows show.
struct Place {
    double latitude;
    double longitude;
};

constexpr Place kBerlin{52.52, 13.41};
constexpr Place kSydney{-33.87, 151.21};
constexpr Place kApia{-13.875, -171.598}; // east of the date line, on UTC+13
constexpr Place kTromsoUsno{69.5, 19.0};  // as the published table gives it
constexpr Place kTromso{69.65, 18.96};

// Minutes after local midnight of a local-time instant, for a zone `offset` minutes east.
int localMinute(std::int64_t ms, int offsetMinutes)
{
    // floorDiv keeps the result in 0–1439 even for negative instants or offsets. For example,
    // −60000 ms at offset 0 gives local −1, and −1 − (−1) × 1440 = 1439, which is 23:59.
    const std::int64_t local = floorDiv(ms, kMsPerMinute) + offsetMinutes;
    return static_cast<int>(local - floorDiv(local, 1440) * 1440);
}

} // namespace

// Each published time must be matched within two minutes on the place's clock for that date. The
// noon found must lie between the sunrise and sunset found.
TEST(SunDayNear, MatchesPublishedTimesWithinTwoMinutes)
{
    struct Row {
        const char* name;
        Place place;
        CivilDate date;
        int offsetMinutes; // the place's clock on that date
        int rise;          // published, local minutes after midnight
        int set;
    };
    const std::vector<Row> rows = {
        {"Berlin, summer", kBerlin, {2025, 7, 1}, 120, 4 * 60 + 48, 21 * 60 + 33},
        {"Berlin, winter solstice", kBerlin, {2025, 12, 21}, 60, 8 * 60 + 15, 15 * 60 + 55},
        {"Berlin, new year", kBerlin, {2025, 1, 1}, 60, 8 * 60 + 18, 16 * 60 + 3},
        {"Sydney, southern summer", kSydney, {2025, 1, 1}, 660, 5 * 60 + 48, 20 * 60 + 10},
        {"Sydney, southern winter", kSydney, {2025, 7, 1}, 600, 7 * 60 + 2, 16 * 60 + 57},
        {"Apia, near the date line", kApia, {2026, 2, 19}, 780, 6 * 60 + 25, 18 * 60 + 54},
        {"Tromso, spring", kTromsoUsno, {2014, 4, 1}, 60, 4 * 60 + 50, 18 * 60 + 49},
        {"Tromso, days lengthening fast",
         kTromsoUsno,
         {2014, 4, 30},
         60,
         2 * 60 + 29,
         20 * 60 + 58},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Local noon in UTC is 12:00 minus the offset. For Berlin in summer (offset 120) that is
        // 10:00 UTC, and for Apia (offset 780) it is 23:00 UTC the day before.
        const std::int64_t localNoon =
            daysFromCivil(row.date) * kMsPerDay + (12 * 60 - row.offsetMinutes) * kMsPerMinute;
        const SunDay day = sunDayNear(localNoon, row.place.latitude, row.place.longitude);
        // Rise and set times are read only for a Normal day, so the kind is asserted first.
        ASSERT_EQ(day.kind, SunDayKind::Normal);
        EXPECT_LE(std::abs(localMinute(day.riseMs, row.offsetMinutes) - row.rise), 2);
        EXPECT_LE(std::abs(localMinute(day.setMs, row.offsetMinutes) - row.set), 2);
        EXPECT_LT(day.riseMs, day.noonMs);
        EXPECT_LT(day.noonMs, day.setMs);
        // The noon found is the one of that local date, not a neighbour's.
        EXPECT_LT(std::abs(day.noonMs - localNoon), 3 * 3600 * kMsPerSecond);
    }
}

TEST(SunDayNear, PolarDayAndPolarNight)
{
    struct Row {
        const char* name;
        Place place;
        CivilDate date;
        SunDayKind expected;
    };
    const std::vector<Row> rows = {
        {"Tromso, midsummer: no sunset", kTromso, {2025, 6, 21}, SunDayKind::AlwaysUp},
        {"Tromso, midwinter: no sunrise", kTromso, {2025, 12, 21}, SunDayKind::AlwaysDown},
        {"south pole in December", {-90.0, 0.0}, {2025, 12, 21}, SunDayKind::AlwaysUp},
        {"north pole in December", {90.0, 0.0}, {2025, 12, 21}, SunDayKind::AlwaysDown},
        {"Tromso, a week before the midnight sun", kTromso, {2025, 5, 10}, SunDayKind::Normal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One instant, 11:00 UTC on the date, serves every row. Only the kind of day is checked
        // here.
        const std::int64_t noon = daysFromCivil(row.date) * kMsPerDay + 11 * 3600 * kMsPerSecond;
        EXPECT_EQ(sunDayNear(noon, row.place.latitude, row.place.longitude).kind, row.expected);
    }
}

// A latitude of 1e300 must behave like 90°. A longitude of −1e300 must give the same sunrise as
// −180°. NaN coordinates must give the same sunset as (0, 0).
TEST(SunDayNear, OutOfRangePlacesAreClampedNotUndefined)
{
    const std::int64_t noon = daysFromCivil({2025, 6, 21}) * kMsPerDay;
    EXPECT_EQ(sunDayNear(noon, 1e300, 0).kind, sunDayNear(noon, 90, 0).kind);
    const SunDay wrapped = sunDayNear(noon, 0, -1e300);
    const SunDay edge = sunDayNear(noon, 0, -180);
    EXPECT_EQ(wrapped.riseMs, edge.riseMs);
    const SunDay notANumber = sunDayNear(noon, std::nan(""), std::nan(""));
    const SunDay zero = sunDayNear(noon, 0, 0);
    EXPECT_EQ(notANumber.setMs, zero.setMs);
}
