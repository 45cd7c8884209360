// Calendar dates and local wall-clock times, from instants and back, through a time zone.
#include "schedule/civilTime.h"

#include <algorithm>

namespace duskwell {

// The era-based conversions of the proleptic Gregorian calendar (400-year cycles of 146097 days).
std::int64_t daysFromCivil(CivilDate date)
{
    const std::int64_t y = static_cast<std::int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t m = date.month;
    const std::int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(std::int64_t days)
{
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t d = dayOfYear - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yearOfEra + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

LocalTime localTimeAt(const platform::TimeZone& zone, std::int64_t ms)
{
    const std::int64_t utc = floorDiv(ms, kMsPerSecond);
    const std::int64_t local = utc + zone.utcOffsetSeconds(utc);
    const std::int64_t day = floorDiv(local, kSecondsPerDay);
    return {day, static_cast<int>(local - day * kSecondsPerDay)};
}

std::int64_t instantOfLocal(const platform::TimeZone& zone, std::int64_t day, int secondOfDay)
{
    const std::int64_t wall = day * kSecondsPerDay + secondOfDay;
    // Zones change their offset months apart, so the offsets two days either side of the wanted
    // time are the one in force before it and the one after it.
    const int before = zone.utcOffsetSeconds(wall - 2 * kSecondsPerDay);
    const int after = zone.utcOffsetSeconds(wall + 2 * kSecondsPerDay);
    const std::int64_t underBefore = wall - before;
    const std::int64_t underAfter = wall - after;
    const bool beforeFits = zone.utcOffsetSeconds(underBefore) == before;
    const bool afterFits = zone.utcOffsetSeconds(underAfter) == after;

    std::int64_t utc = underBefore;
    if (beforeFits && afterFits)
        utc = std::min(underBefore, underAfter); // the hour the clocks repeat: its first pass
    else if (afterFits)
        utc = underAfter;
    else if (!beforeFits && after > before) {
        // The clocks skip this time: find the jump, the first second on the later offset.
        std::int64_t low = underAfter; // still on the earlier offset
        std::int64_t high = underBefore;
        while (high - low > 1) {
            const std::int64_t middle = low + (high - low) / 2;
            if (zone.utcOffsetSeconds(middle) == after)
                high = middle;
            else
                low = middle;
        }
        utc = high;
    }
    return utc * kMsPerSecond;
}

} // namespace duskwell
