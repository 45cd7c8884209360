// Time zones with written-out rules, so schedule tests do not depend on the machine's zone data.
#pragma once

#include "platform/TimeZone.h"
#include "schedule/civilTime.h"

#include <string>
#include <utility>

namespace duskwell::test {

// One offset all year, under a name or none.
class FixedZone : public platform::TimeZone {
public:
    explicit FixedZone(int offsetSeconds, std::string name = {})
        : m_offset(offsetSeconds), m_name(std::move(name))
    {
    }
    int utcOffsetSeconds(std::int64_t) const override { return m_offset; }
    void reload() override {}
    std::string name() const override { return m_name; }
    void set(int offsetSeconds) { m_offset = offsetSeconds; }
    // The user moves to another zone.
    void set(int offsetSeconds, std::string name)
    {
        m_offset = offsetSeconds;
        m_name = std::move(name);
    }

private:
    int m_offset;
    std::string m_name;
};

// The European Union's rule: standard time plus one hour from the last Sunday of March to the
// last Sunday of October, changing at 01:00 UTC (Berlin: 02:00 -> 03:00 and 03:00 -> 02:00).
class EuropeanZone : public platform::TimeZone {
public:
    explicit EuropeanZone(int standardOffsetSeconds = 3600) : m_standard(standardOffsetSeconds) {}

    int utcOffsetSeconds(std::int64_t utcSeconds) const override
    {
        const int year = civilFromDays(floorDiv(utcSeconds, kSecondsPerDay)).year;
        const std::int64_t start = lastSunday(year, 3) * kSecondsPerDay + 3600;
        const std::int64_t end = lastSunday(year, 10) * kSecondsPerDay + 3600;
        return (utcSeconds >= start && utcSeconds < end) ? m_standard + 3600 : m_standard;
    }
    void reload() override {}

    // Days since 1970-01-01 of the last Sunday of a 31-day month.
    static std::int64_t lastSunday(int year, int month)
    {
        const std::int64_t last = daysFromCivil({year, month, 31});
        const std::int64_t weekday =
            ((last + 4) % 7 + 7) % 7; // 1970-01-01 was a Thursday; 0 = Sunday
        return last - weekday;
    }

private:
    int m_standard;
};

} // namespace duskwell::test
