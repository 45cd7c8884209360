// Other night lights: programs that warm the screen through the same display ramps.
#pragma once

#include <string>
#include <string_view>

namespace duskwell::platform {

// Whether gammastep, redshift or wlsunset runs among the processes listed under proc (the kernel's
// process folder, normally "/proc") with variable=value in its environment, that is on this
// display. Both set the ramps again every few seconds on X11, or hold them on Wayland, so two
// programs setting them would take turns or be refused. A process whose environment cannot be read
// (another user's) is not counted.
bool nightLightRuns(const std::string& proc, std::string_view variable, std::string_view value);

} // namespace duskwell::platform
