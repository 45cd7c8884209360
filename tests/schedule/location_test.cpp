// Which place the sun schedule runs at, what the user is told of it, and today's sun times on
// wall clocks with half- and quarter-hour offsets and in polar days and nights.
#include "schedule/civilTime.h"
#include "schedule/location.h"
#include "support/ZoneDoubles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace duskwell;

namespace {

const Place kBerlin{52.5, 13.0 + 22.0 / 60.0};
const Place kLeipzig{51.34, 12.37};
const Place kTyped{48.14, 11.58};

Schedule sunSchedule(bool typed)
{
    Schedule s;
    s.kind = ScheduleKind::Sun;
    s.placeTyped = typed;
    if (typed) {
        s.latitude = kTyped.latitude;
        s.longitude = kTyped.longitude;
    }
    return s;
}

// Local noon of a date on a zone of one offset, as milliseconds since 1970 UTC.
std::int64_t localNoon(CivilDate date, int offsetMinutes)
{
    return daysFromCivil(date) * kMsPerDay + (12 * 60 - offsetMinutes) * kMsPerMinute;
}

// Minutes after local midnight of an "HH:MM" in text after the marker; -1 when absent.
int minuteAfter(const std::string& text, const std::string& marker)
{
    const std::size_t at = text.find(marker);
    int hours = 0;
    int minutes = 0;
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at + marker.size(), "%d:%d", &hours, &minutes) != 2)
        return -1;
    return hours * 60 + minutes;
}

} // namespace

TEST(ChooseLocation, TypedWinsThenTheServiceThenTheTimeZone)
{
    struct Row {
        const char* name;
        Schedule schedule;
        std::optional<Place> service;
        std::optional<Place> zone;
        Location expected;
    };
    const std::vector<Row> rows = {
        {"typed beats both",
         sunSchedule(true),
         kLeipzig,
         kBerlin,
         {LocationSource::Typed, kTyped, {}}},
        {"the service beats the zone",
         sunSchedule(false),
         kLeipzig,
         kBerlin,
         {LocationSource::Service, kLeipzig, {}}},
        {"the zone alone",
         sunSchedule(false),
         std::nullopt,
         kBerlin,
         {LocationSource::TimeZone, kBerlin, "Europe/Berlin"}},
        {"nothing",
         sunSchedule(false),
         std::nullopt,
         std::nullopt,
         {LocationSource::None, {}, "Europe/Berlin"}},
        // A typed place counts only as part of a sun schedule; another kind keeps none.
        {"fixed times keep no typed place",
         Schedule{ScheduleKind::Fixed, 1200, 420, 48.1, 11.6, true},
         std::nullopt,
         kBerlin,
         {LocationSource::TimeZone, kBerlin, "Europe/Berlin"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(chooseLocation(row.schedule, row.service, "Europe/Berlin", row.zone),
                  row.expected);
    }
}

TEST(ScheduleAt, RunsTheSunScheduleAtTheLocationOrNotAtAll)
{
    const Location zone{LocationSource::TimeZone, kBerlin, "Europe/Berlin"};
    const Schedule placed = scheduleAt(sunSchedule(false), zone);
    EXPECT_EQ(placed.kind, ScheduleKind::Sun);
    EXPECT_EQ((Place{placed.latitude, placed.longitude}), kBerlin);
    // Never the Gulf of Guinea: without a location the schedule does not run.
    EXPECT_EQ(scheduleAt(sunSchedule(false), Location{}).kind, ScheduleKind::Off);
    // A typed place, and other kinds, run as they are.
    EXPECT_EQ(scheduleAt(sunSchedule(true), zone), sunSchedule(true));
    const Schedule fixed{ScheduleKind::Fixed, 1200, 420};
    EXPECT_EQ(scheduleAt(fixed, Location{}), fixed);
}

TEST(LocationText, SaysWhereThePlaceComesFromAndWhatItIs)
{
    EXPECT_EQ(locationText({LocationSource::TimeZone, kBerlin, "Europe/Berlin"}),
              "From your time zone, Europe/Berlin: 52.5\u00b0 N, 13.4\u00b0 E");
    EXPECT_EQ(locationText({LocationSource::Service, {-33.8688, -70.6693}, {}}),
              "From the location service: 33.9\u00b0 S, 70.7\u00b0 W");
    EXPECT_EQ(locationText({LocationSource::Typed, {0.04, -0.04}, {}}),
              "Typed by you: 0.0\u00b0 N, 0.0\u00b0 E");
    const std::string none = locationText({});
    EXPECT_EQ(none.rfind("No location", 0), 0u) << none;
    EXPECT_NE(none.find("Type your latitude and longitude"), std::string::npos) << none;
}

// Expected times from an independent sunrise equation (not the one the program uses), each
// within three minutes; an offset applied to the wrong side, or cut to whole hours, misses by
// a quarter of an hour or more.
TEST(SunTodayText, ShowsTodaysTimesOnTheZonesWallClock)
{
    struct Row {
        const char* name;
        Place place;
        CivilDate date;
        int offsetMinutes;
        int rise; // local minutes after midnight
        int set;
    };
    const std::vector<Row> rows = {
        {"Kolkata, +5:30, December",
         {22.533, 88.367},
         {2026, 12, 13},
         330,
         6 * 60 + 8,
         16 * 60 + 54},
        {"Kolkata, +5:30, June", {22.533, 88.367}, {2026, 6, 21}, 330, 4 * 60 + 52, 18 * 60 + 23},
        {"Kathmandu, +5:45", {27.717, 85.317}, {2026, 12, 13}, 345, 6 * 60 + 46, 17 * 60 + 10},
        {"Adelaide, +10:30 in summer",
         {-34.917, 138.583},
         {2026, 12, 13},
         630,
         5 * 60 + 55,
         20 * 60 + 24},
        {"Chatham, +13:45 in summer",
         {-43.95, -176.55},
         {2026, 12, 13},
         825,
         5 * 60 + 42,
         21 * 60 + 9},
        {"Chatham, +12:45 in winter",
         {-43.95, -176.55},
         {2026, 6, 21},
         765,
         8 * 60 + 6,
         16 * 60 + 59},
        {"Berlin, +1", kBerlin, {2026, 12, 13}, 60, 8 * 60 + 9, 15 * 60 + 52},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const test::FixedZone zone(row.offsetMinutes * 60);
        // Early in the morning and late at night of the same local day: the same day's times.
        for (const int fromNoonMinutes : {-11 * 60, 0, 11 * 60 + 50}) {
            const std::string text = sunTodayText(row.place, zone,
                                                  localNoon(row.date, row.offsetMinutes) +
                                                      fromNoonMinutes * kMsPerMinute);
            SCOPED_TRACE(text);
            EXPECT_EQ(text.find("yesterday"), std::string::npos);
            EXPECT_EQ(text.find("tomorrow"), std::string::npos);
            EXPECT_LE(std::abs(minuteAfter(text, "sunrise ") - row.rise), 3);
            EXPECT_LE(std::abs(minuteAfter(text, "sunset ") - row.set), 3);
        }
    }
}

TEST(SunTodayText, SaysSoOnPolarDaysAndNights)
{
    const Place troll{-72.011, 2.535};
    const test::FixedZone summer(2 * 3600);
    const test::FixedZone winter(0);
    EXPECT_EQ(sunTodayText(troll, summer, localNoon({2026, 6, 21}, 120)),
              "Today the sun does not rise.");
    EXPECT_EQ(sunTodayText(troll, winter, localNoon({2026, 12, 21}, 0)),
              "Today the sun does not set.");
    // North of the Arctic Circle, the other way round.
    const Place tromso{69.65, 18.96};
    EXPECT_EQ(sunTodayText(tromso, winter, localNoon({2026, 6, 21}, 0)),
              "Today the sun does not set.");
}
