// The schedule's and the fade's text in the settings file: reading, writing and bad values.
#include "core/Schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace duskwell;

namespace {

// Builds a Fixed schedule from the on and off times in minutes after midnight, with both
// coordinates 0.0: fixed(1200, 420) is the "20:00-07:00" row.
Schedule fixed(int on, int off)
{
    return {ScheduleKind::Fixed, on, off, 0.0, 0.0};
}

Schedule sun(double latitude, double longitude)
{
    // placeTyped marks the place as typed, which keeps "Sun 0,9.7" apart from the sun at the
    // system's place even though its latitude is 0.
    Schedule s;
    s.kind = ScheduleKind::Sun;
    s.latitude = latitude;
    s.longitude = longitude;
    s.placeTyped = true;
    return s;
}

// The sun schedule at the place the system gives.
Schedule sunFromSystem()
{
    Schedule s;
    s.kind = ScheduleKind::Sun;
    return s;
}

} // namespace

// A default Schedule{} is what the "Off" row reads, so every unreadable row expects plain Off
// rather than an error.
TEST(ParseSchedule, ReadsEachKindAndClampsOrRejectsBadValues)
{
    struct Row {
        const char* name;
        std::string text;
        Schedule expected;
    };
    // Worked clamps: " 8:05 - 17:30 " gives 8*60+5 = 485 and 17*60+30 = 1050; "20:75" keeps the
    // hour and caps the minute, 20*60+59 = 1259; "24:00" caps the hour to 23, giving 1380; "Sun
    // 95,200" caps to 90,180.
    const std::vector<Row> rows = {
        {"off", "Off", {}},
        {"fixed, crossing midnight", "20:00-07:00", fixed(1200, 420)},
        {"fixed, by day, loose blanks and one-digit hour", " 8:05 - 17:30 ", fixed(485, 1050)},
        {"sun", "Sun 52.52,13.40", sun(52.52, 13.40)},
        {"sun, any case, blanks, signs", "sUN  -33.87 , +151.21", sun(-33.87, 151.21)},
        {"sun, bare fractions", "Sun .5,7.", sun(0.5, 7.0)},
        {"sun at the system's place", "Sun", sunFromSystem()},
        {"sun at the system's place, any case and blanks", " sUN ", sunFromSystem()},
        // Earlier versions wrote 0,0 for a user who never typed a place.
        {"sun at 0,0, as written before", "Sun 0,0", sunFromSystem()},
        {"sun at -0,-0", "Sun -0,-0.0", sunFromSystem()},
        {"on the equator, typed", "Sun 0,9.7", sun(0, 9.7)},
        // Out of range: clamped.
        {"hour past 23", "25:00-07:00", fixed(23 * 60, 420)},
        {"minute past 59", "20:75-07:00", fixed(20 * 60 + 59, 420)},
        {"24:00", "22:00-24:00", fixed(22 * 60, 23 * 60)},
        {"endless hour digits", std::string(400, '9') + ":00-07:00", fixed(23 * 60, 420)},
        {"latitude and longitude past the poles", "Sun 95,200", sun(90, 180)},
        {"south and west past the ends", "Sun -91.5,-181", sun(-90, -180)},
        {"a number too large for a double", "Sun " + std::string(400, '9') + ",0", sun(90, 0)},
        {"a number too small for a double", "Sun 0." + std::string(400, '0') + "1,5", sun(0, 5)},
        // Unreadable: Off.
        {"empty", "", {}},
        {"On", "On", {}},
        {"one time only", "20:00", {}},
        {"no minutes", "20-07", {}},
        {"missing end", "20:00-", {}},
        {"text after the times", "20:00-07:00 daily", {}},
        {"negative time", "-20:00-07:00", {}},
        {"sun without longitude", "Sun 52.52", {}},
        {"three numbers", "Sun 52,52,13", {}},
        {"comma as decimal point", "Sun 52,52;13,40", {}},
        {"exponent", "Sun 1e5,0", {}},
        {"not a number", "Sun nan,0", {}},
        {"infinity", "Sun inf,0", {}},
        {"hexadecimal", "Sun 0x10,0", {}},
        {"sunset spelt out", "Sunset 52,13", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseSchedule(row.text), row.expected);
    }
}

// Each schedule is written and parsed back, and the result must equal the original, including the
// typed latitude -0.0 with a longitude of 1/3, and the tiny 0.00001.
TEST(ScheduleText, ReadsBackAsTheSameSchedule)
{
    const std::vector<Schedule> schedules = {
        {},
        fixed(0, 0),
        fixed(1439, 1),
        fixed(20 * 60, 7 * 60),
        sun(52.52, 13.4),
        sun(-33.8688, 151.2093),
        sun(90, -180),
        sun(0.00001, -0.1),
        sun(-0.0, 1.0 / 3.0),
        sunFromSystem(),
    };
    for (const Schedule& schedule : schedules) {
        const std::string text = scheduleText(schedule);
        SCOPED_TRACE(text);
        EXPECT_EQ(parseSchedule(text), schedule);
        EXPECT_EQ(text.find('e'), std::string::npos); // no exponent, which would not read back
    }
    // Exact texts: times as zero-padded HH:MM, and coordinates with no trailing zeros ("13.4").
    EXPECT_EQ(scheduleText(fixed(20 * 60, 7 * 60)), "20:00-07:00");
    EXPECT_EQ(scheduleText(sun(52.52, 13.4)), "Sun 52.52,13.4");
    EXPECT_EQ(scheduleText(sunFromSystem()), "Sun");
    EXPECT_EQ(scheduleText({}), "Off");
}

// scheduleText clamps as it writes: minutes -5 become 00:00 and 5000 become 23:59; a NaN latitude
// is written as 0 and a longitude of 500 as 180.
TEST(ScheduleText, ValuesSetOutOfRangeInCodeAreWrittenClamped)
{
    EXPECT_EQ(scheduleText(fixed(-5, 5000)), "00:00-23:59");
    EXPECT_EQ(scheduleText(sun(std::nan(""), 500)), "Sun 0,180");
}

// Unlike the schedule's numbers, a fade with text after its digits ("20min", "1e3") falls back to
// kDefaultFadeMinutes, while a fraction is cut to whole minutes ("7.9" gives 7) and readable
// values are clamped to 0..120.
TEST(ParseFade, ReadsWholeMinutesClampedAndDefaultsWhenUnreadable)
{
    struct Row {
        const char* name;
        std::string text;
        int expected;
    };
    const std::vector<Row> rows = {
        {"plain", "20", 20},
        {"none", "0", 0},
        {"longest", "120", 120},
        {"blanks", " 45 ", 45},
        {"past the longest", "121", 120},
        {"huge", std::string(400, '9'), 120},
        {"negative", "-5", 0},
        {"fraction cut off", "7.9", 7},
        {"empty", "", kDefaultFadeMinutes},
        {"word", "slow", kDefaultFadeMinutes},
        {"exponent", "1e3", kDefaultFadeMinutes},
        {"unit", "20min", kDefaultFadeMinutes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseFade(row.text), row.expected);
    }
}
