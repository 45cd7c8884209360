// Loading the settings values at start-up and saving them when the panel closes.
#pragma once

#include "app/state.h"

namespace duskwell {

// The values used when there is no settings file to read.
void setDefaultPrefs(Module1& module1, PrefModule& prefModule);

// Fills the settings values from the settings file, or with the defaults when it cannot be read.
void loadPrefs(Module1& module1, PrefModule& prefModule);

} // namespace duskwell
