// Whether there is a display to run on, asked before Qt would abort for want of one.
#pragma once

#include <optional>
#include <string>

namespace duskwell::platform {

// What keeps the program from reaching its display, or nothing when it can run.
std::optional<std::string> displayProblem();

} // namespace duskwell::platform
