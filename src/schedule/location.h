// Where the sun schedule thinks the user is, where that comes from, and what it says of today.
#pragma once

#include "core/Schedule.h"
#include "platform/TimeZone.h"

#include <cstdint>
#include <optional>
#include <string>

namespace duskwell {

enum class LocationSource {
    None,     // nothing gives a place: the sun schedule cannot run
    Typed,    // the user typed it
    Service,  // the desktop's location service
    TimeZone, // the time zone's principal city, from the system's zone tables
};

struct Location {
    LocationSource source = LocationSource::None;
    Place place;
    std::string zone; // TimeZone and None: the zone's name, as the system gives it
    bool operator==(const Location&) const = default;
};

// The place the user typed always wins, then the location service, then the time zone's.
Location chooseLocation(const Schedule& schedule, const std::optional<Place>& service,
                        const std::string& zone, const std::optional<Place>& zonePlace);

// The location without the location service, which only the running program asks: the typed
// place, else the place of the named zone from the system's zone tables.
Location locationWithoutService(const Schedule& schedule, const std::string& zone);

// The schedule to run: a sun schedule without a typed place gets the location's; with no
// location it cannot run and is Off. Other schedules are as they are.
Schedule scheduleAt(const Schedule& schedule, const Location& location);

// "52.5° N, 13.4° E": a tenth of a degree, a few kilometres, is all sunset needs.
std::string placeText(const Place& place);

// Where the location comes from and what it is, as a sentence: "From your time zone,
// Europe/Berlin: 52.5° N, 13.4° E"; "From the location service: …"; "Typed by you: …"; or, with
// none, what to do.
std::string locationText(const Location& location);

// Today's sunrise and sunset at the place, on the wall clock of the zone, from the point of view of
// now: "Today: sunrise 08:10, sunset 16:12." or the polar day's or night's sentence.
std::string sunTodayText(const Place& place, const platform::TimeZone& zone, std::int64_t now);

} // namespace duskwell
