// What `duskwell --sun` prints: the location, where it comes from, and today's sun times.
#pragma once

#include "command/launch.h"
#include "platform/TimeZone.h"
#include "schedule/location.h"

#include <cstdint>

namespace duskwell {

// The location and its source on the first line, today's sunrise and sunset on the wall clock of
// the zone on the second; exit kExitDone. Without a location, the reason and what to do on
// standard error, exit kExitFailed.
LaunchOutcome sunOutcome(const Location& location, const platform::TimeZone& zone,
                         std::int64_t now);

} // namespace duskwell
