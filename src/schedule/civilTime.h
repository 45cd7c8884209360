// Calendar dates and local wall-clock times, from instants and back, through a time zone.
#pragma once

#include "platform/TimeZone.h"

#include <cstdint>

namespace duskwell {

inline constexpr std::int64_t kMsPerSecond = 1000;
inline constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
inline constexpr std::int64_t kSecondsPerDay = 86400;
inline constexpr std::int64_t kMsPerDay = kSecondsPerDay * kMsPerSecond;

struct CivilDate {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    bool operator==(const CivilDate&) const = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(CivilDate date);
CivilDate civilFromDays(std::int64_t days);

// A wall-clock reading: the local date as days since 1970-01-01 and the seconds into that day.
struct LocalTime {
    std::int64_t day = 0;
    int secondOfDay = 0; // 0..86399
};

// The wall clock's reading at an instant (milliseconds since 1970 UTC).
LocalTime localTimeAt(const platform::TimeZone& zone, std::int64_t ms);

// The first instant (milliseconds since 1970 UTC) at which the wall clock reads the given local
// time or later. An hour the clocks repeat gives its first pass; a time the clocks skip gives the
// moment of the jump, so each local time of each day happens exactly once.
std::int64_t instantOfLocal(const platform::TimeZone& zone, std::int64_t day, int secondOfDay);

// Division rounding toward minus infinity, for instants before 1970.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace duskwell
