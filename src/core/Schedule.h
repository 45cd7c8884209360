// The schedule setting: when the tint layer turns itself on and off, and its text in the file.
#pragma once

#include <string>
#include <string_view>

namespace duskwell {

enum class ScheduleKind {
    Off,   // the switch is left to the user
    Fixed, // on from one local time to another
    Sun,   // on from sunset to sunrise at a place
};

struct Schedule {
    ScheduleKind kind = ScheduleKind::Off;
    int onMinute = 20 * 60; // Fixed: minutes after local midnight, 0..1439
    int offMinute = 7 * 60;
    // Sun: the place the user typed, when placeTyped; otherwise the place comes from the system
    // (the location service or the time zone) and these are 0.
    double latitude = 0.0;  // degrees north, -90..90
    double longitude = 0.0; // degrees east, -180..180
    bool placeTyped = false;
    bool operator==(const Schedule&) const = default;
};

// A point on the Earth, in degrees: north and east count positive.
struct Place {
    double latitude = 0.0;  // -90..90
    double longitude = 0.0; // -180..180
    bool operator==(const Place&) const = default;
};

inline constexpr int kDefaultFadeMinutes = 20;
inline constexpr int kMaxFadeMinutes = 120;

// Reads "Off", "HH:MM-HH:MM" (24-hour, local), "Sun" (the place from the system) or
// "Sun <latitude>,<longitude>" (a typed place, degrees, a dot as decimal point), ignoring letter
// case and blanks around the parts. Numbers out of range are clamped; text of any other shape gives
// Off. "Sun 0,0" reads as "Sun": earlier versions wrote it for a user who never typed a place.
Schedule parseSchedule(std::string_view text);

// The schedule as parseSchedule reads it back: "Off", "20:00-07:00", "Sun" or "Sun 52.52,13.4".
std::string scheduleText(const Schedule& schedule);

// Reads a fade length in whole minutes, clamped to 0..kMaxFadeMinutes; a fraction is cut off.
// Text that is not a number gives kDefaultFadeMinutes.
int parseFade(std::string_view text);

} // namespace duskwell
