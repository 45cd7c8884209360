// Whether there is a display to run on: Qt always has one where it has no X11.
#include "platform/qt/displayCheck.h"

namespace duskwell::platform {

std::optional<std::string> displayProblem()
{
    return std::nullopt;
}

} // namespace duskwell::platform
