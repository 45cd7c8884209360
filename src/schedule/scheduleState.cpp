// What a schedule says at an instant: inside the dark period or not, the next change, the fade.
#include "schedule/scheduleState.h"

#include "schedule/civilTime.h"
#include "schedule/sunTimes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace duskwell {

namespace {

// A moment the schedule turns the layer on or off; several at one instant leave the last one.
struct Edge {
    std::int64_t ms = 0;
    bool on = false;
};

void addFixedDay(const Schedule& schedule, const platform::TimeZone& zone, std::int64_t day,
                 std::vector<Edge>& edges)
{
    const Edge on{instantOfLocal(zone, day, schedule.onMinute * 60), true};
    const Edge off{instantOfLocal(zone, day, schedule.offMinute * 60), false};
    // In the order of the wall clock, so two times the clocks skip end as the later one says.
    if (schedule.onMinute < schedule.offMinute) {
        edges.push_back(on);
        edges.push_back(off);
    } else {
        edges.push_back(off);
        edges.push_back(on);
    }
}

// Each local day's solar day, with the day's span running from halfway after the previous noon
// to halfway before the next; rise and set are kept inside their own day's span so the days'
// edges stay in order around polar days and nights.
void addSunDays(const Schedule& schedule, const platform::TimeZone& zone, std::int64_t first,
                std::int64_t last, std::vector<Edge>& edges)
{
    std::vector<SunDay> days;
    for (std::int64_t day = first - 1; day <= last + 1; ++day) {
        const std::int64_t localNoon = instantOfLocal(zone, day, 12 * 3600);
        days.push_back(sunDayNear(localNoon, schedule.latitude, schedule.longitude));
    }
    for (std::size_t i = 1; i + 1 < days.size(); ++i) {
        const SunDay& sun = days[i];
        const std::int64_t start = days[i - 1].noonMs + (sun.noonMs - days[i - 1].noonMs) / 2;
        const std::int64_t end = sun.noonMs + (days[i + 1].noonMs - sun.noonMs) / 2 - 1;
        const auto inside = [&](std::int64_t ms) {
            return std::clamp(ms, start, std::max(start, end));
        };
        switch (sun.kind) {
        case SunDayKind::Normal:
            edges.push_back({inside(sun.riseMs), false});
            edges.push_back({inside(sun.setMs), true});
            break;
        case SunDayKind::AlwaysUp:
            edges.push_back({start, false});
            break;
        case SunDayKind::AlwaysDown:
            edges.push_back({start, true});
            break;
        }
    }
}

// The changes of state over the days first..last: the first entry is where the days start, the
// others are real changes, each turning the layer the other way.
std::vector<Edge> changesOver(const Schedule& schedule, const platform::TimeZone& zone,
                              std::int64_t first, std::int64_t last)
{
    std::vector<Edge> edges;
    if (schedule.kind == ScheduleKind::Fixed) {
        for (std::int64_t day = first; day <= last; ++day)
            addFixedDay(schedule, zone, day, edges);
    } else {
        addSunDays(schedule, zone, first, last, edges);
    }
    std::stable_sort(edges.begin(), edges.end(),
                     [](const Edge& a, const Edge& b) { return a.ms < b.ms; });

    std::vector<Edge> changes;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i + 1 < edges.size() && edges[i + 1].ms == edges[i].ms)
            continue; // a later edge at the same instant decides
        if (changes.empty() || changes.back().on != edges[i].on)
            changes.push_back(edges[i]);
    }

    // A period shorter than a minute, such as a sunset at the very end of the last day before
    // the midnight sun, would only flash the layer: it is left out.
    std::vector<Edge> kept;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (i + 1 < changes.size() && changes[i + 1].ms - changes[i].ms < kMsPerMinute) {
            ++i;
            continue;
        }
        if (kept.empty() || kept.back().on != changes[i].on)
            kept.push_back(changes[i]);
    }
    return kept;
}

std::string twoDigits(int value)
{
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// "16:12", with " tomorrow" or " on 2025-01-14" when the instant falls on a later local day.
std::string clockAt(const platform::TimeZone& zone, std::int64_t ms, std::int64_t today)
{
    const LocalTime local = localTimeAt(zone, ms);
    const int minute = local.secondOfDay / 60;
    std::string text = twoDigits(minute / 60) + ":" + twoDigits(minute % 60);
    if (local.day == today + 1) {
        text += " tomorrow";
    } else if (local.day > today + 1) {
        const CivilDate date = civilFromDays(local.day);
        text += " on " + std::to_string(date.year) + "-" + twoDigits(date.month) + "-" +
                twoDigits(date.day);
    }
    return text;
}

std::int64_t fadeMs(int fadeMinutes)
{
    return std::clamp(fadeMinutes, 0, kMaxFadeMinutes) * kMsPerMinute;
}

// The instants bounding a dark period's fades: the rise ends at `top`, the fall starts at
// `fall`; a period shorter than two fades turns at its middle.
struct FadeShape {
    std::int64_t top = kLongAgo;
    std::int64_t fall = kNever;
};

FadeShape fadeShape(const ScheduleState& state, std::int64_t fade)
{
    FadeShape shape;
    const bool bothKnown = state.since != kLongAgo && state.next != kNever;
    const std::int64_t middle = bothKnown ? state.since + (state.next - state.since) / 2 : 0;
    if (state.since != kLongAgo)
        shape.top = bothKnown ? std::min(state.since + fade, middle) : state.since + fade;
    if (state.next != kNever)
        shape.fall = bothKnown ? std::max(state.next - fade, middle) : state.next - fade;
    return shape;
}

} // namespace

ScheduleState scheduleStateAt(const Schedule& schedule, const platform::TimeZone& zone,
                              std::int64_t ms)
{
    ScheduleState state;
    if (schedule.kind == ScheduleKind::Off)
        return state;
    state.active = true;
    if (schedule.kind == ScheduleKind::Fixed && schedule.onMinute == schedule.offMinute)
        return state;

    const std::int64_t today = localTimeAt(zone, ms).day;
    // Two days back hold the start of any period not older than a day; looking ahead widens
    // until a change turns up, which takes months only near the poles.
    for (const std::int64_t ahead : {2, 8, 32, 128, 512}) {
        // One day more than is looked at, so that a change near the end is settled by the day
        // after it, as it will be when that day comes nearer.
        const std::int64_t horizon = instantOfLocal(zone, today + ahead + 1, 0);
        std::vector<Edge> changes = changesOver(schedule, zone, today - 2, today + ahead + 1);
        std::erase_if(changes, [&](const Edge& e) { return e.ms >= horizon; });
        const auto after = std::upper_bound(changes.begin(), changes.end(), ms,
                                            [](std::int64_t t, const Edge& e) { return t < e.ms; });
        if (after == changes.begin()) {
            // Cannot happen with two days of edges before the instant; kept total all the same.
            if (after != changes.end())
                state.next = after->ms;
            return state;
        }
        const auto current = after - 1;
        state.dark = current->on;
        state.since = current == changes.begin() ? kLongAgo : current->ms;
        if (after != changes.end()) {
            state.next = after->ms;
            return state;
        }
    }
    return state;
}

int fadedDarkness(const ScheduleState& state, int fadeMinutes, int darkness, std::int64_t ms)
{
    const std::int64_t fade = fadeMs(fadeMinutes);
    if (!state.active || !state.dark || fade == 0)
        return darkness;
    std::int64_t ramp = fade;
    if (state.since != kLongAgo)
        ramp = std::min(ramp, ms - state.since);
    if (state.next != kNever)
        ramp = std::min(ramp, state.next - ms);
    ramp = std::max<std::int64_t>(ramp, 0);
    // |darkness| * ramp stays below 2^31 * 2^23, far inside 64 bits; halves round up.
    const std::int64_t size = std::abs(static_cast<std::int64_t>(darkness));
    const std::int64_t scaled = (2 * size * ramp + fade) / (2 * fade);
    return static_cast<int>(darkness < 0 ? -scaled : scaled);
}

int fadedWarmth(const ScheduleState& state, int fadeMinutes, int kelvin, std::int64_t ms)
{
    // The distance from neutral is faded as a darkness is; both round at the same instants' share.
    return kWarmthNeutral - fadedDarkness(state, fadeMinutes, kWarmthNeutral - kelvin, ms);
}

std::int64_t nextDarknessChange(const ScheduleState& state, int fadeMinutes, int darkness,
                                std::int64_t ms)
{
    const std::int64_t fade = fadeMs(fadeMinutes);
    if (!state.active || !state.dark || fade == 0 || darkness == 0)
        return kNever;
    const std::int64_t size = std::abs(static_cast<std::int64_t>(darkness));
    const std::int64_t now = std::abs(fadedDarkness(state, fadeMinutes, darkness, ms));
    const FadeShape shape = fadeShape(state, fade);
    const auto ceilDiv = [](std::int64_t a, std::int64_t b) { return (a + b - 1) / b; };

    // Rising, the drawn value is now + 1 from (since + fade * (2 now + 1) / (2 size)) on.
    if (ms < shape.top) {
        const std::int64_t t = state.since + ceilDiv(fade * (2 * now + 1), 2 * size);
        if (t <= shape.top)
            return std::max(t, ms + 1);
    }
    // Falling, it is now - 1 once fewer than fade * (2 now - 1) / (2 size) ms remain.
    if (shape.fall != kNever && now > 0) {
        const std::int64_t t = state.next - ceilDiv(fade * (2 * now - 1), 2 * size) + 1;
        return std::max(t, ms + 1);
    }
    return kNever;
}

std::string nextChangeText(const Schedule& schedule, int fadeMinutes,
                           const platform::TimeZone& zone, std::int64_t ms)
{
    const ScheduleState state = scheduleStateAt(schedule, zone, ms);
    if (!state.active)
        return {};
    const std::int64_t today = localTimeAt(zone, ms).day;
    if (state.next == kNever)
        return state.dark ? "On, with no change within a year"
                          : "Off, with no change within a year";

    const std::int64_t fade = fadeMs(fadeMinutes);
    if (!state.dark) {
        std::string text = "Next: on at " + clockAt(zone, state.next, today);
        if (fade > 0) {
            const FadeShape coming = fadeShape(scheduleStateAt(schedule, zone, state.next), fade);
            text +=
                ", fading in until " + clockAt(zone, coming.top, localTimeAt(zone, state.next).day);
        }
        return text;
    }
    const FadeShape shape = fadeShape(state, fade);
    std::string text;
    if (fade > 0 && ms < shape.top)
        text = "Fading in until " + clockAt(zone, shape.top, today) + ". ";
    if (fade > 0 && ms < shape.fall)
        return text + "Next: fading out from " + clockAt(zone, shape.fall, today) + ", off at " +
               clockAt(zone, state.next, today);
    return text + "Next: off at " + clockAt(zone, state.next, today);
}

std::string clockText(const platform::TimeZone& zone, std::int64_t ms, std::int64_t now)
{
    return clockAt(zone, ms, localTimeAt(zone, now).day);
}

} // namespace duskwell
