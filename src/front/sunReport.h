// `duskwell --sun` without Qt: the saved schedule, the system's zone and the local clock.
#pragma once

#include "command/launch.h"

namespace duskwell::front {

// What --sun prints, from the settings file the running Duskwell would read, the zone the C
// library follows and the system's zone tables.
LaunchOutcome sunReport();

} // namespace duskwell::front
