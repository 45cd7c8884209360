// What a schedule says at an instant: inside the dark period or not, the next change, the fade.
#pragma once

#include "core/Schedule.h"
#include "core/warmth.h"
#include "platform/TimeZone.h"

#include <cstdint>
#include <limits>
#include <string>

namespace duskwell {

inline constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kLongAgo = std::numeric_limits<std::int64_t>::min();

// Instants are milliseconds since 1970 UTC.
struct ScheduleState {
    bool active = false;           // a schedule is set
    bool dark = false;             // inside a dark period: the schedule wants the tint layer on
    std::int64_t since = kLongAgo; // start of the current period; kLongAgo beyond a day or two
    std::int64_t next = kNever;    // the next change; kNever when none comes within a year
    bool operator==(const ScheduleState&) const = default;
};

// The schedule's state at the instant. A fixed period whose two times are equal is never on; a
// day without sunset has no dark period, a day without sunrise is dark throughout. Each local
// time happens once a day, also on the nights the clocks change (see instantOfLocal).
ScheduleState scheduleStateAt(const Schedule& schedule, const platform::TimeZone& zone,
                              std::int64_t ms);

// The darkness drawn at the instant: the slider's value scaled by the fade. Inside a dark period
// it rises from 0 to the slider's value over the period's first fadeMinutes and falls back to 0
// over its last, so the layer is at 0 when the switch goes off; outside dark periods, and with no
// fade, it is the slider's value. Rounded to the nearest whole step, in integers, so the instants
// nextDarknessChange gives are exact.
int fadedDarkness(const ScheduleState& state, int fadeMinutes, int darkness, std::int64_t ms);

// The warmth shown at the instant for the chosen one: it moves with the fade's darkness, by the
// same share of the way from kWarmthNeutral, so the screen warms as it darkens and is neutral
// again when the switch goes off.
int fadedWarmth(const ScheduleState& state, int fadeMinutes, int kelvin, std::int64_t ms);

// The first instant after ms at which the drawn darkness of a fade changes, so a fade redraws
// once per darkness step; kNever when it stays as it is until the next change of state.
std::int64_t nextDarknessChange(const ScheduleState& state, int fadeMinutes, int darkness,
                                std::int64_t ms);

// The next change in words, in local 24-hour time: "Next: on at 16:12, fading in until 16:32".
// Empty when the schedule is Off.
std::string nextChangeText(const Schedule& schedule, int fadeMinutes,
                           const platform::TimeZone& zone, std::int64_t ms);

// An instant as the wall clock reads it, from the point of view of now: "22:15", with " tomorrow"
// or " on 2025-01-14" when it falls on a later local day.
std::string clockText(const platform::TimeZone& zone, std::int64_t ms, std::int64_t now);

} // namespace duskwell
