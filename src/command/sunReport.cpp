// What `duskwell --sun` prints: the location, where it comes from, and today's sun times.
#include "command/sunReport.h"

#include <string>

namespace duskwell {

LaunchOutcome sunOutcome(const Location& location, const platform::TimeZone& zone, std::int64_t now)
{
    // The command asks no location service: only the zone and a typed place can be missing.
    if (location.source == LocationSource::None)
        return {kExitFailed,
                {},
                "duskwell: No location: " +
                    (location.zone.empty() ? std::string("the system names no time zone")
                                           : "the time zone " + location.zone +
                                                 " has no place in the system's time-zone tables") +
                    ", and no latitude and longitude are typed. Type them in the Schedule window "
                    "(File > Schedule..., \"Use my own latitude and longitude\").\n"};
    std::string out =
        locationText(location) + "\n" + sunTodayText(location.place, zone, now) + "\n";
    // Said, so that a panel showing the service's place is no surprise.
    if (location.source == LocationSource::TimeZone)
        out += "A running Duskwell asks the desktop's location service first, while sunset to "
               "sunrise is chosen.\n";
    return {kExitDone, out, {}};
}

} // namespace duskwell
