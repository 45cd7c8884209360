// The home folder the user database gives for the user running the program.
#pragma once

#include <optional>
#include <string>

namespace duskwell::platform {

// Read with getpwuid_r for the real user id; nothing when the database has no entry.
std::optional<std::string> accountHome();

} // namespace duskwell::platform
