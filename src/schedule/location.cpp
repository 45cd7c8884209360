// Where the sun schedule thinks the user is, where that comes from, and what it says of today.
#include "schedule/location.h"

#include "core/text.h"
#include "schedule/civilTime.h"
#include "schedule/sunTimes.h"
#include "schedule/zonePlace.h"

#include <cmath>
#include <cstdio>

namespace duskwell {

namespace {

// "52.5° N": one decimal, rounded half away from zero; a value that rounds to 0 has no hemisphere
// to name, and shows as "0.0° N" or "0.0° E".
std::string hemisphereDegrees(double value, char positive, char negative)
{
    const double tenths = std::round(std::abs(value) * 10.0);
    char buffer[32];
    // Rounding the absolute value keeps the two hemispheres symmetric: -52.46 becomes 524.6
    // tenths, rounds to 525, and prints as "52.5° S".
    std::snprintf(buffer, sizeof buffer, "%.1f\u00b0 %c", tenths / 10.0,
                  value < 0 && tenths > 0 ? negative : positive);
    return buffer;
}

// "08:10", with " yesterday" or " tomorrow" when the instant falls on another local day.
std::string localClock(const platform::TimeZone& zone, std::int64_t ms, std::int64_t today)
{
    const LocalTime local = localTimeAt(zone, ms);
    // Seconds are dropped rather than rounded, so 08:10:59 shows as "08:10".
    const int minute = local.secondOfDay / 60;
    std::string text = twoDigits(minute / 60) + ":" + twoDigits(minute % 60);
    // Days are compared on the zone's local calendar, so an instant at 23:50 of the day before
    // counts as yesterday even when it is only minutes away.
    if (local.day < today)
        text += " yesterday";
    else if (local.day > today)
        text += " tomorrow";
    return text;
}

} // namespace

Location chooseLocation(const Schedule& schedule, const std::optional<Place>& service,
                        const std::string& zone, const std::optional<Place>& zonePlace)
{
    // A typed place counts only for a sun schedule. A fixed or off schedule with placeTyped set
    // still reports the service's or the zone's place.
    if (schedule.kind == ScheduleKind::Sun && schedule.placeTyped)
        return {LocationSource::Typed, {schedule.latitude, schedule.longitude}, {}};
    if (service)
        return {LocationSource::Service, *service, {}};
    if (zonePlace)
        return {LocationSource::TimeZone, *zonePlace, zone};
    // The zone name is kept even with no place. The place is left at its default and should not be
    // read.
    return {LocationSource::None, {}, zone};
}

Location locationWithoutService(const Schedule& schedule, const std::string& zone)
{
    // When the typed place wins, the zone tables are not consulted.
    if (schedule.kind == ScheduleKind::Sun && schedule.placeTyped)
        return chooseLocation(schedule, std::nullopt, zone, std::nullopt);
    return chooseLocation(schedule, std::nullopt, zone, zonePlace(zoneFolder(), zone));
}

Schedule scheduleAt(const Schedule& schedule, const Location& location)
{
    // These schedules are returned unchanged, keeping whatever latitude and longitude they already
    // hold.
    if (schedule.kind != ScheduleKind::Sun || schedule.placeTyped)
        return schedule;
    Schedule placed = schedule;
    if (location.source == LocationSource::None) {
        // Off makes scheduleStateAt report the schedule as inactive, so a sun schedule with
        // nowhere to stand never turns the layer on.
        placed.kind = ScheduleKind::Off;
        return placed;
    }
    placed.latitude = location.place.latitude;
    placed.longitude = location.place.longitude;
    return placed;
}

std::string placeText(const Place& place)
{
    return hemisphereDegrees(place.latitude, 'N', 'S') + ", " +
           hemisphereDegrees(place.longitude, 'E', 'W');
}

std::string locationText(const Location& location)
{
    switch (location.source) {
    case LocationSource::Typed:
        return "Typed by you: " + placeText(location.place);
    case LocationSource::Service:
        return "From the location service: " + placeText(location.place);
    case LocationSource::TimeZone:
        return "From your time zone, " + location.zone + ": " + placeText(location.place);
    case LocationSource::None:
        break;
    }
    return "No location: neither the location service nor the time zone tells where you are. "
           "Type your latitude and longitude to use sunset to sunrise.";
}

std::string sunTodayText(const Place& place, const platform::TimeZone& zone, std::int64_t now)
{
    const std::int64_t today = localTimeAt(zone, now).day;
    // The solar day is looked up around today's local noon, which exists even on a day the clocks
    // jump. Its rise or set can still land on a neighbouring local day at places far from their
    // zone's meridian.
    const SunDay sun =
        sunDayNear(instantOfLocal(zone, today, 12 * 3600), place.latitude, place.longitude);
    switch (sun.kind) {
    case SunDayKind::AlwaysUp:
        return "Today the sun does not set.";
    case SunDayKind::AlwaysDown:
        return "Today the sun does not rise.";
    case SunDayKind::Normal:
        break;
    }
    // Each clock is compared against today's local day, so such a rise or set is labelled "
    // yesterday" or " tomorrow".
    return "Today: sunrise " + localClock(zone, sun.riseMs, today) + ", sunset " +
           localClock(zone, sun.setMs, today) + ".";
}

} // namespace duskwell
