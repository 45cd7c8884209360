// The system's time zone as Qt reads it, pinned through TZ to zones with known rules.
#include "platform/qt/QtTimeZone.h"
#include "schedule/civilTime.h"
#include "support/ZoneDoubles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using namespace duskwell;

namespace {

// Adds the time of day to whole days times kSecondsPerDay; for example 0:59:59 adds 3599 seconds.
std::int64_t utcSeconds(CivilDate date, int hour, int minute, int second = 0)
{
    return daysFromCivil(date) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

// Sets TZ for one test and puts the previous value back.
class PinnedZone {
public:
    // Keeps any earlier TZ so that the destructor can restore it.
    explicit PinnedZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        set(zone);
    }
    ~PinnedZone() { set(m_old ? m_old->c_str() : nullptr); }
    static void set(const char* zone)
    {
        if (zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        // tzset makes the C library take up the new TZ at once rather than keeping the zone it
        // read before.
        tzset();
    }

private:
    // Empty when TZ was unset beforehand, so the destructor unsets TZ instead of setting it to an
    // empty value.
    std::optional<std::string> m_old;
};

} // namespace

TEST(QtTimeZone, OffsetsOfZonesWithKnownRules)
{
    struct Row {
        const char* name;
        const char* zone;
        std::int64_t at;
        int offset;
    };
    // Berlin changes at 01:00 UTC on both days: 00:59:59 on 30 March is still +3600, 01:00 is
    // +7200, and 26 October 01:00 is back to +3600. The written-out rule puts CET one hour east of
    // UTC, so in July its summer time gives +7200.
    const std::vector<Row> rows = {
        {"Berlin, winter", "Europe/Berlin", utcSeconds({2025, 1, 15}, 12, 0), 3600},
        {"Berlin, summer", "Europe/Berlin", utcSeconds({2025, 7, 15}, 12, 0), 7200},
        {"Berlin, a second before the spring change", "Europe/Berlin",
         utcSeconds({2025, 3, 30}, 0, 59, 59), 3600},
        {"Berlin, the spring change", "Europe/Berlin", utcSeconds({2025, 3, 30}, 1, 0), 7200},
        {"Berlin, the autumn change", "Europe/Berlin", utcSeconds({2025, 10, 26}, 1, 0), 3600},
        {"Sydney, southern summer", "Australia/Sydney", utcSeconds({2025, 1, 1}, 0, 0), 39600},
        {"Sydney, southern winter", "Australia/Sydney", utcSeconds({2025, 7, 1}, 0, 0), 36000},
        {"Apia, west of the date line since 2011", "Pacific/Apia", utcSeconds({2026, 2, 19}, 0, 0),
         46800},
        {"New York, summer", "America/New_York", utcSeconds({2025, 7, 1}, 0, 0), -14400},
        {"a rule written out", "CET-1CEST,M3.5.0,M10.5.0/3", utcSeconds({2025, 7, 1}, 0, 0), 7200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Pinned before the zone is made, so the zone reads this row's TZ, and restored at the end
        // of each pass, before the next row.
        const PinnedZone pinned(row.zone);
        platform::QtTimeZone zone;
        EXPECT_EQ(zone.utcOffsetSeconds(row.at), row.offset);
    }
}

TEST(QtTimeZone, AChangedZoneTakesEffectAtReload)
{
    const PinnedZone pinned("Europe/Berlin");
    platform::QtTimeZone zone;
    const std::int64_t noon = utcSeconds({2025, 1, 15}, 12, 0);
    // Changing TZ after construction leaves the offset at Berlin's winter 3600 until reload, which
    // then gives Tokyo's 9 hours.
    PinnedZone::set("Asia/Tokyo");
    EXPECT_EQ(zone.utcOffsetSeconds(noon), 3600);
    zone.reload();
    EXPECT_EQ(zone.utcOffsetSeconds(noon), 9 * 3600);
}

// The schedule's tests run on a zone with the rules written out; here it is held against the
// real zone data, hour by hour over a year and a half.
TEST(QtTimeZone, AgreesWithTheTestsEuropeanRules)
{
    const PinnedZone pinned("Europe/Berlin");
    platform::QtTimeZone berlin;
    const test::EuropeanZone rules;
    // 550 days at one-hour steps make 13,200 checks, across both of 2025's changes and the spring
    // change of 2026. ASSERT stops at the first disagreement rather than reporting thousands.
    const std::int64_t start = utcSeconds({2025, 1, 1}, 0, 0);
    for (std::int64_t t = start; t < start + 550 * kSecondsPerDay; t += 3600)
        ASSERT_EQ(berlin.utcOffsetSeconds(t), rules.utcOffsetSeconds(t)) << t;
}
